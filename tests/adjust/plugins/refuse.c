/* A plug-in that refuses every image with a reason of its own. */
#include "adjust/plugin/vst_filter_plugin.h"

#include <string.h>

static const vst_filter_info info = { VST_FILTER_API_VERSION, "Refuse", VST_FORMAT_RGB24, 0, 0 };

const vst_filter_info* vst_filter_describe(void) {
    return &info;
}

int vst_filter_apply(
    const vst_filter_image* image, const double* values, char* message, size_t message_size) {
    (void)values;
    image->pixels[0] = 1;
    strncpy(message, "Images this small are not supported.", message_size - 1);
    return 3;
}
