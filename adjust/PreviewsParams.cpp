/*
 * Decides which effect pages the previews dialog offers, which page it opens on, and what Reset
 * restores. resetPages walks the current page effects, picks the defaults or the opened value for
 * each, and reports only the pages whose effect actually changed.
 */
#include "adjust/PreviewsParams.h"

#include "effects/OtherEffects.h"

#include <algorithm>

namespace vst::adjust {

ie::EffectOp openingPage(
    const std::vector<ie::EffectOp>& pages, const std::optional<ie::ImageEffect>& initial) {
    if (initial && std::find(pages.begin(), pages.end(), initial->op()) != pages.end())
        return initial->op();
    // Throws std::out_of_range when `pages` is empty.
    return pages.at(0);
}

std::vector<ie::EffectOp> offeredPages(PreviewsParams params,
    const std::vector<ie::EffectOp>& pages, const std::optional<ie::ImageEffect>& initial) {
    if (params.testFlag(PreviewsParam::prppSingleEffectOnly))
        return { openingPage(pages, initial) };
    return pages;
}

ie::ImageEffect defaultsLike(const ie::ImageEffect& effect) {
    if (effect.op() != ie::EffectOp::OtherEffects) return ie::ImageEffect(effect.op());
    ie::ImageEffect out = effect;
    out.setEnabled(true);
    ie::other_effects::setInnerDefaults(out);
    return out;
}

std::vector<ie::EffectOp> resetPages(
    PreviewsParams params, ie::EffectOp shown, const PageEffects& opened, PageEffects& current) {
    std::vector<ie::EffectOp> changed;
    for (auto& [op, effect] : current) {
        if (params.testFlag(PreviewsParam::prppResetSelectedTab) && op != shown) continue;
        const auto was = opened.find(op);
        // A page missing from `opened` falls back to its defaults even without prppHardReset.
        ie::ImageEffect next = params.testFlag(PreviewsParam::prppHardReset) || was == opened.end()
            ? defaultsLike(effect)
            : was->second;
        if (next == effect) continue;
        effect = std::move(next);
        changed.push_back(op);
    }
    return changed;
}

} // namespace vst::adjust
