// The file commands' GUI-free rules: the format list, target names with keep-both, the
// remembered overwrite answers, the recent list, placing files as layers, the format
// parameter tables and the desktop entry.
#include "ProjectTestSupport.h"

#include "app/RecentFiles.h"
#include "imaging/Error.h"
#include "io/ImageIO.h"
#include "project/FileAssociations.h"
#include "project/FormatParamFields.h"
#include "project/OutputFormats.h"
#include "project/PlaceFiles.h"
#include "project/ProjectFile.h"
#include "project/TargetNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>

using namespace vst::project;

namespace {

// Creates an empty file at path so later calls see that it exists. The ASSERT inside this void
// helper ends only the helper, not the calling test.
void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

} // namespace

// The list has 23 entries, JPG first and PICT last. formatEntryExtension takes the pattern between
// "*" and ")" and lowercases it, so "(*.TIF)" gives ".tif" and the "BPM" label still yields
// ".pbm". An entry with no pattern, or with a "*" and no closing ")", gives an empty string.
TEST(OutputFormats, ListOrderExtensionsAndParameterFormats) {
    const QStringList& entries = imageFormatEntries();
    ASSERT_EQ(entries.size(), 23);
    EXPECT_EQ(entries.front(), "JPG - JPG/JPEG Format(*.jpg)");
    EXPECT_EQ(entries.back(), "PICT - QuickDraw PICT (*.pict)");
    EXPECT_EQ(projectFormatEntry(), ".VSTL - Vistrelune");
    const std::pair<const char*, const char*> cases[] = {
        { "JPG - JPG/JPEG Format(*.jpg)", ".jpg" },
        { "BPM - Portable Bitmap (*.pbm)", ".pbm" },
        { "X - Upper (*.TIF)", ".tif" },
        { "no pattern", "" },
        { "star without close *.x", "" },
    };
    for (const auto& [entry, ext] : cases)
        EXPECT_EQ(formatEntryExtension(entry), ext) << entry;
    // Collecting, in list order, the extensions that formatHasParameters accepts pins both which
    // formats offer settings and their order: nine of the 23.
    QStringList withParameters;
    for (const QString& e : entries)
        if (formatHasParameters(formatEntryExtension(e))) withParameters << formatEntryExtension(e);
    EXPECT_EQ(withParameters,
        QStringList({ ".jpg", ".png", ".bmp", ".tif", ".gif", ".tga", ".pdf", ".j2k", ".pcx" }));
    // The lookup ignores case, so ".PNG" finds the entry at index 1. The project extension is not
    // among the image entries and gives -1.
    EXPECT_EQ(imageFormatIndex(".PNG"), 1);
    EXPECT_EQ(imageFormatIndex(".vstl"), -1);
}

// projectTarget replaces any extension with .vstl, adds .vstl when there is none, and turns ":" in
// the name into "_".
TEST(TargetNames, ProjectTargetAndKeepBoth) {
    QTemporaryDir dir;
    EXPECT_EQ(projectTarget(dir.path(), "b.jpg"), dir.filePath("b.vstl"));
    EXPECT_EQ(projectTarget(dir.path(), "trip"), dir.filePath("trip.vstl"));
    EXPECT_EQ(projectTarget(dir.path(), "a:b"), dir.filePath("a_b.vstl"));

    // keepBothTarget returns the path unchanged while no file exists there. Otherwise it puts "
    // New" before the extension until the name is free: a.vstl, then "a New.vstl", then "a New
    // New.vstl". For "b.x.png" only ".png" counts as the extension.
    const QString a = dir.filePath("a.vstl");
    EXPECT_EQ(keepBothTarget(a), a); // nothing there yet
    touch(a);
    EXPECT_EQ(keepBothTarget(a), dir.filePath("a New.vstl"));
    touch(dir.filePath("a New.vstl"));
    EXPECT_EQ(keepBothTarget(a), dir.filePath("a New New.vstl"));
    touch(dir.filePath("b.x.png"));
    EXPECT_EQ(keepBothTarget(dir.filePath("b.x.png")), dir.filePath("b.x New.png"));
}

// OverwriteDecision asks its callback only about files that exist. A YesToAll or NoToAll answer is
// kept and decides every later existing file without asking again.
TEST(TargetNames, YesToAllAndNoToAllHoldForTheRestOfTheCommand) {
    QTemporaryDir dir;
    for (const char* n : { "1", "2", "3" })
        touch(dir.filePath(n));
    struct Case {
        std::deque<OverwriteAnswer> answers;
        std::vector<bool> expected;
        int asked;
    };
    // Case 1: No for "1", then YesToAll for "2" also covers "3", so two questions. Case 2: NoToAll
    // refuses all three after one question. Case 3: plain Yes and No cover one file each, so all
    // three files are asked about.
    const Case cases[] = {
        { { OverwriteAnswer::No, OverwriteAnswer::YesToAll }, { false, true, true }, 2 },
        { { OverwriteAnswer::NoToAll }, { false, false, false }, 1 },
        { { OverwriteAnswer::Yes, OverwriteAnswer::No, OverwriteAnswer::Yes },
            { true, false, true }, 3 },
    };
    for (const Case& c : cases) {
        std::deque<OverwriteAnswer> answers = c.answers;
        int asked = 0;
        // The callback counts its calls and takes answers from a copy of the case's queue, so each
        // case starts with its own answers.
        OverwriteDecision decision([&](const QString&) {
            ++asked;
            const OverwriteAnswer a = answers.front();
            answers.pop_front();
            return a;
        });
        std::vector<bool> got;
        for (const char* n : { "1", "2", "3" })
            got.push_back(decision.mayWrite(dir.filePath(n)));
        // "missing" does not exist, so mayWrite allows it without a call, even after NoToAll;
        // asked stays at the case's count.
        EXPECT_TRUE(decision.mayWrite(dir.filePath("missing"))); // never asked
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(asked, c.asked);
    }
}

// At most 15 paths are kept, newest first. Adding 16 pushes out f1, leaving f16 through f2.
TEST(RecentFiles, FifteenEntriesNewestFirstIgnoringCase) {
    vst::app::RecentFiles recent;
    for (int i = 1; i <= 16; ++i)
        recent.add(QString("/p/f%1.jpg").arg(i));
    ASSERT_EQ(recent.items().size(), 15);
    EXPECT_EQ(recent.items().front(), "/p/f16.jpg");
    EXPECT_EQ(recent.items().back(), "/p/f2.jpg"); // the first one dropped

    // Paths are compared without case. "/P/F5.JPG" takes the place of "/p/f5.jpg" instead of
    // adding a second entry, sits at the top in its new spelling, and indexOf finds it under
    // either spelling.
    recent.add("/P/F5.JPG"); // the same file in other letters moves to the top, once
    EXPECT_EQ(recent.items().size(), 15);
    EXPECT_EQ(recent.items().front(), "/P/F5.JPG");
    EXPECT_EQ(recent.indexOf("/p/f5.jpg"), 0);
    EXPECT_EQ(recent.items().count("/p/f5.jpg"), 0);

    QTemporaryDir dir;
    const QString file = dir.filePath("recent.txt");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file has 40 lines, each path twice in different case. After load, the list holds 15
    // entries in file order, with the first spelling of each path, so items()[1] is "/x/1.png".
    for (int i = 0; i < 20; ++i)
        f.write(QString("/x/%1.png\n/X/%1.PNG\n").arg(i).toUtf8());
    f.close();
    recent.load(file);
    EXPECT_EQ(recent.items().size(), 15);
    EXPECT_EQ(recent.items()[1], "/x/1.png");
}

// placeFiles adds each readable image as one layer and each project as the layers of its main
// variant. It returns the paths it could not read and leaves no layer selected.
TEST(PlaceFiles, ImagesAndProjectsComeInOnTopAndBadFilesAddNothing) {
    QTemporaryDir dir;
    const QString grey = dir.filePath("grey.png");
    ie::io::saveImage(grey.toStdString(), vst::test::noise(12, 8, ie::PixelFormat::Gray8, 3));
    // The main variant gets a second layer, so it has two against Sky's one; the layer count below
    // shows which variant was placed.
    std::vector<Variant> project { pt::photoVariant("Original", 20, 10),
        pt::photoVariant("Sky", 20, 10, 2) };
    project[0].layers().add(
        std::make_unique<ie::ImageLayer>(vst::test::noise(4, 4, ie::PixelFormat::Rgb24)));
    const QString vstl = dir.filePath("p.vstl");
    saveProject(vstl.toStdString(), project);
    const QString broken = dir.filePath("broken.png");
    vst::test::writeFile(broken.toStdString(), "not an image");

    ie::LayerStack layers = pt::photoVariant("Original", 30, 20).layers();
    layers.layer(0).selected = true;
    // The broken file adds nothing and is the only path returned, while the project after it is
    // still placed.
    const QStringList failed = placeFiles(layers, { grey, broken, vstl });
    EXPECT_EQ(failed, QStringList { broken });
    ASSERT_EQ(layers.count(), 1 + 1 + 2); // the main variant's two layers, not Sky's
    // Layer 1 is the grey image, just above the background. Its name is the file's base name, and
    // its Gray8 pixels are converted to the background's Rgb24 at the original width of 12.
    const auto& placed = static_cast<const ie::ImageLayer&>(layers.layer(1));
    EXPECT_EQ(placed.name, "grey");
    EXPECT_EQ(placed.bitmap.pixelFormat(), ie::PixelFormat::Rgb24); // the background's
    EXPECT_EQ(placed.bitmap.width(), 12);
    for (int i = 0; i < layers.count(); ++i)
        EXPECT_FALSE(layers.layer(i).selected);

    // A cut-off project is reported as a whole and adds no layers; the stack keeps its count
    // rather than taking part of the file.
    vst::test::writeFile(vstl.toStdString(), "VSTL truncated");
    const int before = layers.count();
    EXPECT_EQ(placeFiles(layers, { vstl }), QStringList { vstl });
    EXPECT_EQ(layers.count(), before);
}

// For each entry, fields exist exactly when formatHasParameters says so. Every field except Note
// fields must give back, after normalize, the value set at both ends of its range, and the
// parameters must survive a toText/fromText round trip.
TEST(FormatParamFields, EveryFieldWritesTheParameterItReads) {
    for (const QString& entry : imageFormatEntries()) {
        const QString ext = formatEntryExtension(entry);
        const auto fields = formatParamFields(ext);
        EXPECT_EQ(!fields.empty(), formatHasParameters(ext)) << ext.toStdString();
        for (const FormatParamField& f : fields) {
            if (f.kind == FormatParamField::Kind::Note) continue;
            for (int v : { f.minimum, f.maximum }) {
                ie::io::FormatParams p;
                f.set(p, v);
                p.normalize(); // the range offered is the range the encoder takes
                EXPECT_EQ(f.get(p), v) << ext.toStdString() << " " << f.label.toStdString();
                EXPECT_EQ(ie::io::FormatParams::fromText(p.toText()), p);
            }
        }
    }
}

// The runner records each program and its arguments and reports success instead of running
// anything. The desktop entry goes into the given applications folder, and the MIME package and
// icon go beside it under "share". update-mime-database runs first, then xdg-mime.
TEST(FileAssociations, DesktopEntryAndXdgMimeCall) {
    QTemporaryDir dir;
    const QString apps = dir.filePath("share/applications");
    QString program;
    QStringList arguments;
    QStringList programs;
    setFileAssociations(
        apps, "/opt/my \"app\"/vistrelune", [&](const QString& p, const QStringList& a) {
            programs << p;
            program = p;
            arguments = a;
            return true;
        });
    EXPECT_EQ(programs, QStringList({ "update-mime-database", "xdg-mime" }));
    QFile entry(apps + "/vistrelune.desktop");
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    // In Exec the program path is quoted, with backslashes before its own quotes, and followed by
    // %f.
    EXPECT_TRUE(text.contains("Exec=\"/opt/my \\\"app\\\"/vistrelune\" %f\n"));
    EXPECT_TRUE(text.contains("MimeType=image/jpeg;image/png;"));
    EXPECT_EQ(program, "xdg-mime");
    // xdg-mime gets "default", the desktop file name and then the associated MIME types, so it has
    // two arguments plus that list's size and ends with the project's own type.
    EXPECT_EQ(arguments.mid(0, 3), QStringList({ "default", "vistrelune.desktop", "image/jpeg" }));
    EXPECT_EQ(arguments.size(), 2 + associatedMimeTypes().size());
    // Our own projects too: their type, glob and icon are declared beside the applications.
    EXPECT_EQ(arguments.last(), "application/x-vistrelune-project");
    EXPECT_TRUE(text.contains("application/x-vistrelune-project;\n"));
    QFile package(dir.filePath("share/mime/packages/vistrelune.xml"));
    ASSERT_TRUE(package.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(package.readAll());
    EXPECT_TRUE(xml.contains("<glob pattern=\"*.vstl\"/>"));
    EXPECT_TRUE(xml.contains("<icon name=\"application-x-vistrelune-project\"/>"));
    EXPECT_TRUE(
        QFileInfo(
            dir.filePath(
                "share/icons/hicolor/scalable/mimetypes/application-x-vistrelune-project.svg"))
            .size()
        > 0);

    // A runner that returns false makes setFileAssociations throw ie::Error.
    EXPECT_THROW(setFileAssociations(apps, "/x", [](auto&&, auto&&) { return false; }), ie::Error);
}
