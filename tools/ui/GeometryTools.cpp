/*
 * Builds the option cards of the crop, warp/perspective, horizon and measure tools, and puts the
 * matching interaction on the active variant's image view. buildCard records the cards' parent
 * widget, and control() later finds widgets by object name under that parent, so lookups return
 * null until a card has been built. configure installs an interaction only when the view lacks one
 * of the right kind and wires its callbacks (onChanged, onApply, onDone) back into this class,
 * which then runs the document operation and calls refresh. Card widgets stay tied to fields
 * through m_bindings' translators and fillers. Whenever the code itself changes a widget, it saves
 * m_ctx.SkipChangeEvent with std::exchange, sets it, and restores it afterwards, so handlers can
 * ignore changes the program made.
 */
#include "tools/ui/GeometryTools.h"

#include "app/Translation.h"
#include "document/Document.h"
#include "layers/ImageLayer.h"
#include "project/ui/EditorTabs.h"
#include "project/ui/TabImageView.h"
#include "project/ui/VariantView.h"
#include "tools/NumericEdit.h"
#include "tools/geometry/CropCommands.h"
#include "view/CropInteraction.h"
#include "view/MeasureInteraction.h"
#include "view/Ruler.h"
#include "view/TransformInteraction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vst::tools {

using app::Translate;

namespace {

// The combo index is cast straight to CropAspect and compared with int(CropAspect::Custom), so
// this order must follow that enum's order.
const QStringList kAspects { "Free", "Custom", "Original", "1 X 1", "4 X 3", "3 X 2", "16 X 9",
    "3 X 4", "2 X 3", "9 X 16" };

// Converts a Qt point to the processing library's double point; used for the four perspective-crop
// corners.
ie::proc::PointD pointD(QPointF p) {
    return { p.x(), p.y() };
}

} // namespace

GeometryTools::GeometryTools(
    QObject* parent, ToolContext& context, CardHost& host, CardBindings& bindings)
    : QObject(parent)
    , m_ctx(context)
    , m_host(host)
    , m_bindings(bindings) {
    // The horizon timer is single-shot at 1000 ms and is started from the angle measure's onDone.
    // Because QTimer::start restarts a running timer, drawing another line within that second
    // pushes the rotation back.
    TimerHorizonTool.setSingleShot(true);
    TimerHorizonTool.setInterval(1000);
    connect(&TimerHorizonTool, &QTimer::timeout, this, [this] { TimerHorizonToolTimer(); });
}

// findChild searches every descendant of m_cards, so a widget built on any card under that parent
// is found. The result is null before buildCard has run or when no widget has that name, and
// callers test for that.
QWidget* GeometryTools::control(const char* name) const {
    return m_cards ? m_cards->findChild<QWidget*>(QString::fromUtf8(name)) : nullptr;
}

// Keeps the card's parent as the search root for control(). Returns false for any tool this class
// does not build.
bool GeometryTools::buildCard(Tool tool, QWidget* card) {
    m_cards = card->parentWidget();
    switch (tool) {
    case Tool::CropArea:
        buildCropCard(card);
        return true;
    case Tool::WarpArea:
        buildWarpCard(card);
        return true;
    case Tool::Horizon:
        buildHorizonCard(card);
        return true;
    case Tool::Measure:
        buildMeasureCard(card);
        return true;
    default:
        return false;
    }
}

// The field is captured by reference, so it must outlive the box. Translators set the text and the
// accessible name, and fillers copy the field into the box. While SkipChangeEvent is set, a toggle
// changes neither the field nor calls onClick.
QCheckBox* GeometryTools::checkBox(CardBuilder& b, QWidget* card, const char* name,
    const char* text, bool& field, std::function<void()> onClick) {
    auto* box = new QCheckBox(card);
    box->setObjectName(name);
    m_bindings.translators.push_back([box, english = QString(text)] {
        box->setText(Translate(english));
        box->setAccessibleName(box->text());
    });
    m_bindings.fillers.push_back([box, &field] { box->setChecked(field); });
    b.wide(box);
    connect(box, &QCheckBox::toggled, this, [this, &field, onClick](bool on) {
        if (m_ctx.SkipChangeEvent) return;
        field = on;
        onClick();
    });
    return box;
}

// ---- Crop ----

void GeometryTools::buildCropCard(QWidget* card) {
    CardBuilder b(card, m_host, m_bindings);
    b.list("cmbCropType", "Type:", { "Rectangle", "Perspective" }, m_cropType, true,
        [this] { cmbCropTypeChange(); });
    cmbCropAspect = b.list("cmbCropAspect", "Aspect Ratio", kAspects, m_cropAspect, true);
    // A pick from the list (its close-up) is told apart from the program's own changes.
    disconnect(cmbCropAspect, &QComboBox::currentIndexChanged, nullptr, nullptr);
    connect(cmbCropAspect, &QComboBox::activated, this, [this](int i) { cmbCropAspectCloseUp(i); });
    auto* row = new QWidget(card);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    edCropAspectW = new QLineEdit(row);
    edCropAspectW->setObjectName("edCropAspectW");
    edCropAspectH = new QLineEdit(row);
    edCropAspectH->setObjectName("edCropAspectH");
    auto* x = new QLabel("X", row);
    x->setObjectName("lblCropX");
    layout->addWidget(edCropAspectW);
    layout->addWidget(x);
    layout->addWidget(edCropAspectH);
    m_bindings.translators.push_back([this] {
        edCropAspectW->setAccessibleName(Translate("Aspect width"));
        edCropAspectH->setAccessibleName(Translate("Aspect height"));
    });
    b.wide(row);
    // cmbCropAspectChange writes these edits while SkipChangeEvent is set, so its own setText
    // calls do not re-enter it. Typing by the user does.
    for (QLineEdit* e : { edCropAspectW, edCropAspectH })
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (!m_ctx.SkipChangeEvent) cmbCropAspectChange();
        });
    // Both buttons start disabled; cropButtons enables them once the crop interaction has a frame.
    b.button("btnOK_Crop", "OK", [this] { btnOK_CropClick(); })->setEnabled(false);
    b.button("btnCancel_Crop", "Cancel", [this] { btnCancel_CropClick(); })->setEnabled(false);
}

// The view is queried on each call, so the result follows the active tab. It is null when there is
// no active view or when its interaction is of another kind.
ie::CropInteraction* GeometryTools::crop() const {
    project::VariantView* v = m_ctx.tabs.ActiveImageEnView();
    return v ? dynamic_cast<ie::CropInteraction*>(v->imageView()->interaction()) : nullptr;
}

void GeometryTools::cropButtons() {
    const bool frame = crop() && crop()->hasFrame();
    for (const char* name : { "btnOK_Crop", "btnCancel_Crop" })
        if (QWidget* w = control(name)) w->setEnabled(frame);
}

// The type index is cast to the interaction's mode. Perspective (1) resets the aspect to Free (0)
// under the skip flag and disables the aspect combo together with any label whose buddy it is. It
// then recomputes the edits and the ratio lock.
void GeometryTools::cmbCropTypeChange() {
    ie::CropInteraction* c = crop();
    if (c) c->setMode(ie::CropInteraction::Mode(m_cropType));
    const bool skip = std::exchange(m_ctx.SkipChangeEvent, true);
    if (m_cropType == 1) {
        m_cropAspect = 0;
        cmbCropAspect->setCurrentIndex(0);
    }
    m_ctx.SkipChangeEvent = skip;
    cmbCropAspect->setEnabled(m_cropType == 0);
    for (QLabel* l : m_cards->findChildren<QLabel*>())
        if (l->buddy() == cmbCropAspect) l->setEnabled(m_cropType == 0);
    cmbCropAspectChange();
}

// Only listed picks after Custom ask for a refit. For example, "4 X 3" at index 4 fits a new
// frame, while Free and Custom keep the frame already drawn.
void GeometryTools::cmbCropAspectCloseUp(int index) {
    m_cropAspect = index;
    NeedToFitCrop = index > int(CropAspect::Custom);
    cmbCropAspectChange();
}

// The size comes from the current image layer's bitmap, or from the canvas when the current layer
// is not an image.
void GeometryTools::cmbCropAspectChange() {
    ie::CropInteraction* c = crop();
    project::VariantView* v = m_ctx.tabs.ActiveImageEnView();
    if (!c || !v) return;
    // The fit request is consumed here, so a refit happens at most once per pick.
    const bool fit = std::exchange(NeedToFitCrop, false);
    // Set before the setText calls below so that the edits' textChanged handlers do not call back
    // into this method.
    const bool skip = std::exchange(m_ctx.SkipChangeEvent, true);
    const auto* layer = dynamic_cast<const ie::ImageLayer*>(v->document().layers().current());
    const int bw = layer ? layer->bitmap.width() : v->document().layers().canvasWidth();
    const int bh = layer ? layer->bitmap.height() : v->document().layers().canvasHeight();
    const CropAspect aspect = CropAspect(m_cropAspect);
    if (aspect == CropAspect::Free) {
        edCropAspectW->clear();
        edCropAspectH->clear();
    } else if (const auto numbers = aspectNumbers(aspect, bw, bh)) {
        edCropAspectW->setText(QString::number(numbers->first));
        edCropAspectH->setText(QString::number(numbers->second));
    }
    // The edits and the "X" label are editable only for a Rectangle crop with the Custom aspect.
    const bool rect = m_cropType == 0, custom = rect && aspect == CropAspect::Custom;
    for (QWidget* w :
        std::initializer_list<QWidget*> { edCropAspectW, edCropAspectH, control("lblCropX") })
        w->setEnabled(custom);
    // The lock is cleared first and set again only when both edits hold whole numbers from 1 to
    // 100000. With Free, the cleared edits leave the frame unlocked.
    c->setLockAspectRatio(-1);
    const NumericCheck w = ValueIsValid(edCropAspectW->text(), 1, 100000);
    const NumericCheck h = ValueIsValid(edCropAspectH->text(), 1, 100000);
    if (w.value && h.value) {
        if (fit) {
            const CropFrame f = fitCropFrame(bw, bh, *w.value, *h.value);
            // The frame's last pixel on the bitmap's far edge means up to that edge.
            c->setFrame(QRectF(QPointF(f.x0, f.y0),
                QPointF(f.x1 == bw - 1 ? bw : f.x1, f.y1 == bh - 1 ? bh : f.y1)));
        }
        // Width over height as a double; for example, 3 and 2 lock the ratio at 1.5.
        c->setLockAspectRatio(double(*w.value) / *h.value);
    }
    v->imageView()->viewport()->update();
    cropButtons();
    m_ctx.SkipChangeEvent = skip;
}

// Sets both choices and their combos without firing handlers, then applies them through
// cmbCropTypeChange, which also runs the aspect update. It does not set NeedToFitCrop.
void GeometryTools::chooseCrop(int type, int aspect) {
    const bool skip = std::exchange(m_ctx.SkipChangeEvent, true);
    m_cropType = type;
    m_cropAspect = aspect;
    if (auto* t = qobject_cast<QComboBox*>(control("cmbCropType"))) t->setCurrentIndex(type);
    cmbCropAspect->setCurrentIndex(aspect);
    m_ctx.SkipChangeEvent = skip;
    cmbCropTypeChange();
}

// Without a crop interaction only the buttons are updated. When crop() is non-null, an active view
// exists, so the two view calls have a target.
void GeometryTools::setCropFrame(const QRectF& frame, const QString& hint) {
    if (ie::CropInteraction* c = crop()) {
        c->setFrame(frame);
        m_ctx.tabs.ActiveImageEnView()->imageView()->setToolTip(hint);
        m_ctx.tabs.ActiveImageEnView()->imageView()->viewport()->update();
    }
    cropButtons();
}

// The frame reaches applyCrop through the onApply callback that configure installs.
void GeometryTools::btnOK_CropClick() {
    project::VariantView* v = m_ctx.tabs.ActiveImageEnView();
    if (ie::CropInteraction* c = crop()) c->apply(*v->imageView());
    cropButtons();
}

void GeometryTools::btnCancel_CropClick() {
    project::VariantView* v = m_ctx.tabs.ActiveImageEnView();
    if (ie::CropInteraction* c = crop()) c->cancel(*v->imageView());
    cropButtons();
}

// A perspective crop takes the first four polygon points in order. A rectangle crop asks the
// interaction for its frame in pixels instead. A thrown error is shown translated when showError
// is set, and refresh with refitting runs either way.
void GeometryTools::applyCrop(const QPolygonF& frame) {
    project::VariantView* v = m_ctx.tabs.ActiveImageEnView();
    if (!v) return;
    try {
        if (m_cropType == 1) {
            std::array<ie::proc::PointD, 4> corners;
            for (int i = 0; i < 4; ++i)
                corners[std::size_t(i)] = pointD(frame[i]);
            perspectiveCropVariant(v->document(), corners, Translate("Crop"));
        } else {
            const QRect r = crop()->frameRect(*v->imageView());
            cropVariant(v->document(), { r.x(), r.y(), r.width(), r.height() }, Translate("Crop"));
        }
    } catch (const std::exception& e) {
        if (m_ctx.showError) m_ctx.showError(Translate(QString::fromUtf8(e.what())));
    }
    refresh(*v, true);
}

// ---- Warp / perspective ----

void GeometryTools::buildWarpCard(QWidget* card) {
    // The warp buttons stay disabled until the transform's onChanged finds grips moved.
    CardBuilder b(card, m_host, m_bindings);
    b.list("cmbWarpType", "Type:", { "Warp", "Perspective" }, m_warpType, true,
        [this] { cmbWarpTypeChange(); });
    b.list("cmbGripCount", "Grip Count:", { "4", "8", "12" }, m_gripIndex, false,
        [this] { cmbGripCountChange(); });
    b.button("btnOK_Warp", "OK", [this] { btnOK_WarpClick(); })->setEnabled(false);
    b.button("btnCancel_Warp", "Cancel", [this] { btnCancel_WarpClick(); })->setEnabled(false);
}

ie::TransformInteraction* GeometryTools::transform() const {
    project::VariantView* v = m_ctx.tabs.ActiveImageEnView();
    return v ? dynamic_cast<ie::TransformInteraction*>(v->imageView()->interaction()) : nullptr;
}

// Same pattern as chooseCrop: update the field and combo under the skip flag, then apply through
// the change handler.
void GeometryTools::setWarpType(int type) {
    const bool skip = std::exchange(m_ctx.SkipChangeEvent, true);
    m_warpType = type;
    if (auto* c = qobject_cast<QComboBox*>(control("cmbWarpType"))) c->setCurrentIndex(type);
    m_ctx.SkipChangeEvent = skip;
    cmbWarpTypeChange();
}

// Warp uses the stored grip count. Perspective fixes four grips and disables the grip-count combo.
void GeometryTools::cmbWarpTypeChange() {
    project::VariantView* v = m_ctx.tabs.ActiveImageEnView();
    ie::TransformInteraction* t = transform();
    const bool warp = m_warpType == 0;
    if (v)
        v->imageView()->setToolTip(warp
                ? Translate("Select an area, then warp the image by dragging the points. Press "
                            "ENTER to apply or ESC to cancel.")
                : Translate("Select an area, then tint the image by dragging the points. Press "
                            "ENTER to apply or ESC to cancel."));
    if (t) t->setGripCount(warp ? m_ctx.fields.fCurrentWarpToolGripCount : 4);
    for (const char* name : { "cmbGripCount" })
        if (QWidget* w = control(name)) w->setEnabled(warp);
    if (v) v->imageView()->viewport()->update();
}

// The index is clamped to 0..2 and mapped to 4, 8 or 12; for example, index 1 gives 8. The count
// the interaction actually kept is stored for later warps.
void GeometryTools::cmbGripCountChange() {
    const int counts[] = { 4, 8, 12 };
    ie::TransformInteraction* t = transform();
    if (!t) return;
    t->setGripCount(counts[std::clamp(m_gripIndex, 0, 2)]);
    m_ctx.fields.fCurrentWarpToolGripCount = t->gripCount();
    m_ctx.tabs.ActiveImageEnView()->imageView()->viewport()->update();
}

void GeometryTools::setWarpArea(const QRectF& area, const QString& hint) {
    if (ie::TransformInteraction* t = transform()) {
        t->setArea(area);
        m_ctx.tabs.ActiveImageEnView()->imageView()->setToolTip(hint);
        m_ctx.tabs.ActiveImageEnView()->imageView()->viewport()->update();
    }
}

void GeometryTools::btnOK_WarpClick() {
    if (ie::TransformInteraction* t = transform())
        t->apply(*m_ctx.tabs.ActiveImageEnView()->imageView());
}

void GeometryTools::btnCancel_WarpClick() {
    if (ie::TransformInteraction* t = transform())
        t->cancel(*m_ctx.tabs.ActiveImageEnView()->imageView());
}

// Grid and area come in canvas coordinates. Each point has the layer offset removed and is scaled
// by bitmap size over layer size; max(1.0, …) prevents division by zero. Example: a layer at x=100
// drawn 500 wide from a 1000-pixel bitmap gives sx=2, so canvas x=350 becomes (350-100)*2=500.
// Layers that are not images are ignored.
void GeometryTools::applyWarp(const QRectF& area, int side, const std::vector<QPointF>& grid) {
    project::VariantView* v = m_ctx.tabs.ActiveImageEnView();
    if (!v) return;
    const ie::Layer* layer = v->document().layers().current();
    const auto* image = dynamic_cast<const ie::ImageLayer*>(layer);
    if (!image) return;
    // Canvas pixels to the layer's bitmap pixels.
    const double sx = image->bitmap.width() / std::max(1.0, image->width);
    const double sy = image->bitmap.height() / std::max(1.0, image->height);
    const auto toBitmap = [&](QPointF p) {
        return ie::proc::PointD { (p.x() - image->x) * sx, (p.y() - image->y) * sy };
    };
    std::vector<ie::proc::PointD> moved;
    for (const QPointF& p : grid)
        moved.push_back(toBitmap(p));
    const ie::proc::PointD a = toBitmap(area.topLeft()), b = toBitmap(area.bottomRight());
    // The area's corners are rounded to whole pixels to give the warp rectangle's position and
    // size.
    const ie::Rect r { int(std::nearbyint(a.x)), int(std::nearbyint(a.y)),
        int(std::nearbyint(b.x - a.x)), int(std::nearbyint(b.y - a.y)) };
    try {
        warpCurrentLayer(v->document(), r, side, side, moved, Translate("Warp / Perspective"));
    } catch (const std::exception& e) {
        if (m_ctx.showError) m_ctx.showError(Translate(QString::fromUtf8(e.what())));
    }
    // Redraws without refitting the view.
    refresh(*v, false);
}

// ---- Horizon ----

void GeometryTools::buildHorizonCard(QWidget* card) {
    // These widgets are bound directly to the option fields, so the choices live in m_ctx.fields.
    // Both check boxes share one handler, because together they decide which controls are enabled.
    app::OptionFields& f = m_ctx.fields;
    CardBuilder b(card, m_host, m_bindings);
    b.list("cmbHorizonTool", "Type:", { "Horizontal", "Vertical" }, f.fCurrentHorizonType, true,
        [this] { cmbHorizonToolChange(); });
    checkBox(b, card, "chHorizonAutomaticallyCrop", "Automatically crop after rotation",
        f.fCurrentHorizonAutoCrop, [this] { chHorizonAutomaticallyCropClick(); });
    checkBox(b, card, "chHorizonFill", "Fill", f.fCurrentHorizonFill,
        [this] { chHorizonAutomaticallyCropClick(); });
    b.color("IEColorButtonHorizon", "Color:", f.fCurrentHorizonFillColor);
}

void GeometryTools::cmbHorizonToolChange() {
    // The type is read when the timer fires; nothing else depends on it.
}

// Fill is enabled only while auto-crop is off, and the colour only when auto-crop is off and Fill
// is on.
void GeometryTools::chHorizonAutomaticallyCropClick() {
    const app::OptionFields& f = m_ctx.fields;
    if (QWidget* fill = control("chHorizonFill")) fill->setEnabled(!f.fCurrentHorizonAutoCrop);
    if (QWidget* colour = control("IEColorButtonHorizon"))
        colour->setEnabled(!f.fCurrentHorizonAutoCrop && f.fCurrentHorizonFill);
}

// Runs one second after an angle line is finished, using the angle stored by onDone.
void GeometryTools::TimerHorizonToolTimer() {
    TimerHorizonTool.stop();
    project::VariantView* v = m_ctx.tabs.ActiveImageEnView();
    if (!v) return;
    // The line belonged to the picture before the turn.
    if (ie::MeasureInteraction* line = measure()) line->clear(*v->imageView());
    const app::OptionFields& f = m_ctx.fields;
    // For the Vertical type the stored angle itself is shifted by 90 degrees; for example, 88
    // becomes -2 before horizonRotation.
    if (f.fCurrentHorizonType == 1) fLastMeasureValue -= 90;
    const double degrees = horizonRotation(fLastMeasureValue, false);
    const app::TColor c = f.fCurrentHorizonFillColor;
    // The colour is unpacked with red in the low byte, green in the next and blue in the third,
    // and alpha is forced to 255; 0x0000FF gives pure red. With Fill off no fill is passed.
    const std::optional<ie::Rgba> fill = f.fCurrentHorizonFill
        ? std::optional(ie::Rgba { std::uint8_t(c & 0xFF), std::uint8_t((c >> 8) & 0xFF),
            std::uint8_t((c >> 16) & 0xFF), 255 })
        : std::nullopt;
    try {
        rotateVariant(v->document(), degrees, f.fCurrentHorizonAutoCrop, fill, Translate("Rotate"));
    } catch (const std::exception& e) {
        if (m_ctx.showError) m_ctx.showError(Translate(QString::fromUtf8(e.what())));
    }
    // Refits the view, since the rotation goes through rotateVariant on the whole variant.
    refresh(*v, true);
}

// ---- Measure ----

void GeometryTools::buildMeasureCard(QWidget* card) {
    CardBuilder b(card, m_host, m_bindings);
    b.list("cmbMeasureType", "Type:", { "Length", "Area", "Circle" }, m_ctx.fields.fCurrentMeasure,
        true, [this] { cmbMeasureTypeChange(); });
    b.list("cmbMeasureUnits", "Units:", { "Pixels", "Inches", "Centimeters", "Millimeters" },
        m_measureUnit, true, [this] { cmbMeasureUnitsChange(); });
    // The value label starts empty; the measure's onDone fills it.
    b.note("lblMeasureValue", "");
}

ie::MeasureInteraction* GeometryTools::measure() const {
    project::VariantView* v = m_ctx.tabs.ActiveImageEnView();
    return v ? dynamic_cast<ie::MeasureInteraction*>(v->imageView()->interaction()) : nullptr;
}

void GeometryTools::cmbMeasureTypeChange() {
    // configure() puts the interaction of the chosen kind on the view.
}

// Passes the units combo index (0..3) to the current measure interaction, if there is one.
void GeometryTools::cmbMeasureUnitsChange() {
    if (ie::MeasureInteraction* m = measure()) m->setUnit(m_measureUnit);
}

// ---- Shared ----

bool GeometryTools::configure(Tool tool, project::VariantView& variant) {
    // An existing interaction of the right kind is reused, so its frame or grips survive a switch
    // back to the tool. Callbacks capture this and look the interaction up again when they run.
    ie::ImageView* view = variant.imageView();
    switch (tool) {
    case Tool::CropArea: {
        if (!crop()) {
            auto c = std::make_unique<ie::CropInteraction>();
            c->onChanged = [this] { cropButtons(); };
            c->onApply = [this](const QPolygonF& frame) { applyCrop(frame); };
            view->setInteraction(std::move(c));
        }
        view->setToolTip(Translate("Select crop area and press ENTER to apply, or ESC to cancel"));
        const bool skip = std::exchange(m_ctx.SkipChangeEvent, true);
        // The combo shows the mode of the interaction on the view, which may be a reused one, and
        // is set under the skip flag before the type handler applies it.
        m_cropType = int(crop()->mode());
        if (auto* t = qobject_cast<QComboBox*>(control("cmbCropType")))
            t->setCurrentIndex(m_cropType);
        m_ctx.SkipChangeEvent = skip;
        cmbCropTypeChange();
        return true;
    }
    case Tool::WarpArea: {
        if (!transform()) {
            auto t = std::make_unique<ie::TransformInteraction>();
            // OK and Cancel are enabled only after the grips have been moved.
            t->onChanged = [this] {
                const bool moved = transform() && transform()->moved();
                for (const char* name : { "btnOK_Warp", "btnCancel_Warp" })
                    if (QWidget* w = control(name)) w->setEnabled(moved);
            };
            t->onApply = [this](const QRectF& area, int side, const std::vector<QPointF>& grid) {
                applyWarp(area, side, grid);
            };
            view->setInteraction(std::move(t));
        }
        cmbWarpTypeChange();
        return true;
    }
    case Tool::Horizon: {
        // The Horizon tool needs an Angle measure; a measure of another kind, such as one left by
        // the Measure tool, is replaced.
        if (!measure() || measure()->kind() != ie::MeasureKind::Angle) {
            auto m = std::make_unique<ie::MeasureInteraction>(ie::MeasureKind::Angle);
            m->onDone = [this] {
                // Records the finished angle, then starts the countdown to TimerHorizonToolTimer.
                if (ie::MeasureInteraction* i = measure()) fLastMeasureValue = i->lastValue();
                TimerHorizonTool.start();
            };
            view->setInteraction(std::move(m));
        }
        view->setToolTip(Translate("Draw a line along which the photo should be aligned."));
        chHorizonAutomaticallyCropClick();
        return true;
    }
    case Tool::Measure: {
        // The units start at the rulers' unit.
        if (!std::exchange(m_measureUnitSet, true)) {
            m_measureUnit = std::clamp(m_ctx.fields.fCurrentShowRulersUnits, 0, 3);
            const bool skip = std::exchange(m_ctx.SkipChangeEvent, true);
            if (auto* units = qobject_cast<QComboBox*>(control("cmbMeasureUnits")))
                units->setCurrentIndex(m_measureUnit);
            m_ctx.SkipChangeEvent = skip;
        }
        // The combo index, clamped to 0..2, is cast to MeasureKind, so a change of kind installs a
        // fresh interaction.
        const auto kind = ie::MeasureKind(std::clamp(m_ctx.fields.fCurrentMeasure, 0, 2));
        if (!measure() || measure()->kind() != kind) {
            auto m = std::make_unique<ie::MeasureInteraction>(kind);
            m->onDone = [this] {
                // Formats the finished value with the measure's kind and the unit currently
                // chosen.
                if (auto* label = qobject_cast<QLabel*>(control("lblMeasureValue")))
                    label->setText(
                        ie::measureLabel(measure()->kind(), measure()->lastValue(), m_measureUnit));
            };
            view->setInteraction(std::move(m));
        }
        // Applies the chosen unit to the interaction, whether it is new or reused.
        cmbMeasureUnitsChange();
        return true;
    }
    default:
        return false;
    }
}

// Repaints and, when fit is set, refits the view. Each main-window callback runs only if it was
// provided.
void GeometryTools::refresh(project::VariantView& view, bool fit) {
    view.imageView()->update();
    if (fit) view.imageView()->fit();
    if (m_ctx.UpdateHistoryList) m_ctx.UpdateHistoryList();
    if (m_ctx.UpdateButtonStatus) m_ctx.UpdateButtonStatus();
    if (m_ctx.UpdateStatusCaption) m_ctx.UpdateStatusCaption(false);
}

} // namespace vst::tools
