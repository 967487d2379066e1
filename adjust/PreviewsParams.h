// The previews dialog's options: whether the preview follows every change from the start, the
// Reset button, what Reset puts back and on which pages, and whether one page only is offered.
#pragma once

#include "effects/ImageEffect.h"

#include <QFlags>
#include <map>
#include <optional>
#include <vector>

namespace vst::adjust {

enum class PreviewsParam : unsigned {
    prppDefaultLockPreview = 1, ///< the preview follows every change from the start
    prppShowResetButton = 2, ///< the dialog offers Reset
    prppHardReset = 4, ///< Reset goes to the defaults, not to the values the dialog opened with
    prppResetSelectedTab = 8, ///< Reset touches the page shown only, not every page
    prppSingleEffectOnly = 16, ///< only the page the dialog opens on is offered
};
Q_DECLARE_FLAGS(PreviewsParams, PreviewsParam)
Q_DECLARE_OPERATORS_FOR_FLAGS(PreviewsParams)

/// What variant views and the working copies of several layers carry.
inline constexpr PreviewsParams kVariantPreviewsParams { PreviewsParam::prppDefaultLockPreview,
    PreviewsParam::prppShowResetButton, PreviewsParam::prppHardReset };

using PageEffects = std::map<ie::EffectOp, ie::ImageEffect>;

/// The page the dialog opens on: the stored effect's page when it is one of `pages`, else the
/// first page.
ie::EffectOp openingPage(
    const std::vector<ie::EffectOp>& pages, const std::optional<ie::ImageEffect>& initial);

/// The pages offered: all of `pages`, or with prppSingleEffectOnly only the opening page.
std::vector<ie::EffectOp> offeredPages(PreviewsParams params,
    const std::vector<ie::EffectOp>& pages, const std::optional<ie::ImageEffect>& initial);

/// `effect`'s operation at its defaults; a catalogue effect keeps its choice of filter.
ie::ImageEffect defaultsLike(const ie::ImageEffect& effect);

/// Reset: every page of `current` (with prppResetSelectedTab only `shown`) goes back to its
/// defaults (prppHardReset) or to its value in `opened`, the values the dialog opened with.
/// Returns the pages it changed.
std::vector<ie::EffectOp> resetPages(
    PreviewsParams params, ie::EffectOp shown, const PageEffects& opened, PageEffects& current);

} // namespace vst::adjust
