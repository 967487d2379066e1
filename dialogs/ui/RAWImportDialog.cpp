/*
 * Builds the RAW import dialog, with a preview pane and a fixed-width form, and keeps the preview
 * in step with the form. Every option change passes through controlChanged, which refreshes the
 * enabled states and restarts a 500 ms single-shot timer. The timer, showing the dialog and Set
 * Defaults all end in LoadPreview. LoadPreview decodes on the global thread pool and posts the
 * result back to the interface thread, where previewLoaded keeps it only if its run number is
 * still the latest. setControls raises m_filling so that filling the form from code starts no
 * reload.
 */
#include "dialogs/ui/RAWImportDialog.h"

#include "app/Translation.h"
#include "app/ui/MessageDlg.h"
#include "dialogs/ui/NamedWidget.h"
#include "imaging/Error.h"
#include "io/ImageIO.h"
#include "io/RawFileSize.h"
#include "layers/ImageLayer.h"
#include "proc/geometry/Rotate.h"
#include "view/ImageView.h"
#include "view/NavigationInteractions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vst::dialogs {

using app::Translate;

namespace {

QLineEdit* readOnlyEdit(const QString& name) {
    auto* edit = named<QLineEdit>(name);
    edit->setReadOnly(true);
    return edit;
}

QSlider* trackBar(const QString& name, int lo, int hi) {
    auto* slider = named<QSlider>(name, Qt::Horizontal);
    slider->setRange(lo, hi);
    return slider;
}

QComboBox* dropDown(const QString& name, const QStringList& items) {
    auto* box = named<QComboBox>(name);
    box->addItems(items); // decoder names and option values stay untranslated
    return box;
}

QToolButton* previewButton(const QString& name, const QString& glyph) {
    auto* button = named<QToolButton>(name);
    button->setText(glyph);
    button->setAutoRaise(true);
    return button;
}

} // namespace

TFormRAWImport::TFormRAWImport(QWidget* parent)
    : QDialog(parent)
    , m_preview(std::make_unique<ie::Document>()) {
    setObjectName("TFormRAWImport");
    resize(1100, 720);
    tmrReload = new QTimer(this);
    tmrReload->setInterval(500);
    tmrReload->setSingleShot(true);
    connect(tmrReload, &QTimer::timeout, this, [this] { LoadPreview(); });
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(buildPreview(), 1);
    layout->addWidget(buildControls());
    // The defaults come from a default RawParams with the Auto engine; setControls suppresses the
    // change signals, so construction starts no load.
    setControls(controlsFrom(ie::io::RawParams {}, RawEngine::Auto));
    setCameraRawEngine(RawEngine::Auto);
}

TFormRAWImport::~TFormRAWImport() {
    ++m_run; // a preview still decoding is dropped when it arrives
}

QWidget* TFormRAWImport::buildPreview() {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QHBoxLayout;
    btnRotateLeft = previewButton("btnRotateLeft", QString::fromUtf8("\u21BA"));
    btnRotateRight = previewButton("btnRotateRight", QString::fromUtf8("\u21BB"));
    btnZoom = previewButton("btnZoom", QString::fromUtf8("\u00B1"));
    btnScroll = previewButton("btnScroll", QString::fromUtf8("\u2194"));
    // Zoom and scroll are a pair of exclusive modes; scroll is checked at first, matching the
    // interaction the view is given below.
    for (QToolButton* b : { btnZoom, btnScroll })
        b->setCheckable(true);
    btnScroll->setChecked(true);
    for (QToolButton* b : { btnRotateLeft, btnRotateRight, btnZoom, btnScroll })
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);
    ImageEnView1 = named<ie::ImageView>("ImageEnView1");
    ImageEnView1->setBackgroundColor(QColor(0x20, 0x22, 0x24));
    ImageEnView1->setZoomFilter(ie::ResampleFilter::FastLinear);
    ImageEnView1->setShowRulers(false);
    ImageEnView1->setFrameShape(QFrame::NoFrame);
    ImageEnView1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ImageEnView1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ImageEnView1->setInteraction(std::make_unique<ie::ScrollInteraction>());
    ImageEnView1->setDocument(m_preview.get());
    layout->addWidget(ImageEnView1, 1);
    // Rotation changes only the preview's bitmap; the options that rawParams returns are not
    // touched.
    connect(btnRotateLeft, &QToolButton::clicked, this, [this] { rotatePreview(90); });
    connect(btnRotateRight, &QToolButton::clicked, this, [this] { rotatePreview(-90); });
    // A click on a checked tool button would uncheck it, so each handler forces its own button
    // back on and the other off before swapping the view's interaction.
    connect(btnZoom, &QToolButton::clicked, this, [this] {
        btnZoom->setChecked(true);
        btnScroll->setChecked(false);
        ImageEnView1->setInteraction(std::make_unique<ie::ZoomInteraction>());
    });
    connect(btnScroll, &QToolButton::clicked, this, [this] {
        btnScroll->setChecked(true);
        btnZoom->setChecked(false);
        ImageEnView1->setInteraction(std::make_unique<ie::ScrollInteraction>());
    });
    return box;
}

QWidget* TFormRAWImport::buildControls() {
    auto* panel = new QWidget;
    panel->setFixedWidth(420);
    auto* form = new QFormLayout(panel);
    // Each label keeps its English text as a property so translateTexts can translate every row
    // again on each showing; the label is returned for the rows whose text is set separately.
    const auto row = [&](const char* english, QWidget* field) {
        auto* label = new QLabel;
        label->setProperty("english", english);
        m_labels << label;
        form->addRow(label, field);
        return label;
    };
    edPath = readOnlyEdit("edPath");
    edtCamera = readOnlyEdit("edtCamera");
    edtDimensions = readOnlyEdit("edtDimensions");
    edtDate = readOnlyEdit("edtDate");
    edtLens = readOnlyEdit("edtLens");
    edtAperture = readOnlyEdit("edtAperture");
    edtFocalLength = readOnlyEdit("edtFocalLength");
    row("File:", edPath);
    row("Camera:", edtCamera);
    row("Dimensions:", edtDimensions);
    row("Date (EXIF):", edtDate);
    row("Lens:", edtLens);
    row("Aperture:", edtAperture);
    row("Focal Length:", edtFocalLength);
    // Index i of this list is taken as RawEngine(i + 2) in LoadPreview and FormShow, and as
    // RawEngine::WIC when i equals int(RawEngine::WIC) - 2.
    cmbEngine = dropDown("cmbEngine", { "DLL (LibRaw)", "WIC (Windows)", "Legacy (DCRaw)" });
    // Index 3, the last entry, is the one FormShow selects on every showing.
    cmbSize = dropDown(
        "cmbSize", { "JPEG Thumbnail", "Embedded JPEG", "Half size RAW", "Full size RAW" });
    row("Engine:", cmbEngine);
    row("Size:", cmbSize);
    chkAutoAdjustColors = named<QCheckBox>("chkAutoAdjustColors");
    chkUseAutoWB = named<QCheckBox>("chkUseAutoWB");
    chkUseCameraWB = named<QCheckBox>("chkUseCameraWB");
    chkQuickInterpolate = named<QCheckBox>("chkQuickInterpolate");
    chkFourColorRGB = named<QCheckBox>("chkFourColorRGB");
    chkAutoBright = named<QCheckBox>("chkAutoBright");
    for (QCheckBox* c : { chkUseAutoWB, chkUseCameraWB, chkAutoAdjustColors, chkAutoBright,
             chkQuickInterpolate, chkFourColorRGB })
        form->addRow(c);
    cmbColorSpace
        = dropDown("cmbColorSpace", { "Raw", "SRGB", "Adobe", "Wide", "ProPhoto", "XYZ" });
    cmbHighlight = dropDown("cmbHighlight",
        { "Clip", "Unclip", "Blend", "Rebuild1", "Rebuild2", "Rebuild3", "Rebuild4", "Rebuild5",
            "Rebuild6", "Rebuild7" });
    cmbInterpolation = dropDown("cmbInterpolation", { "Linear", "VNG", "PPG", "AHD", "DCB" });
    row("Color Space:", cmbColorSpace);
    // Highlight and Gamma are registered without a colon; translateTexts appends it outside the
    // translated text.
    lblHighlight = row("Highlight", cmbHighlight);
    row("Interpolation:", cmbInterpolation);
    // These ranges bound the integers that controls() reports; QSlider clamps any value that
    // setControls passes outside them.
    trkGamma = trackBar("trkGamma", 1, 100);
    trkGammaSlope = trackBar("trkGammaSlope", 0, 100);
    trkBright = trackBar("trkBright", 0, 20);
    lblGamma = row("Gamma", trkGamma);
    lblGammaSlope = row("Gamma Slope:", trkGammaSlope);
    row("Brightness:", trkBright);
    chApplyToAll = named<QCheckBox>("chApplyToAll");
    form->addRow(chApplyToAll);
    btnDefaults = named<QPushButton>("btnDefaults");
    btnOpen = named<QPushButton>("btnOpen");
    btnCancel = named<QPushButton>("btnCancel");
    btnOpen->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnDefaults);
    buttons->addStretch();
    buttons->addWidget(btnOpen);
    buttons->addWidget(btnCancel);
    form->addRow(buttons);

    // Every option control funnels into controlChanged; the buttons below have handlers of their
    // own.
    for (QComboBox* c : { cmbEngine, cmbSize, cmbColorSpace, cmbHighlight, cmbInterpolation })
        connect(c, &QComboBox::currentIndexChanged, this, [this] { controlChanged(); });
    for (QCheckBox* c : { chkAutoAdjustColors, chkUseAutoWB, chkUseCameraWB, chkQuickInterpolate,
             chkFourColorRGB, chkAutoBright })
        connect(c, &QCheckBox::toggled, this, [this] { controlChanged(); });
    for (QSlider* s : { trkGamma, trkGammaSlope, trkBright })
        connect(s, &QSlider::valueChanged, this, [this] { controlChanged(); });
    // Tag is set before accept so the opener, reading it after the dialog closes, sees 1; Cancel
    // leaves the 0 that FormShow set.
    connect(btnOpen, &QPushButton::clicked, this, [this] {
        Tag = 1;
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(btnDefaults, &QPushButton::clicked, this, [this] { btnDefaultsClick(); });
    return panel;
}

void TFormRAWImport::translateTexts() {
    setWindowTitle(Translate("Import RAW"));
    for (QLabel* label : m_labels)
        label->setText(Translate(label->property("english").toString()));
    // This overrides the text the loop just gave these two labels from their colon-less English
    // keys.
    lblHighlight->setText(Translate("Highlight") + ":");
    lblGamma->setText(Translate("Gamma") + ":");
    chkAutoAdjustColors->setText(Translate("Auto Adjust Colors"));
    chkUseAutoWB->setText(Translate("Auto White Balance"));
    chkUseCameraWB->setText(Translate("Use Camera WB"));
    chkQuickInterpolate->setText(Translate("Quick Interpolate"));
    chkFourColorRGB->setText(Translate("Four Color RGB"));
    chkAutoBright->setText(Translate("Auto Brightness"));
    chApplyToAll->setText(Translate("Apply these settings automatically to all next RAW files"));
    btnOpen->setText(Translate("Open"));
    btnCancel->setText(Translate("Cancel"));
    btnDefaults->setText(Translate("Set Defaults"));
    btnRotateLeft->setToolTip(Translate("Rotate Left"));
    btnRotateRight->setToolTip(Translate("Rotate Right"));
    btnZoom->setToolTip(Translate("Zoom In/Out"));
    btnScroll->setToolTip(Translate("Scroll"));
}

// Each control is read as a plain index, flag or slider value, in the same shape that setControls
// writes and rawParamsFrom converts.
RawImportControls TFormRAWImport::controls() const {
    RawImportControls c;
    c.engine = cmbEngine->currentIndex();
    c.size = cmbSize->currentIndex();
    c.autoAdjustColors = chkAutoAdjustColors->isChecked();
    c.useAutoWB = chkUseAutoWB->isChecked();
    c.useCameraWB = chkUseCameraWB->isChecked();
    c.quickInterpolate = chkQuickInterpolate->isChecked();
    c.fourColorRGB = chkFourColorRGB->isChecked();
    c.autoBright = chkAutoBright->isChecked();
    c.colorSpace = cmbColorSpace->currentIndex();
    c.highlight = cmbHighlight->currentIndex();
    c.interpolation = cmbInterpolation->currentIndex();
    c.gamma = trkGamma->value();
    c.gammaSlope = trkGammaSlope->value();
    c.bright = trkBright->value();
    return c;
}

void TFormRAWImport::setControls(const RawImportControls& c) {
    // Each setter below emits its change signal; while m_filling is set, controlChanged ignores
    // them, so filling the whole form starts no reload.
    m_filling = true;
    cmbEngine->setCurrentIndex(c.engine);
    cmbSize->setCurrentIndex(c.size);
    chkAutoAdjustColors->setChecked(c.autoAdjustColors);
    chkUseAutoWB->setChecked(c.useAutoWB);
    chkUseCameraWB->setChecked(c.useCameraWB);
    chkQuickInterpolate->setChecked(c.quickInterpolate);
    chkFourColorRGB->setChecked(c.fourColorRGB);
    chkAutoBright->setChecked(c.autoBright);
    cmbColorSpace->setCurrentIndex(c.colorSpace);
    cmbHighlight->setCurrentIndex(c.highlight);
    cmbInterpolation->setCurrentIndex(c.interpolation);
    trkGamma->setValue(c.gamma);
    trkGammaSlope->setValue(c.gammaSlope);
    trkBright->setValue(c.bright);
    m_filling = false;
    // The enabled states are refreshed once, for the engine now selected.
    updateEnabledStates();
}

ie::io::RawParams TFormRAWImport::rawParams() const {
    return rawParamsFrom(controls());
}

void TFormRAWImport::updateEnabledStates() {
    // Only the engine index decides which controls apply: auto brightness follows one flag, and
    // gamma plus the colour options follow the other.
    const RawControlStates s = rawControlStates(cmbEngine->currentIndex());
    chkAutoBright->setEnabled(s.autoBright);
    for (QWidget* w :
        std::initializer_list<QWidget*> { trkGamma, lblGamma, chkFourColorRGB, chkQuickInterpolate,
            chkUseCameraWB, chkUseAutoWB, chkAutoAdjustColors, cmbColorSpace })
        w->setEnabled(s.colourOptions);
}

void TFormRAWImport::controlChanged() {
    // Fills from code return here; their callers refresh and reload as they need.
    if (m_filling) return;
    updateEnabledStates();
    tmrReload->start(); // a burst of changes leads to one reload, 500 ms after the last
}

void TFormRAWImport::showEvent(QShowEvent* event) {
    // Every showing runs FormShow, so the one instance refreshes its texts and engine each time it
    // reopens.
    QDialog::showEvent(event);
    FormShow();
}

void TFormRAWImport::FormShow() {
    translateTexts();
    RawImportControls c = controls();
    // The engine shown comes from the stored camera RAW engine, passed through resolvedRawEngine
    // and shifted to a combo index by subtracting 2.
    c.engine = int(resolvedRawEngine(cameraRawEngine())) - 2;
    c.size = 3; // every showing starts at full size
    setControls(c);
    edtCamera->clear();
    // Tag returns to 0, so only an Open during this showing leaves 1.
    Tag = 0;
    LoadPreview();
}

void TFormRAWImport::btnDefaultsClick() {
    // LoadPreview below then stores the engine the form shows, RawEngine(index + 2).
    setCameraRawEngine(RawEngine::Auto);
    setControls(controlsFrom(ie::io::RawParams {}, RawEngine::Auto));
    LoadPreview();
}

void TFormRAWImport::LoadPreview() {
    // Stops a pending debounced reload, since this load already uses the current controls.
    tmrReload->stop();
    // The chosen engine is stored even when no file is set.
    setCameraRawEngine(RawEngine(cmbEngine->currentIndex() + 2));
    // With no file there is nothing to decode, and the run counter and load counts stay as they
    // were.
    if (fFilename.isEmpty()) return;
    edPath->setText(fFilename);
    const ie::io::RawParams params = rawParams();
    // Whether the engine is WIC only changes the error message.
    const bool wic = cmbEngine->currentIndex() == int(RawEngine::WIC) - 2;
    // m_run numbers the loads: if load 5 starts before load 4 returns, load 4's result is dropped.
    // m_running counts loads in flight for previewIdle, and m_loads counts every start.
    const int run = ++m_run;
    ++m_running;
    ++m_loads;
    // The worker may finish after the dialog is gone; the QPointer is then null and the result is
    // discarded.
    QPointer<TFormRAWImport> self(this);
    // The path is copied out here so the worker reads only values it captured, never dialog
    // members.
    const std::string path = fFilename.toStdString();
    // Decoding takes a moment: the dialog keeps answering, and a newer load supersedes it.
    QThreadPool::globalInstance()->start([self, run, path, params, wic] {
        ie::Bitmap bitmap;
        ie::io::Metadata metadata;
        std::pair<int, int> size;
        QString error;
        try {
            ie::io::LoadOptions options;
            options.raw = previewParams(params);
            // The preview decodes with previewParams applied to the options, not with the options
            // themselves.
            ie::io::LoadedImage loaded = ie::io::loadImage(path, options);
            bitmap = std::move(loaded.bitmap);
            metadata = std::move(loaded.metadata);
            size = { bitmap.width(), bitmap.height() };
            // For a full-size choice, the dimensions shown come from rawFullSize when it can read
            // them, and otherwise from the decoded bitmap.
            if (params.size == ie::io::RawSize::Full)
                size = ie::io::rawFullSize(path).value_or(size);
        } catch (const std::exception&) {
            // The message stays in English here; previewLoaded translates it on the interface
            // thread.
            error = wic ? "This image could not be loaded via WIC. Use the LibRaw option for "
                          "wider Camera support."
                        : "This image could not be loaded.";
        }
        // Queued to the application object, the call runs on that object's thread, the interface
        // thread; the bitmap is moved into the call rather than copied.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, run, bitmap = std::move(bitmap), metadata, size, error]() mutable {
                if (self) self->previewLoaded(run, std::move(bitmap), metadata, size, error);
            },
            Qt::QueuedConnection);
    });
}

void TFormRAWImport::previewLoaded(int run, ie::Bitmap bitmap, const ie::io::Metadata& metadata,
    std::pair<int, int> size, const QString& error) {
    // The count goes down for stale results too, so previewIdle turns true once every started load
    // has returned.
    --m_running;
    if (run != m_run) return; // a newer load is on its way
    if (!error.isEmpty()) {
        // The fields describe the file that failed, not the one shown before it.
        showPreview(std::make_unique<ie::Document>());
        showFacts({});
        // The English message from the worker is translated here.
        app::TranslatedMessageDlg(Translate(error), app::TMsgDlgType::mtError, app::mbOK);
        return;
    }
    auto doc = std::make_unique<ie::Document>(std::move(bitmap));
    // The metadata travels with the document so that rotatePreview can carry it into the rotated
    // copy.
    doc->metadata = metadata;
    showPreview(std::move(doc));
    // The facts use the size from the worker, which for a full-size choice is the file's full size
    // rather than the decoded preview's.
    showFacts(rawPreviewFacts(metadata, size.first, size.second));
}

void TFormRAWImport::showFacts(const RawPreviewFacts& f) {
    edtCamera->setText(f.camera);
    edtDimensions->setText(f.dimensions);
    edtDate->setText(f.date);
    edtLens->setText(f.lens);
    edtAperture->setText(f.aperture);
    edtFocalLength->setText(f.focalLength);
}

void TFormRAWImport::rotatePreview(double degrees) {
    // An empty preview has no layers, so there is nothing to rotate.
    if (m_preview->layers().isEmpty()) return;
    auto& layer = m_preview->layers().background();
    // Only an image layer as background carries a bitmap to rotate; any other kind leaves the
    // preview as it is.
    auto* image = dynamic_cast<ie::ImageLayer*>(&layer);
    if (!image) return;
    // The rotated bitmap becomes a whole new document, and showPreview fits it to the view again.
    auto doc = std::make_unique<ie::Document>(ie::proc::rotate(image->bitmap, degrees));
    doc->metadata = m_preview->metadata;
    showPreview(std::move(doc));
}

void TFormRAWImport::showPreview(std::unique_ptr<ie::Document> doc) {
    // The view gets the new document before the assignment frees the old one, so it never refers
    // to a freed document.
    ImageEnView1->setDocument(doc.get());
    m_preview = std::move(doc);
    ImageEnView1->fit();
}

} // namespace vst::dialogs
