/* A plug-in that only understands 8-bit grey: it inverts the grey values. */
#include "adjust/plugin/vst_filter_plugin.h"

static const vst_filter_info info
    = { VST_FILTER_API_VERSION, "Invert Grey", VST_FORMAT_GRAY8, 0, 0 };

const vst_filter_info* vst_filter_describe(void) {
    return &info;
}

int vst_filter_apply(
    const vst_filter_image* image, const double* values, char* message, size_t message_size) {
    (void)values;
    (void)message;
    (void)message_size;
    /* Rows are reached through the stride, which may exceed the width. */
    for (int y = 0; y < image->height; ++y) {
        /* The row offset is computed as ptrdiff_t, so large images do not overflow int. */
        uint8_t* p = image->pixels + (ptrdiff_t)y * image->stride;
        for (int x = 0; x < image->width; ++x)
            p[x] = (uint8_t)(255 - p[x]);
    }
    /* Returns 0 to report success. */
    return 0;
}
