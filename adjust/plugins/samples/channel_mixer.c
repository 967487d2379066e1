/* Channel mixer: each output channel is a weighted sum of the red, green and blue inputs. */
#include "adjust/plugin/vst_filter_plugin.h"

/* Nine percentage weights in row order: red output from red, green and blue, then green, then
   blue. The defaults form the identity, which leaves pixels unchanged. */
static const vst_filter_param params[] = {
    { "Red from red (%)", -200, 200, 100, 0 },
    { "Red from green (%)", -200, 200, 0, 0 },
    { "Red from blue (%)", -200, 200, 0, 0 },
    { "Green from red (%)", -200, 200, 0, 0 },
    { "Green from green (%)", -200, 200, 100, 0 },
    { "Green from blue (%)", -200, 200, 0, 0 },
    { "Blue from red (%)", -200, 200, 0, 0 },
    { "Blue from green (%)", -200, 200, 0, 0 },
    { "Blue from blue (%)", -200, 200, 100, 0 },
};

/* Only RGB24 is declared, so the loop can step three bytes per pixel. */
static const vst_filter_info info
    = { VST_FILTER_API_VERSION, "Channel Mixer", VST_FORMAT_RGB24, 9, params };

const vst_filter_info* vst_filter_describe(void) {
    return &info;
}

static uint8_t clampByte(int v) {
    return (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : v);
}

int vst_filter_apply(
    const vst_filter_image* image, const double* values, char* message, size_t message_size) {
    (void)message;
    (void)message_size;
    /* Weights in 1/256 steps keep the loop in integers. */
    int w[9];
    for (int i = 0; i < 9; ++i)
        w[i] = (int)(values[i] * 256.0 / 100.0 + (values[i] < 0 ? -0.5 : 0.5));
    for (int y = 0; y < image->height; ++y) {
        /* Steps with the stride, which may be negative, so the rows can lie bottom-up in memory. */
        uint8_t* p = image->pixels + (ptrdiff_t)y * image->stride;
        for (int x = 0; x < image->width; ++x, p += 3) {
            /* All three inputs are read before any is written, since p[0] is overwritten before
               green and blue are mixed. */
            const int r = p[0], g = p[1], b = p[2];
            /* Adding 128 before the shift rounds to nearest: 256 * 200 + 128 shifted by 8 gives
               back 200. Weights of up to ±200% can take sums outside 0 to 255, which clampByte
               bounds. */
            p[0] = clampByte((w[0] * r + w[1] * g + w[2] * b + 128) >> 8);
            p[1] = clampByte((w[3] * r + w[4] * g + w[5] * b + 128) >> 8);
            p[2] = clampByte((w[6] * r + w[7] * g + w[8] * b + 128) >> 8);
        }
    }
    return 0;
}
