/* A plug-in that never returns: the editor must give up on it and keep the image. */
#include "adjust/plugin/vst_filter_plugin.h"

#include <unistd.h>

static const vst_filter_info info = { VST_FILTER_API_VERSION, "Hang", VST_FORMAT_RGB24, 0, 0 };

const vst_filter_info* vst_filter_describe(void) {
    return &info;
}

int vst_filter_apply(
    const vst_filter_image* image, const double* values, char* message, size_t message_size) {
    (void)values;
    (void)message;
    (void)message_size;
    image->pixels[0] = 1;
    for (;;)
        sleep(1);
    return 0;
}
