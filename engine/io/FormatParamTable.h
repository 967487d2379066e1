// The numeric format parameters with their defaults and ranges, declared once for the codecs'
// clamps, FormatParams::normalize, the parameters dialogs and the command line.
#pragma once

#include "effects/EffectParam.h"

namespace ie::io::format_param {

inline constexpr ParamKind I = ParamKind::Integer;

inline constexpr EffectParam jpegQuality { "jpegQuality", 90, 1, 100, I };
inline constexpr EffectParam jpegSubsampling { "jpegSubsampling", 2, 0, 2, I };
inline constexpr EffectParam pngCompression { "pngCompression", 6, 0, 9, I };
inline constexpr EffectParam tiffCompression { "tiffCompression", 1, 0, 5, I };
inline constexpr EffectParam tiffJpegQuality { "tiffJpegQuality", 90, 1, 100, I };
inline constexpr EffectParam gifTransparentThreshold { "gifTransparentThreshold", 128, 0, 255, I };
inline constexpr EffectParam gifFrameDelayMs { "gifFrameDelayMs", 100, 0, 655350, I };
inline constexpr EffectParam webpQuality { "webpQuality", 90, 0, 100, I };
inline constexpr EffectParam pdfPaperSize { "pdfPaperSize", 0, 0, 4, I };
inline constexpr EffectParam j2kRate { "j2kRate", 0, 0, 1000 };
inline constexpr EffectParam dpi { "dpi", 0, 0, 100000 };

} // namespace ie::io::format_param
