/*
 * Implements the reusable slider pop-ups that sit beside numeric edits. Each Display call binds
 * the pop-up to the caller's line edits, loads the sliders from the edits' text, then sizes,
 * places and shows the frame. Moving a slider writes its value back into the bound edit as text.
 * The shared m_skip flag is raised whenever sliders are set by code, so those changes never write
 * back. The size and angle pop-ups redraw a tip preview from a callback after each user change.
 */
#include "tools/ui/SliderPopups.h"

#include "app/Translation.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace vst::tools {

namespace {

// Side of the square preview label. Images are fitted within this side less 4 pixels, which leaves
// room for the label's 1-pixel border.
constexpr int kPreviewSize = 96;

QLabel* previewLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName("ievPreview");
    label->setFixedSize(kPreviewSize, kPreviewSize);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet("background: #202224; border: 1px solid #555;");
    return label;
}

// Without a callback nothing changes, and a null image clears the pixmap. A tip larger than 92
// pixels in either direction is scaled down with its aspect ratio kept, so 200x100 becomes 92x46.
// A smaller tip is shown at its own size, centred.
void showPreview(QLabel* label, const std::function<QImage()>& preview) {
    if (!preview) return;
    const QImage tip = preview();
    label->setPixmap(tip.isNull()
            ? QPixmap()
            : QPixmap::fromImage(tip.width() > kPreviewSize - 4 || tip.height() > kPreviewSize - 4
                    ? tip.scaled(kPreviewSize - 4, kPreviewSize - 4, Qt::KeepAspectRatio,
                        Qt::SmoothTransformation)
                    : tip));
}

// A missing edit, or text that is not an integer, gives 0, which the slider then clamps into its
// own range.
int textValue(const QLineEdit* edit) {
    return edit ? edit->text().toInt() : 0;
}

} // namespace

PopupForm::PopupForm(QWidget* parent)
    : QFrame(parent, Qt::Popup) {
    setFrameShape(QFrame::StyledPanel);
}

// adjustSize runs first so width() and height() hold the content's size before clamping. std::max
// keeps each upper bound at or above the left or top edge, so std::clamp's bounds stay ordered
// even when the frame is larger than the screen. If no screen contains the point, it is used as
// given.
void PopupForm::popUpAt(QPoint topLeft) {
    adjustSize();
    if (const QScreen* screen = QGuiApplication::screenAt(topLeft)) {
        const QRect room = screen->availableGeometry();
        topLeft.setX(
            std::clamp(topLeft.x(), room.left(), std::max(room.left(), room.right() - width())));
        topLeft.setY(
            std::clamp(topLeft.y(), room.top(), std::max(room.top(), room.bottom() - height())));
    }
    move(topLeft);
    show();
    raise();
}

void PopupForm::writeInto(QLineEdit* edit, int value) {
    if (edit) edit->setText(QString::number(value));
}

TFormTrackBar::TFormTrackBar(QWidget* parent)
    : PopupForm(parent) {
    setObjectName("FormTrackBar");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setObjectName("TrackBar1");
    TrackBar1->setTickPosition(QSlider::NoTicks);
    layout->addWidget(TrackBar1);
    // Only user moves reach the edit, because Display sets the value with m_skip raised.
    connect(TrackBar1, &QSlider::valueChanged, this, [this](int v) {
        if (!m_skip) writeInto(m_edit, v);
    });
}

// The range is set before the value so the edit's number is not clamped to the previous range. The
// frame opens below MostLeftControl and spans from its left edge to DropdownButton's right edge,
// with a minimum width of 80 pixels.
void TFormTrackBar::Display(QWidget* MostLeftControl, QWidget* DropdownButton, QLineEdit* Edit,
    int MinValue, int MaxValue) {
    m_edit = Edit;
    m_skip = true;
    TrackBar1->setRange(MinValue, MaxValue);
    TrackBar1->setValue(textValue(Edit));
    TrackBar1->setAccessibleName(MostLeftControl->accessibleName());
    m_skip = false;
    const QPoint left = MostLeftControl->mapToGlobal(QPoint(0, MostLeftControl->height()));
    const QPoint right = DropdownButton->mapToGlobal(QPoint(DropdownButton->width(), 0));
    setFixedWidth(std::max(80, right.x() - left.x()));
    popUpAt(left);
}

TFormToolSizeAdjustment::TFormToolSizeAdjustment(QWidget* parent, std::function<QImage()> preview)
    : PopupForm(parent)
    , m_preview(std::move(preview)) {
    setObjectName("FormToolSizeAdjustment");
    auto* grid = new QGridLayout(this);
    trkBrushWidth = new QSlider(Qt::Horizontal, this);
    trkBrushWidth->setObjectName("trkBrushWidth");
    trkBrushHeight = new QSlider(Qt::Vertical, this);
    trkBrushHeight->setObjectName("trkBrushHeight");
    // Both sliders run from 1 to 120, so an edit value outside that range shows clamped until the
    // slider is moved.
    for (QSlider* s : { trkBrushWidth, trkBrushHeight })
        s->setRange(1, 120);
    trkBrushWidth->setAccessibleName(vst::app::Translate("Width"));
    trkBrushHeight->setAccessibleName(vst::app::Translate("Height"));
    btnLink = new QToolButton(this);
    btnLink->setObjectName("btnLink");
    btnLink->setCheckable(true);
    btnLink->setChecked(true);
    btnLink->setText(QString::fromUtf8("\u26D3"));
    btnLink->setAccessibleName(vst::app::Translate("Link"));
    ievPreview = previewLabel(this);
    grid->addWidget(ievPreview, 0, 0);
    grid->addWidget(trkBrushHeight, 0, 1);
    grid->addWidget(trkBrushWidth, 1, 0);
    grid->addWidget(btnLink, 1, 1);
    // The two connections pass the sliders and edits in mirrored order, so sliderMoved always
    // treats the slider that moved as the first one.
    connect(trkBrushWidth, &QSlider::valueChanged, this,
        [this] { sliderMoved(trkBrushWidth, trkBrushHeight, m_width, m_height); });
    connect(trkBrushHeight, &QSlider::valueChanged, this,
        [this] { sliderMoved(trkBrushHeight, trkBrushWidth, m_height, m_width); });
}

// With the link on, the other slider follows while m_skip is raised, so its own valueChanged does
// not re-enter here, and its edit is written explicitly. For example, moving width to 30 writes 30
// into both edits and sets the height slider to 30. redraw comes last, after both edits are
// written.
void TFormToolSizeAdjustment::sliderMoved(
    QSlider* moved, QSlider* other, QLineEdit* edit, QLineEdit* otherEdit) {
    if (m_skip) return;
    writeInto(edit, moved->value());
    if (btnLink->isChecked()) {
        m_skip = true;
        other->setValue(moved->value());
        m_skip = false;
        writeInto(otherEdit, moved->value());
    }
    redraw();
}

// The pop-up opens below EditHeight with its right edge aligned to the edit's right edge.
// adjustSize must come before the position is worked out, because that position uses width().
void TFormToolSizeAdjustment::Display(QLineEdit* EditWidth, QLineEdit* EditHeight) {
    m_width = EditWidth;
    m_height = EditHeight;
    m_skip = true;
    trkBrushWidth->setValue(textValue(EditWidth));
    trkBrushHeight->setValue(textValue(EditHeight));
    m_skip = false;
    redraw();
    adjustSize();
    popUpAt(EditHeight->mapToGlobal(QPoint(EditHeight->width() - width(), EditHeight->height())));
}

void TFormToolSizeAdjustment::redraw() {
    showPreview(ievPreview, m_preview);
}

TFormToolAngleAdjustment::TFormToolAngleAdjustment(QWidget* parent, std::function<QImage()> preview)
    : PopupForm(parent)
    , m_preview(std::move(preview)) {
    setObjectName("FormToolAngleAdjustment");
    auto* layout = new QVBoxLayout(this);
    ievPreview = previewLabel(this);
    trkBrushAngle = new QSlider(Qt::Horizontal, this);
    trkBrushAngle->setObjectName("trkBrushAngle");
    trkBrushAngle->setRange(0, 360);
    trkBrushAngle->setAccessibleName(vst::app::Translate("Angle"));
    layout->addWidget(ievPreview, 0, Qt::AlignHCenter);
    layout->addWidget(trkBrushAngle);
    // Same write-back pattern as the track bar, with a preview redraw after each user move.
    connect(trkBrushAngle, &QSlider::valueChanged, this, [this](int v) {
        if (m_skip) return;
        writeInto(m_edit, v);
        redraw();
    });
}

// Placed like the size pop-up: right-aligned under Edit, after adjustSize.
void TFormToolAngleAdjustment::Display(QLineEdit* Edit) {
    m_edit = Edit;
    m_skip = true;
    trkBrushAngle->setValue(textValue(Edit));
    m_skip = false;
    redraw();
    adjustSize();
    popUpAt(Edit->mapToGlobal(QPoint(Edit->width() - width(), Edit->height())));
}

void TFormToolAngleAdjustment::redraw() {
    showPreview(ievPreview, m_preview);
}

} // namespace vst::tools
