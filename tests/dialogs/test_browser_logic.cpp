// The browser's GUI-free parts: natural order and the sort entries, the file-type filter and
// the listing, which thumbnails are asked for first, the thumbnail cache, the remembered layout
// and opening marked files from portable devices.
#include "dialogs/CullAndOpenLayout.h"
#include "dialogs/FileTypeFilter.h"
#include "dialogs/FolderListing.h"
#include "dialogs/FolderStripModel.h"
#include "dialogs/NaturalOrder.h"
#include "dialogs/Places.h"
#include "dialogs/PortableDevice.h"
#include "dialogs/StripSort.h"
#include "dialogs/ThumbnailCache.h"
#include "dialogs/ThumbnailPriority.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vst::dialogs;

namespace {

// Writes `bytes` copies of 'x', so the file size equals `bytes`; the device test tells its two
// same-named copies apart by sizes 5 and 7. ASSERT_TRUE is usable here because the function
// returns void.
void touch(const QString& path, int bytes = 1) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(bytes, 'x'));
}

// The entries' names in their current order, for comparison with a QStringList.
QStringList names(const std::vector<FolderEntry>& entries) {
    QStringList out;
    for (const FolderEntry& e : entries)
        out << e.name;
    return out;
}

// An entry under /p/ created at noon on day `day` and modified 10 − 2 × day days later. Day 1 is
// thus modified on day 9, day 2 on day 8 and day 3 on day 7, so edit order runs opposite to
// creation order.
FolderEntry entry(const QString& name, qint64 size, int day) {
    const QDateTime date(QDate(2024, 1, day), QTime(12, 0));
    return { "/p/" + name, name, size, date, date.addDays(10 - 2 * day), false };
}

} // namespace

TEST(NaturalOrder, DigitRunsCompareByValueAndCaseIsIgnored) {
    // The pairs cover digit runs compared as numbers (2 before 10, also inside brackets and after
    // earlier digits), case-insensitive letters, a stem without a number before the same stem with
    // one, the extension deciding between equal stems, and a leading dot before letters.
    const NaturalOrder less;
    const std::pair<const char*, const char*> ordered[] = {
        { "IMG_2.jpg", "IMG_10.jpg" },
        { "img9", "IMG10" },
        { "a.jpg", "B.jpg" },
        { "photo 1 (2)", "photo 1 (10)" },
        { "x1y2", "x1y10" },
        { "photo.jpg", "photo2.jpg" },
        { "photo2.jpg", "photo3.png" },
        { "a.jpg", "a.png" },
        { ".hidden", "a.jpg" },
    };
    // Each pair is checked both ways, so the order must be strict: a before b, and b not before a.
    for (const auto& [a, b] : ordered) {
        EXPECT_TRUE(less(a, b)) << a << " < " << b;
        EXPECT_FALSE(less(b, a)) << b << " !< " << a;
    }
}

TEST(StripSort, EachEntryOrdersByItsKeyWithNamesBreakingTies) {
    // Sizes are 30, 10 and 30, so sorting by file size ties a.jpg with b10.png, and the name
    // breaks the tie.
    const std::vector<FolderEntry> listed
        = { entry("b10.png", 30, 1), entry("b2.jpg", 10, 3), entry("a.jpg", 30, 2) };
    // Traced through entry(): creation days 1, 2, 3 give b10, a, b2. Modification days 9, 8, 7
    // reverse that to b2, a, b10. By extension, both .jpg files precede the .png in natural name
    // order, which is also the result for none and filename.
    const std::pair<StripSortBy, QStringList> cases[] = {
        { iesbNone, { "a.jpg", "b2.jpg", "b10.png" } },
        { iesbFilename, { "a.jpg", "b2.jpg", "b10.png" } },
        { iesbFileExtension, { "a.jpg", "b2.jpg", "b10.png" } },
        { iesbFileSize, { "b2.jpg", "a.jpg", "b10.png" } },
        { iesbCreateDate, { "b10.png", "a.jpg", "b2.jpg" } },
        { iesbEditDate, { "b2.jpg", "a.jpg", "b10.png" } },
    };
    for (const auto& [order, expected] : cases) {
        // Each case sorts a fresh copy of the listing, so one case's result cannot feed the next.
        std::vector<FolderEntry> entries = listed;
        sortEntries(entries, order);
        EXPECT_EQ(names(entries), expected) << stripSortCaption(order);
    }
}

TEST(FileTypeFilter, ListsReadableFormatsAndNeverVideo) {
    const std::vector<FileTypeFilterEntry> filter = openDialogFilter();
    ASSERT_GE(filter.size(), 3u);
    // The first entry accepts every supported format and the last accepts every file; the listing
    // test below relies on both positions.
    const FileTypeFilterEntry& all = filter.front();
    EXPECT_EQ(all.kind, FileTypeFilterEntry::AllSupported);
    for (const char* name : { "a.jpg", "b.JPEG", "c.png", "d.tif", "e.vstl" })
        EXPECT_TRUE(all.accepts(name)) << name;
    EXPECT_FALSE(all.accepts("notes.txt"));
    EXPECT_EQ(filter.back().kind, FileTypeFilterEntry::AllFiles);
    EXPECT_TRUE(filter.back().accepts("notes.txt"));
    // No entry, not even All files, accepts these video extensions in either letter case.
    for (const FileTypeFilterEntry& f : filter)
        for (const char* video : { "a.mp4", "b.M4V", "c.m2v", "d.avi", "e.mpg", "f.mpeg", "g.MOV" })
            EXPECT_FALSE(f.accepts(video)) << f.mask().toStdString() << " " << video;
    const auto jpeg = std::find_if(filter.begin(), filter.end(), [](const FileTypeFilterEntry& f) {
        return f.kind == FileTypeFilterEntry::Format && f.extensions.contains("jpg");
    });
    ASSERT_NE(jpeg, filter.end());
    // A single-format entry is narrower than All supported.
    EXPECT_FALSE(jpeg->accepts("c.png"));
}

TEST(FolderListing, FilesOfTheFilterOnlyWithoutFoldersHiddenOrVideo) {
    QTemporaryDir dir;
    for (const char* name :
        { "a.jpg", "B.JPG", "clip.mp4", "clip.MOV", "notes.txt", ".hidden.jpg" })
        touch(dir.filePath(name));
    // A folder whose name looks like an image must not be listed as a file.
    QDir(dir.path()).mkdir("sub.jpg");
    // Under All supported, the text file, the hidden file, the videos and the folder are all left
    // out. The listing is sorted before comparison because the test expects a fixed order.
    std::vector<FolderEntry> images = listFolder(dir.path(), openDialogFilter().front());
    sortEntries(images, iesbFilename);
    EXPECT_EQ(names(images), QStringList({ "a.jpg", "B.JPG" }));
    // All files adds notes.txt but still drops the videos, the hidden file and the folder.
    std::vector<FolderEntry> everything = listFolder(dir.path(), openDialogFilter().back());
    sortEntries(everything, iesbFilename);
    EXPECT_EQ(names(everything), QStringList({ "a.jpg", "B.JPG", "notes.txt" }));
    // A folder that does not exist gives an empty listing rather than an error.
    EXPECT_TRUE(listFolder(dir.filePath("missing"), openDialogFilter().front()).empty());
}

TEST(FolderStripModel, KeepsMarksAcrossARefreshAndTellsAnUnchangedListing) {
    ThumbnailCache cache;
    FolderStripModel model(cache);
    // Given in the order b, a; the model holds them by name, which puts b.jpg in row 1.
    const std::vector<FolderEntry> listed = { entry("b.jpg", 1, 1), entry("a.jpg", 2, 2) };
    model.setEntries(listed);
    model.setMarked({ 1 }, true); // b.jpg, second by name
    EXPECT_EQ(model.markedFiles(), QStringList({ "/p/b.jpg" }));
    // lists() ignores order but not content. The same entries reversed match; a modification time
    // one second later does not, and neither does a listing with an entry missing.
    EXPECT_TRUE(model.lists({ listed[1], listed[0] }));
    FolderEntry edited = listed[0];
    edited.modified = edited.modified.addSecs(1);
    EXPECT_FALSE(model.lists({ edited, listed[1] }));
    EXPECT_FALSE(model.lists({ listed[0] }));
    // Refreshing with the edited b.jpg and a new c.jpg keeps b.jpg marked; c.jpg arrives unmarked,
    // so not everything is marked.
    model.setEntries({ edited, listed[1], entry("c.jpg", 3, 3) });
    EXPECT_EQ(model.markedFiles(), QStringList({ "/p/b.jpg" }));
    EXPECT_FALSE(model.allMarked());
    model.setAllMarked(true);
    EXPECT_TRUE(model.allMarked());
}

TEST(ThumbnailPriority, VisibleRowsFirstThenOutwardsUpToTheLimit) {
    struct Case {
        int count, first, last, limit;
        std::vector<int> expected;
    };
    // First case: visible rows 4 and 5 come first, then alternately one row below and one above
    // (6, 3, 7, 2, …) until both ends are reached. A limit cuts the list short. Near the end only
    // the side with rows left continues, giving 8, 9, 7, 6. An empty list gives nothing.
    const Case cases[] = {
        { 10, 4, 5, 100, { 4, 5, 6, 3, 7, 2, 8, 1, 9, 0 } },
        { 10, 0, 2, 5, { 0, 1, 2, 3, 4 } },
        { 10, 8, 9, 4, { 8, 9, 7, 6 } },
        { 3, 5, 9, 10, { 2, 1, 0 } }, // a range past the end is clamped
        { 0, 0, 0, 10, {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(thumbnailRequestOrder(c.count, c.first, c.last, c.limit), c.expected)
            << c.count << " " << c.first << "-" << c.last;
}

TEST(ThumbnailCache, DropsTheLeastRecentlyUsedAndRemakesTooSmallOnes) {
    // Holds at most two entries.
    ThumbnailCache cache(2);
    cache.insert("a", QImage(10, 10, QImage::Format_RGB32), 100);
    cache.insert("b", QImage(10, 10, QImage::Format_RGB32), 100);
    ASSERT_NE(cache.find("a"), nullptr); // "b" is now the least recently used
    // The third insert evicts b rather than a, because the find above made a recent again.
    cache.insert("c", QImage(10, 10, QImage::Format_RGB32), 100);
    EXPECT_EQ(cache.size(), 2);
    EXPECT_EQ(cache.find("b"), nullptr);
    EXPECT_NE(cache.find("a"), nullptr);
    // An image stored for size 100 still serves a request for 120 but not one for 130; an evicted
    // key serves nothing.
    EXPECT_TRUE(cache.holdsFor("a", 120));
    EXPECT_FALSE(cache.holdsFor("a", 130));
    EXPECT_FALSE(cache.holdsFor("b", 10));
}

TEST(CullAndOpenLayout, RoundTripsAndSkipsDamagedValues) {
    QTemporaryDir dir;
    QSettings store(dir.filePath("s.ini"), QSettings::IniFormat);
    // An untouched store yields no width.
    EXPECT_FALSE(readCullAndOpenLayout(store).width.has_value());
    CullAndOpenLayout layout;
    layout.x = -20; // a window on a screen left of the main one
    layout.width = 900;
    layout.maximized = 1;
    layout.sorting = 3;
    writeCullAndOpenLayout(store, layout);
    // A non-numeric value under the grid height key, written after the layout, must read back as
    // absent without spoiling the other fields.
    store.setValue("OpenDialog_GridHeight", "tall");
    const CullAndOpenLayout back = readCullAndOpenLayout(store);
    EXPECT_EQ(back.x, -20);
    EXPECT_EQ(back.width, 900);
    EXPECT_EQ(back.maximized, 1);
    EXPECT_EQ(back.sorting, 3);
    // y was never set, so it stays absent through the round trip.
    EXPECT_FALSE(back.y.has_value());
    EXPECT_FALSE(back.gridHeight.has_value());
}

TEST(CullAndOpenLayout, ThumbnailAndMarkerSizesFollowThePanel) {
    // Each expected side equals five sevenths of the panel rounded to the nearest integer: 190 × 5
    // / 7 ≈ 135.7 gives 136, 350 gives 250 and 7 gives 5.
    const std::pair<int, int> sides[] = { { 190, 136 }, { 350, 250 }, { 7, 5 } };
    for (const auto& [panel, side] : sides)
        EXPECT_EQ(thumbnailSideForPanel(panel), side) << panel;
    EXPECT_EQ(openMarkerSize(150), 20);
    EXPECT_EQ(openMarkerSize(400), 40);
}

TEST(CullAndOpenLayout, AWindowLeftOnAMissingScreenIsNotPlacedThere) {
    // Two screens side by side spanning x from 0 to 3200; the second is 1024 high.
    const QList<QRect> screens = { QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024) };
    const std::pair<QRect, bool> cases[] = {
        { QRect(100, 100, 800, 600), true },
        { QRect(2500, 300, 800, 600), true }, // on the second screen
        { QRect(-700, 50, 800, 600), true }, // partly off the left edge, title bar reachable
        { QRect(3300, 100, 800, 600), false }, // right of every screen
        { QRect(100, -500, 800, 600), false }, // title bar above the top
    };
    for (const auto& [window, reachable] : cases)
        EXPECT_EQ(reachableOnScreens(window, screens), reachable)
            << window.x() << "," << window.y();
    // With no screens, no window is reachable.
    EXPECT_FALSE(reachableOnScreens(QRect(100, 100, 800, 600), {}));
}

TEST(Places, DeviceNamesAreReadable) {
    // Percent escapes and underscores become spaces, and gphoto2 names keep only the host before
    // the comma. A plain name is unchanged.
    EXPECT_EQ(deviceCaption("mtp:host=Acme_Phone_X%20Pro_123"), "Acme Phone X Pro 123");
    EXPECT_EQ(deviceCaption("gphoto2:host=Cam,port=usb"), "Cam");
    EXPECT_EQ(deviceCaption("SDCARD"), "SDCARD");
    const std::vector<Place> places = standardPlaces();
    ASSERT_FALSE(places.empty());
    // The home folder is the first standard place.
    EXPECT_EQ(places.front().path, QDir::homePath());
}

TEST(OpenMarkedFiles, DeviceItemsAreCopiedFirstAndFailuresSkipped) {
    QTemporaryDir dir;
    // Files under this path are handled as device items, which the checks on copies into `temp`
    // below confirm.
    const QString device = dir.filePath("WPD:Phone");
    QDir().mkpath(device + "/100");
    QDir().mkpath(device + "/101");
    touch(device + "/100/p1.jpg", 5);
    touch(device + "/101/p1.jpg", 7); // same name, other folder
    const QString local = dir.filePath("local.jpg");
    touch(local);
    const QString temp = dir.filePath("tmp");
    QStringList opened, unable;
    // The first callback opens a path and returns whether to go on; the second is told of each
    // file that could not be opened.
    const OpenMarkedCallbacks callbacks {
        [&](const QString& p) {
            opened << p;
            return true;
        },
        [&](const QString& p) { unable << p; },
    };
    const QStringList marked
        = { device + "/100/p1.jpg", device + "/gone.jpg", device + "/101/p1.jpg", local };
    // Three files are opened: the two device copies and the local file. gone.jpg does not exist,
    // so it is reported once and skipped.
    EXPECT_EQ(openMarkedFiles(marked, temp, callbacks), 3);
    EXPECT_EQ(unable, QStringList({ device + "/gone.jpg" }));
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened[2], local);
    for (int i = 0; i < 2; ++i) {
        // Device files are opened from copies under `temp` that keep their own name.
        EXPECT_TRUE(opened[i].startsWith(temp + "/")) << opened[i].toStdString();
        EXPECT_EQ(QFileInfo(opened[i]).fileName(), "p1.jpg");
    }
    // Neither copy replaced the other.
    EXPECT_EQ(QFileInfo(opened[0]).size(), 5);
    EXPECT_EQ(QFileInfo(opened[1]).size(), 7);
    // Each copy gets its own subfolder of `temp`, two in all, which lets the equal names coexist;
    // the failed file leaves no subfolder.
    EXPECT_EQ(
        QDir(temp).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2); // none for the failure
}

TEST(OpenMarkedFiles, AbortStopsTheFileLoop) {
    QStringList opened;
    const OpenMarkedCallbacks callbacks {
        [&](const QString& p) {
            opened << p;
            // Returning false for /b.jpg ends the loop, so /c.jpg is never offered.
            return p != "/b.jpg";
        },
        [](const QString&) {},
    };
    openMarkedFiles({ "/a.jpg", "/b.jpg", "/c.jpg" }, "/tmp", callbacks);
    EXPECT_EQ(opened, QStringList({ "/a.jpg", "/b.jpg" }));
}
