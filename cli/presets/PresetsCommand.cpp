// vistrelune-cli presets: the user's stored looks listed, applied to image files, or turned into
// the variants of a project, from the same preset files and code the editor uses.
#include "CliArgs.h"
#include "Commands.h"

#include "adjust/PresetFiles.h"
#include "adjust/PresetVariants.h"
#include "app/AppFolders.h"
#include "document/Document.h"
#include "effects/ImageEffect.h"
#include "io/ImageIO.h"
#include "project/ImageImport.h"
#include "project/ProjectFile.h"
#include "project/ProjectFormat.h"

#include <QStringList>
#include <cstdio>
#include <stdexcept>

namespace vst::cli {

namespace {

// Thrown for a missing or unknown sub-command, for a wrong count of paths, and when neither --name
// nor --index is given.
const char* kUsage = "usage: presets list [--folder DIR]\n"
                     "       presets apply IN OUT (--name NAME | --index N) [--folder DIR]\n"
                     "       presets variants IN OUT.vstl [--names A,B,...] "
                     "[--method merge|image|rasterize] [--folder DIR]";

// --folder overrides the default samples folder. A mismatch between the names and data files is
// only a warning, and the shortened list is still used.
adjust::PresetList presetsOf(const CliArgs& args) {
    const QString folder = args.option("folder") ? QString::fromStdString(*args.option("folder"))
                                                 : app::samplesFolderPath();
    adjust::PresetList list = adjust::loadPresets(folder);
    if (list.lengthsDiffer)
        std::fprintf(stderr,
            "warning: the preset names and data files have different lengths; "
            "only the first %zu presets are used\n",
            list.presets.size());
    return list;
}

// The preset chosen by --index (its position) or --name (the first of that name, any case).
const adjust::Preset& chosenPreset(const adjust::PresetList& list, const CliArgs& args) {
    // --index wins when both --index and --name are given.
    int index = -1;
    if (auto i = args.intOption("index"))
        index = *i;
    else if (auto name = args.option("name"))
        index = list.indexOfName(QString::fromStdString(*name));
    else
        throw std::runtime_error(kUsage);
    // A name that is not found gives a negative index from indexOfName, so it fails here just like
    // an out-of-range --index.
    if (index < 0 || index >= int(list.presets.size())) throw std::runtime_error("no such preset");
    return list.presets[std::size_t(index)];
}

ie::ImageEffect effectOf(const adjust::Preset& preset) {
    return ie::ImageEffect::fromString(preset.effectText.toStdString());
}

// Prints the index, name and effect text of each preset, separated by tabs. The index shown is the
// value --index takes.
int list(const CliArgs& args) {
    const adjust::PresetList presets = presetsOf(args);
    for (std::size_t i = 0; i < presets.presets.size(); ++i)
        std::printf("%zu\t%s\t%s\n", i, presets.presets[i].name.toUtf8().constData(),
            presets.presets[i].effectText.toUtf8().constData());
    return 0;
}

int apply(const CliArgs& args) {
    const auto& pos = args.positional();
    if (pos.size() != 3) throw std::runtime_error(kUsage);
    const ie::ImageEffect effect = effectOf(chosenPreset(presetsOf(args), args));
    // The effect runs on the bitmap in its loaded pixel format, with no RGB working copy as the
    // apply command makes.
    ie::io::LoadedImage image = ie::io::loadImage(pos[1]);
    effect.Apply(image.bitmap);
    ie::io::saveImage(pos[2], image.bitmap, {}, image.metadata);
    return 0;
}

adjust::MultiLayerMethod methodOf(const CliArgs& args) {
    const std::string m = args.option("method").value_or("merge");
    if (m == "merge") return adjust::MultiLayerMethod::MergeAll;
    if (m == "image") return adjust::MultiLayerMethod::EachImageLayer;
    if (m == "rasterize") return adjust::MultiLayerMethod::EachLayerRasterized;
    throw std::runtime_error("--method must be merge, image or rasterize");
}

// The main variant of a project, or the layers of an image file as a new main variant.
std::vector<project::Variant> sourceVariants(const std::string& path) {
    // A path that ends in "." plus the project extension, in any letter case, is loaded as a
    // project with all its variants. Any other path is imported as layers into a single main
    // variant.
    if (QString::fromStdString(path).endsWith(
            QString(".") + project::kProjectFormatExtension, Qt::CaseInsensitive))
        return project::loadProject(path);
    project::Variant v;
    v.layers() = project::importLayers(path);
    v.VersionName = QString::fromLatin1(project::kDefaultVariantName);
    std::vector<project::Variant> variants;
    variants.push_back(std::move(v));
    return variants;
}

int variants(const CliArgs& args) {
    const auto& pos = args.positional();
    if (pos.size() != 3) throw std::runtime_error(kUsage);
    // Needed before presetVariant runs, since the source layers may include text.
    ensureTextRendering();
    const adjust::PresetList presets = presetsOf(args);
    const adjust::MultiLayerMethod method = methodOf(args);
    std::vector<project::Variant> out = sourceVariants(pos[1]);
    // The first variant's layers are copied into one document, and each preset variant is built
    // from it, so every preset starts from the same unedited layers.
    ie::Document source;
    source.layers() = out.front().layers();
    // Holds the names in use, growing as variants are added, so that presetVariantName gives each
    // new variant a distinct name.
    QStringList taken;
    for (const auto& v : out)
        taken << v.VersionName;
    // --names is a comma list such as "Warm,Mono"; without it every preset is used, in list order.
    // The parts are not trimmed, so spaces around the commas become part of a name and it will not
    // match.
    const QStringList wanted = args.option("names")
        ? QString::fromStdString(*args.option("names")).split(',')
        : presets.names();
    for (const QString& name : wanted) {
        const int index = presets.indexOfName(name);
        if (index < 0) throw std::runtime_error("no preset named \"" + name.toStdString() + "\"");
        const adjust::Preset& preset = presets.presets[std::size_t(index)];
        // Each new variant copies the first variant's settings and replaces only its layers and
        // name.
        project::Variant v = out.front();
        v.layers() = adjust::presetVariant(source, effectOf(preset), method)->layers();
        v.VersionName = adjust::presetVariantName(preset.name, taken);
        taken << v.VersionName;
        out.push_back(std::move(v));
    }
    // The project is written only after every wanted preset is found and built; an unknown name
    // throws before anything is saved.
    project::saveProject(pos[2], out);
    return 0;
}

} // namespace

int runPresets(const std::vector<std::string>& argv) {
    const CliArgs args(argv);
    // One option set covers all three sub-commands, so an option such as --method given to list is
    // accepted and ignored.
    args.expectOnly({ "folder", "name", "index", "names", "method" });
    const auto& pos = args.positional();
    if (pos.empty()) throw std::runtime_error(kUsage);
    if (pos[0] == "list") return list(args);
    if (pos[0] == "apply") return apply(args);
    if (pos[0] == "variants") return variants(args);
    throw std::runtime_error(kUsage);
}

} // namespace vst::cli
