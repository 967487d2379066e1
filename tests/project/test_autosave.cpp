// The autosave worker and the recovery folder without any window: snapshots written in the
// background, failed writes, sessions of running and dead editors, damaged left-overs.
#include "FileSizeLimit.h"
#include "ProjectTestSupport.h"

#include "imaging/Error.h"
#include "project/AutoSaver.h"
#include "project/ProjectFile.h"
#include "project/ProjectStreamPosition.h"
#include "project/RecoveryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

using namespace vst::project;
namespace fs = std::filesystem;

namespace {

std::vector<Variant> twoVariants(int w = 120, int h = 80) {
    std::vector<Variant> v;
    v.push_back(pt::photoVariant("Original", w, h, 1));
    pt::addEveryKind(v.back());
    v.push_back(pt::photoVariant("Sky", w, h, 2));
    v.back().SnapToPos = true;
    v.back().LayersSnapDist = 25;
    return v;
}

std::vector<const Variant*> pointers(const std::vector<Variant>& variants) {
    std::vector<const Variant*> out;
    for (const Variant& v : variants)
        out.push_back(&v);
    return out;
}

RecoveryInfo infoFor(const QString& file) {
    return RecoveryInfo { file, {}, file, 0, "trip", QDateTime::currentDateTimeUtc() };
}

std::string bytes(const QString& path) {
    return vst::test::readFile(path.toStdString());
}

// Files in `dir`, hidden ones (temporary files) included.
QStringList filesIn(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// A session folder as a run that ended without cleaning up leaves it: no lock held.
QString deadSession(const QString& root, const QString& name) {
    QDir().mkpath(root + "/" + name);
    return root + "/" + name;
}

// Two project files hold the same variants, layers, pixels and parameters, whatever their
// pixel packing: the same thumbnail, and read back and saved again normally, the same bytes.
void expectSameProject(const QString& a, const QString& b) {
    EXPECT_EQ(inspectProjectFile(a), inspectProjectFile(b));
    const QString dir = QFileInfo(a).path();
    for (const auto& [from, to] : { std::pair { a, "/again-a.vstl" }, { b, "/again-b.vstl" } }) {
        auto back = loadProject(from.toStdString());
        saveProject((dir + to).toStdString(), back);
    }
    EXPECT_EQ(bytes(dir + "/again-a.vstl"), bytes(dir + "/again-b.vstl"));
}

} // namespace

// The snapshot is the project as it was when taken: edits made while the worker writes don't
// reach the file, which holds what a normal save of that state holds (its pixels only packed
// faster); the process-wide stream offset a save on the interface thread uses is left alone.
TEST(AutoSaver, WritesTheSnapshotInTheBackgroundAsANormalSaveWould) {
    QTemporaryDir dir;
    auto variants = twoVariants();
    const RecoveryInfo info = infoFor("/photos/trip.jpg");
    RecoverySnapshot snapshot
        = takeSnapshot(pointers(variants), dir.filePath("r.vstl"), dir.filePath("r.json"), info);
    std::vector<Variant> reference = variants; // the same state, for the normal save
    auto& bg = static_cast<ie::ImageLayer&>(variants[0].layers().layer(0));
    bg.bitmap.setPixel(0, 0, { 9, 9, 9, 255 }); // the user goes on editing

    ProjectStreamPosition = 777;
    AutoSaver saver;
    saver.save(std::move(snapshot));
    saver.waitForIdle();
    EXPECT_EQ(ProjectStreamPosition, 777);
    ProjectStreamPosition = 0;
    EXPECT_EQ(saver.savedCount(), 1);
    EXPECT_TRUE(saver.errors().isEmpty());

    saveProject(dir.filePath("normal.vstl").toStdString(), reference);
    expectSameProject(dir.filePath("r.vstl"), dir.filePath("normal.vstl"));
    QFile sidecar(dir.filePath("r.json"));
    ASSERT_TRUE(sidecar.open(QIODevice::ReadOnly));
    const RecoveryInfo back = decodeRecoveryInfo(sidecar.readAll());
    EXPECT_EQ(back.fileName, info.fileName);
    EXPECT_EQ(back.caption, "trip");
    EXPECT_EQ(back.time.toMSecsSinceEpoch(), info.time.toMSecsSinceEpoch());
    // The user's own file and names are untouched by the copy's save.
    EXPECT_TRUE(variants[0].TheFileName.isEmpty());

    saver.remove(dir.filePath("r.vstl"), dir.filePath("r.json"));
    saver.waitForIdle();
    EXPECT_EQ(filesIn(dir.path()), QStringList({ "again-a.vstl", "again-b.vstl", "normal.vstl" }));
}

// A full disk mid-write: the error is kept and logged, not thrown; the older recovery file and
// its sidecar stay whole and no temporary file is left.
TEST(AutoSaver, AFailedWriteKeepsTheOlderRecoveryFile) {
    QTemporaryDir dir;
    const QString project = dir.filePath("r.vstl"), sidecar = dir.filePath("r.json");
    AutoSaver saver;
    auto small = twoVariants(40, 30);
    saver.save(takeSnapshot(pointers(small), project, sidecar, infoFor("a.jpg")));
    saver.waitForIdle();
    const std::string oldProject = bytes(project), oldSidecar = bytes(sidecar);

    auto big = twoVariants(600, 400);
    {
        pt::FileSizeLimit limit(20000);
        ASSERT_TRUE(limit.isSet());
        saver.save(takeSnapshot(pointers(big), project, sidecar, infoFor("b.jpg")));
        saver.waitForIdle();
    }
    ASSERT_EQ(saver.errors().size(), 1);
    EXPECT_TRUE(saver.errors().front().contains("Cannot write file"))
        << saver.errors().front().toStdString();
    EXPECT_EQ(saver.savedCount(), 1);
    EXPECT_EQ(bytes(project), oldProject);
    EXPECT_EQ(bytes(sidecar), oldSidecar);
    EXPECT_EQ(filesIn(dir.path()), QStringList({ "r.json", "r.vstl" }));
}

// Two editors never see each other's files; a run that is gone leaves its files to the next
// start, which reports a damaged one instead of offering it, and can discard it, adopt a good
// one or keep them for later.
TEST(RecoveryStore, OffersOnlyTheFilesOfRunsThatAreGone) {
    QTemporaryDir data;
    RecoveryStore running(data.path());
    ASSERT_TRUE(running.isActive());
    std::vector<Variant> variants = twoVariants(40, 30);
    std::vector<Variant*> all { &variants[0], &variants[1] };
    saveProjectCopy(running.projectPath("tab1").toStdString(), all);

    const QString root = data.path() + "/" + kRecoveryFolderName;
    const QString dead = deadSession(root, "4242-1");
    saveProjectCopy((dead + "/good.vstl").toStdString(), all);
    vst::test::writeFile((dead + "/good.json").toStdString(),
        encodeRecoveryInfo(infoFor("/p/trip.vstl")).toStdString());
    // Cut inside the second variant's stream, and a sidecar that is no sidecar.
    const std::string whole = bytes(dead + "/good.vstl");
    vst::test::writeFile((dead + "/cut.vstl").toStdString(), whole.substr(0, whole.size() - 100));
    vst::test::writeFile((dead + "/cut.json").toStdString(),
        encodeRecoveryInfo(infoFor("/p/cut.jpg")).toStdString());
    saveProjectCopy((dead + "/junk.vstl").toStdString(), all);
    vst::test::writeFile((dead + "/junk.json").toStdString(), "{ not json");
    // Killed after the project file of a first save, before its sidecar: still recoverable.
    saveProjectCopy((dead + "/nosidecar.vstl").toStdString(), all);

    RecoveryStore next(data.path());
    std::vector<RecoveryEntry> found = next.leftOvers();
    ASSERT_EQ(found.size(), 4u); // the running editor's tab1 is not among them
    EXPECT_EQ(found[0].key, "cut");
    EXPECT_FALSE(found[0].usable());
    EXPECT_EQ(found[1].key, "good");
    EXPECT_TRUE(found[1].usable()) << found[1].error.toStdString();
    EXPECT_EQ(found[1].info.fileName, "/p/trip.vstl");
    EXPECT_FALSE(found[1].thumbnailJpeg.empty());
    EXPECT_EQ(found[2].key, "junk");
    EXPECT_FALSE(found[2].usable());
    EXPECT_EQ(found[3].key, "nosidecar");
    EXPECT_TRUE(found[3].usable()) << found[3].error.toStdString();
    EXPECT_TRUE(found[3].info.time.isValid());

    // While `next` holds the dead session, a third start sees nothing of it.
    {
        RecoveryStore third(data.path());
        EXPECT_TRUE(third.leftOvers().empty());
    }
    next.discard(found[0]);
    next.discard(found[3]);
    ASSERT_TRUE(next.adopt(found[1], "tab7"));
    EXPECT_EQ(bytes(next.projectPath("tab7")), whole);
    next.releaseLeftOvers(); // Later for the damaged sidecar
    {
        RecoveryStore third(data.path());
        const auto later = third.leftOvers();
        ASSERT_EQ(later.size(), 1u);
        EXPECT_EQ(later[0].key, "junk");
        third.discard(later[0]);
    }
    EXPECT_FALSE(QDir(dead).exists()); // emptied, so removed
    next.removeSession();
    EXPECT_FALSE(QFileInfo::exists(next.projectPath("tab7")));
    EXPECT_TRUE(QFileInfo::exists(running.projectPath("tab1")));
}

TEST(RecoveryInfo, DamagedSidecarsAreRefused) {
    const RecoveryInfo info { "/a/b.jpg", "/a/c.jpg", "/a/b.jpg", 2, "b [2]",
        QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC) };
    EXPECT_EQ(decodeRecoveryInfo(encodeRecoveryInfo(info)), info);
    for (const char* bad : { "", "[]", "{\"version\":2}", "{\"version\":1,\"time\":\"x\"}" })
        EXPECT_THROW(decodeRecoveryInfo(bad), ie::Error) << bad;
}
