/* The C interface of Vistrelune plug-in filters.
 *
 * A plug-in filter is a shared object (".so" on Linux, ".8bf" on Windows) placed in the
 * "filters_x64" folder of the user's Vistrelune documents folder. It exports two functions:
 *
 *   const vst_filter_info* vst_filter_describe(void);
 *   int vst_filter_apply(const vst_filter_image* image, const double* values,
 *                        char* message, size_t message_size);
 *
 * The editor never loads a plug-in into its own process: a helper process loads it, shows a
 * dialog built from the plug-in's parameter table (caption, range, default of each value),
 * calls vst_filter_apply once on an image held in shared memory and unloads it again. The same
 * helper serves other plug-ins before and after. A plug-in that crashes or hangs takes only the
 * helper down; the editor reports it, leaves the image untouched and starts a new helper.
 *
 * The image:
 *   - `type` is VST_IMAGE_RGB24 (R, G, B bytes) or VST_IMAGE_GRAY8 (one byte, 0 = black), one
 *     of the formats the plug-in declares in `formats`; the editor converts other formats before
 *     and back after the call.
 *   - `pixels` points at the top row; row y starts at pixels + y * stride. The stride may be
 *     negative (the buffer is kept bottom-up): always step with it, never with width * bytes.
 *   - `alpha` is the 8-bit transparency of the same pixels (255 opaque) laid out the same way
 *     with `alpha_stride`, or NULL when the image has none.
 *   - The plug-in writes its result in place; it must not keep the pointers after returning.
 *
 * `values` holds one number per parameter, in the order of the table, within its range.
 * Return 0 when the image was filtered. Any other value refuses the image and leaves it as it
 * was; the plug-in may write a short UTF-8 reason (zero-terminated) into `message`.
 */
#ifndef VST_FILTER_PLUGIN_H
#define VST_FILTER_PLUGIN_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The interface version this header describes; a plug-in reports the one it was built for. */
#define VST_FILTER_API_VERSION 1

/* Image type codes. */
#define VST_IMAGE_RGB24 0
#define VST_IMAGE_GRAY8 4

/* Bits of vst_filter_info.formats. */
#define VST_FORMAT_RGB24 (1u << VST_IMAGE_RGB24)
#define VST_FORMAT_GRAY8 (1u << VST_IMAGE_GRAY8)

typedef struct vst_filter_param {
    const char* caption; /* shown beside the value in the dialog (UTF-8) */
    double minimum;
    double maximum;
    double value; /* the default */
    int32_t decimals; /* digits after the point the dialog offers (0 for whole numbers) */
} vst_filter_param;

typedef struct vst_filter_info {
    int32_t api_version; /* VST_FILTER_API_VERSION */
    const char* name; /* the dialog's title (UTF-8) */
    uint32_t formats; /* VST_FORMAT_* bits of the image types the plug-in understands */
    int32_t param_count;
    const vst_filter_param* params; /* param_count entries; NULL when none */
} vst_filter_info;

typedef struct vst_filter_image {
    int32_t type;
    int32_t width;
    int32_t height;
    uint8_t* pixels;
    ptrdiff_t stride;
    uint8_t* alpha;
    ptrdiff_t alpha_stride;
} vst_filter_image;

typedef const vst_filter_info* (*vst_filter_describe_fn)(void);
typedef int (*vst_filter_apply_fn)(
    const vst_filter_image* image, const double* values, char* message, size_t message_size);

#ifdef __cplusplus
}
#endif

#endif /* VST_FILTER_PLUGIN_H */
