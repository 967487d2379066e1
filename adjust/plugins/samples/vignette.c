/* Vignette: darkens the image towards its corners, leaving the centre as it was. */
#include "adjust/plugin/vst_filter_plugin.h"

#include <math.h>

static const vst_filter_param params[] = {
    { "Strength (%)", 0, 100, 60, 0 },
    { "Untouched centre (%)", 0, 95, 40, 0 },
};

static const vst_filter_info info
    = { VST_FILTER_API_VERSION, "Vignette", VST_FORMAT_RGB24 | VST_FORMAT_GRAY8, 2, params };

const vst_filter_info* vst_filter_describe(void) {
    return &info;
}

int vst_filter_apply(
    const vst_filter_image* image, const double* values, char* message, size_t message_size) {
    (void)message;
    (void)message_size;
    /* The only declared types are gray and RGB, so any other code is treated as three-byte RGB. */
    const int channels = image->type == VST_IMAGE_GRAY8 ? 1 : 3;
    const float strength = (float)(values[0] / 100.0);
    const float inner = (float)(values[1] / 100.0);
    /* The centre sits between pixels when the size is even; a side of one pixel gives 0, and the
       scale below is then 0, so every distance along that side is 0. */
    const float cx = 0.5f * (float)(image->width - 1), cy = 0.5f * (float)(image->height - 1);
    /* Distances are measured on the ellipse through the corners, so the shape follows the
       image's proportions. */
    const float rx = cx > 0 ? 1.0f / cx : 0, ry = cy > 0 ? 1.0f / cy : 0;
    for (int y = 0; y < image->height; ++y) {
        uint8_t* p = image->pixels + (ptrdiff_t)y * image->stride;
        const float dy = ((float)y - cy) * ry;
        for (int x = 0; x < image->width; ++x, p += channels) {
            const float dx = ((float)x - cx) * rx;
            /* Distances are scaled so that each corner has d = sqrt(0.5 * (1 + 1)) = 1 and the
               middle of each side has about 0.707. */
            float d = sqrtf(0.5f * (dx * dx + dy * dy));
            /* Worked example: with the centre at 0.4 and d = 0.7, t = 0.3 / 0.6 = 0.5. The table
               caps the centre at 95%, which keeps 1 - inner above 0. */
            float t = d <= inner ? 0.0f : (d - inner) / (1.0f - inner);
            if (t > 1.0f) t = 1.0f;
            /* Smoothstep eases the edge of the dark ring: 0.5 stays 0.5, and values near 0 or 1
               flatten. */
            t = t * t * (3.0f - 2.0f * t);
            /* At full t the pixel is scaled by 1 - strength, so a strength of 60% leaves 0.4 of it
               at the corners. */
            const float f = 1.0f - strength * t;
            for (int c = 0; c < channels; ++c)
                p[c] = (uint8_t)((float)p[c] * f + 0.5f);
        }
    }
    return 0;
}
