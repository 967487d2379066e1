// The New Image dialog's size templates, their captions and icons, and the engine's size limit.
#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

namespace vst::dialogs {

/// The measure units, in the order of the unit list: pixels, inches, centimetres, millimetres.
enum class SizeUnit : int { Pixels = 0, Inches = 1, Centimeters = 2, Millimeters = 3 };

/// One size template.
struct SizeTemplate {
    QString name; ///< may be empty
    double width = 0;
    double height = 0;
    int dpi = 72;
    SizeUnit unit = SizeUnit::Pixels;
};

/// The seven category names in English, in list order.
const QStringList& sizeTemplateCategories();

/// The templates of category `index` (0 to 6) in table order; none for another index.
std::vector<SizeTemplate> sizeTemplates(int index);

/// `value` in its shortest decimal form: 8.5, 297, 17.78.
QString shortestNumber(double value);

/// A template button's caption: name, blank, width " x " height, blank, the unit's name.
QString templateCaption(const SizeTemplate& t, const QString& unitName);

/// The outline of a template's proportions inside a square icon of side `s`, a margin of a
/// tenth of the side kept; corners rounded to whole pixels.
QRectF templateIconRect(int s, double width, double height);

/// True when the engine agrees to allocate an image of `width` x `height` pixels.
bool sizeWithinEngineLimit(long long width, long long height);

} // namespace vst::dialogs
