// vistrelune-cli apply and effects: effect texts applied to image files, and the list of effects.
#include "Commands.h"

#include "effects/EffectText.h"
#include "effects/ImageEffect.h"
#include "imaging/Convert.h"
#include "io/ImageIO.h"
#include "proc/filter/EffectCatalogue.h"

#include <cstdio>
#include <stdexcept>

namespace vst::cli {

namespace {

// Also appended to the unknown-option error, so that message shows the usage too.
const char* kApplyUsage = "usage: apply IN OUT --effect TEXT [--effect TEXT ...]";

// Holds the two file paths and the parsed effects, kept in command-line order.
struct ApplyArgs {
    std::vector<std::string> files;
    ie::ImageEffectsList effects;
};

// "--effect" may repeat, so the generic option parser (one value per name) does not fit.
ApplyArgs parseApplyArgs(const std::vector<std::string>& argv) {
    ApplyArgs out;
    for (std::size_t i = 0; i < argv.size(); ++i) {
        const std::string& a = argv[i];
        if (a == "--effect") {
            if (i + 1 >= argv.size()) throw std::runtime_error("--effect needs an effect text");
            // Each text is parsed right away, so a malformed one stops the command before the
            // input is loaded. The ++i consumes the value so it is not read as a file.
            out.effects.add(ie::ImageEffect::fromString(argv[++i]));
        } else if (a.rfind("--", 0) == 0) {
            throw std::runtime_error("unknown option " + a + "; " + kApplyUsage);
        } else {
            out.files.push_back(a);
        }
    }
    // Requires exactly IN and OUT plus at least one effect.
    if (out.files.size() != 2 || out.effects.size() == 0) throw std::runtime_error(kApplyUsage);
    return out;
}

// Paletted, 1-bit and CMYK pictures have no channels the adjustments can shift directly.
ie::Bitmap workingCopy(const ie::Bitmap& image) {
    switch (image.pixelFormat()) {
    case ie::PixelFormat::Bw1:
    case ie::PixelFormat::Palette8:
    case ie::PixelFormat::Cmyk32:
        // These three formats are converted to 24-bit RGB before the effects run, so the result is
        // saved from RGB. Every other format is processed as loaded.
        return ie::convertTo(image, ie::PixelFormat::Rgb24);
    default:
        return image;
    }
}

// Any kind other than Integer and Color is listed as real.
const char* kindName(ie::ParamKind kind) {
    switch (kind) {
    case ie::ParamKind::Integer:
        return "integer";
    case ie::ParamKind::Color:
        return "colour";
    default:
        return "real";
    }
}

std::string rangeText(const ie::EffectParam& p) {
    // Colours show the full 24-bit hex range instead of the parameter's min and max.
    if (p.kind == ie::ParamKind::Color) return "0x000000 .. 0xFFFFFF";
    return ie::effect_text::formatNumber(p.min) + " .. " + ie::effect_text::formatNumber(p.max);
}

// Operation 22 names a catalogue effect by group and position; p1, p2 ... are its parameters.
void printCatalogue() {
    std::printf("    inner effects (group/effect: name, then the meaning of p1, p2 ...):\n");
    for (const ie::proc::EffectGroup& g : ie::proc::effectCatalogue())
        for (std::size_t i = 0; i < g.effects.size(); ++i) {
            const ie::proc::CatalogueEffect& e = g.effects[i];
            std::string params;
            for (const ie::EffectParam& p : e.params)
                params += std::string(" ") + p.id + " " + ie::effect_text::formatNumber(p.min)
                    + ".." + ie::effect_text::formatNumber(p.max) + " (default "
                    + ie::effect_text::formatNumber(p.defaultValue) + ")";
            // Each line is led by the group number and the effect's position in that group, so the
            // first effect of group 3 prints as 3/0.
            std::printf("      %d/%zu: %s%s%s\n", g.number, i, e.displayName.c_str(),
                params.empty() ? "" : ":", params.c_str());
        }
}

} // namespace

int runApply(const std::vector<std::string>& argv) {
    const ApplyArgs args = parseApplyArgs(argv); // every text is checked before any work
    auto loaded = ie::io::loadImage(args.files[0]);
    ie::Bitmap image = workingCopy(loaded.bitmap);
    args.effects.Apply(image);
    // Saved with default format parameters but with the source file's metadata.
    ie::io::saveImage(args.files[1], image, {}, loaded.metadata);
    return 0;
}

int runEffects(const std::vector<std::string>& argv) {
    if (!argv.empty()) throw std::runtime_error("usage: effects (takes no arguments)");
    // For each operation number this prints its name, its effect text with defaults, and each
    // parameter's id, kind, range and default. The OtherEffects operation also lists the inner
    // catalogue.
    for (int op = ie::kEffectOpFirst; op <= ie::kEffectOpLast; ++op) {
        std::printf("%d  %s\n", op, std::string(ie::effectName(op)).c_str());
        std::printf("    defaults: %s\n", ie::ImageEffect::withDefaults(op).AsString().c_str());
        for (const ie::EffectParam& p : ie::effectParams(op))
            std::printf("    %-18s %-8s %-22s default %s\n", p.id, kindName(p.kind),
                rangeText(p).c_str(), ie::effect_text::formatNumber(p.defaultValue).c_str());
        if (op == int(ie::EffectOp::OtherEffects)) printCatalogue();
    }
    std::printf(
        "Effect text: OPERATION/ENABLED/VERSION/P1/P2/... (version %d)\n", ie::kEffectTextVersion);
    return 0;
}

} // namespace vst::cli
