/*
 * Builds the New Image dialog's template tables per category, formats their captions, computes
 * each template's icon outline and checks a size against the engine's Plane limits. Every table is
 * rebuilt on each call; width and height are in the template's unit, pixels unless stated, and dpi
 * is 72 unless stated.
 */
#include "dialogs/SizeTemplates.h"

#include "imaging/Plane.h"

#include <algorithm>
#include <cmath>

namespace vst::dialogs {

namespace {

using U = SizeUnit;

// Pixel sizes at the default 72 dpi.
std::vector<SizeTemplate> social() {
    return { { "FB Page Cover", 1640, 664 }, { "FB Event Image", 1920, 1080 },
        { "FB Group Header", 1640, 856 }, { "Instagram", 1080, 1080 },
        { "Insta Story", 1080, 1920 }, { "Insta Portrait", 1080, 1350 },
        { "YouTube Thumbnail", 1280, 720 }, { "YouTube Profile", 800, 800 },
        { "YouTube Cover", 2560, 1440 }, { "Twitter Profile", 400, 400 },
        { "Twitter Header", 1500, 500 } };
}

// Paper sizes in portrait at 300 dpi; Business Card is given landscape.
std::vector<SizeTemplate> print() {
    return { { "A3", 297, 420, 300, U::Millimeters }, { "A4", 210, 297, 300, U::Millimeters },
        { "A5", 148, 210, 300, U::Millimeters }, { "B3", 353, 500, 300, U::Millimeters },
        { "B4", 250, 353, 300, U::Millimeters }, { "B5", 176, 250, 300, U::Millimeters },
        { "Letter", 8.5, 11, 300, U::Inches }, { "Ledger", 11, 17, 300, U::Inches },
        { "Business Card", 3.5, 2, 300, U::Inches } };
}

std::vector<SizeTemplate> photo() {
    // Unnamed entries show only their size, so their caption starts with a blank.
    return { { "Wallet", 2, 3, 300, U::Inches }, { "Enprint", 3.5, 5, 300, U::Inches },
        { "", 5, 7, 300, U::Inches }, { "", 8, 12, 300, U::Inches }, { "", 12, 18, 300, U::Inches },
        { "", 16, 24, 300, U::Inches }, { "", 20, 30, 300, U::Inches },
        { "", 24, 36, 300, U::Inches } };
}

std::vector<SizeTemplate> screen() {
    return { { "VGA", 640, 480 }, { "XGA", 1024, 768 }, { "HD", 1280, 720 }, { "", 1366, 768 },
        { "", 1600, 900 }, { "Full HD", 1920, 1080 }, { "2K", 2048, 1080 }, { "UHD", 3840, 2160 },
        { "4K", 4096, 2160 } };
}

std::vector<SizeTemplate> mobile() {
    // The first is 900 high, not 960: kept as the table has always had it.
    return { { "iPhone 4", 640, 900, 326 }, { "iPhone 5", 640, 1136, 326 },
        { "iPhone 6 7 8", 750, 1334, 326 }, { "iPhone 6+ 7+ 8+", 1080, 1920, 401 },
        { "iPhone X", 1125, 2436, 458 }, { "Samsung A5", 720, 1280 }, { "Samsung S5", 1080, 1920 },
        { "Samsung S6", 1440, 2560 }, { "Samsung S8+", 1440, 2560 }, { "Google Pixel", 1080, 1920 },
        { "iPad Mini 4", 1536, 2048 }, { "iPad Air 2", 1536, 2048 },
        { "iPad Pro 9.7''", 1536, 2048 }, { "iPad Pro 10.5''", 1668, 2224 },
        { "iPad Pro 12.9''", 2048, 2732 } };
}

std::vector<SizeTemplate> ads() {
    return { { "Small Square", 200, 200 }, { "Square", 250, 250 }, { "Medium Rect", 300, 250 },
        { "Large Rect", 336, 280 }, { "Mobile Leaderboard", 320, 50 }, { "Large Mobile", 320, 100 },
        { "Banner", 468, 60 }, { "Leaderboard", 728, 90 }, { "Large Leaderboard", 970, 90 },
        { "Billboard", 970, 250 }, { "Vertical Rect", 240, 400 }, { "Skyscraper", 120, 600 },
        { "Half Page", 300, 600 }, { "Portrait", 300, 1050 } };
}

std::vector<SizeTemplate> powersOfTwo() {
    std::vector<SizeTemplate> out;
    // Sides 16, 32, and so on up to 4096: nine square templates.
    for (int side = 16; side <= 4096; side *= 2)
        out.push_back({ "", double(side), double(side) });
    return out;
}

} // namespace

const QStringList& sizeTemplateCategories() {
    // The order matches the indices of the switch in sizeTemplates.
    static const QStringList names { "Social", "Print", "Photo", "Screen", "Mobile", "Ads", "2n" };
    return names;
}

std::vector<SizeTemplate> sizeTemplates(int index) {
    switch (index) {
    case 0:
        return social();
    case 1:
        return print();
    case 2:
        return photo();
    case 3:
        return screen();
    case 4:
        return mobile();
    case 5:
        return ads();
    case 6:
        return powersOfTwo();
    default:
        // Any other index, negative included, yields an empty list.
        return {};
    }
}

QString shortestNumber(double value) {
    // The 'g' format with 15 significant digits drops trailing zeros and stays below the digits
    // where binary rounding shows: 8.5 gives 8.5, 297 gives 297.
    return QString::number(value, 'g', 15);
}

QString templateCaption(const SizeTemplate& t, const QString& unitName) {
    // Example: A4 with unitName "mm" reads "A4 210 x 297 mm".
    return t.name + " " + shortestNumber(t.width) + " x " + shortestNumber(t.height) + " "
        + unitName;
}

QRectF templateIconRect(int s, double width, double height) {
    // Example: s = 40 gives margin 4; a 1600 x 900 template maps to 32 x 18, so the corners are
    // (4, 11) and (36, 29).
    const double m = std::nearbyint(s / 10.0);
    // The longer side spans the icon less both margins, so the outline keeps the template's
    // proportions.
    const double k = (s - 2 * m) / std::max(width, height);
    const double half = s / 2.0;
    const QPointF topLeft(
        std::nearbyint(half - width * k / 2), std::nearbyint(half - height * k / 2));
    const QPointF bottomRight(
        std::nearbyint(half + width * k / 2), std::nearbyint(half + height * k / 2));
    return QRectF(topLeft, bottomRight);
}

bool sizeWithinEngineLimit(long long width, long long height) {
    // Zero or negative sides fail; each side and the area must also stay within the Plane limits.
    return width > 0 && height > 0 && width <= ie::Plane::kMaxSide && height <= ie::Plane::kMaxSide
        && width * height <= ie::Plane::kMaxPixels;
}

} // namespace vst::dialogs
