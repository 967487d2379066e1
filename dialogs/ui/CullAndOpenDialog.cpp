// Building the browser's controls, their texts and the window events.
#include "dialogs/ui/CullAndOpenDialog.h"

#include "app/Translation.h"
#include "dialogs/CullAndOpenLayout.h"
#include "dialogs/ui/BrowserIcons.h"
#include "dialogs/ui/FolderPanel.h"
#include "dialogs/ui/ThumbnailDelegate.h"
#include "dialogs/ui/ThumbnailStrip.h"
#include "document/Document.h"
#include "view/ImageView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace vst::dialogs {

using app::Translate;

namespace {

// Creates an auto-raised tool button with a 20×20 browser icon. The checkable ones are the buttons
// that carry a state: mark, mark all, zoom and scroll.
QToolButton* toolButton(QWidget* parent, const char* name, BrowserIcon icon, bool checkable) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(browserIcon(icon));
    b->setIconSize(QSize(20, 20));
    b->setCheckable(checkable);
    b->setAutoRaise(true);
    return b;
}

// Draws a sunken vertical line between groups of tool buttons.
QFrame* separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

TFormCullAndOpenDialog::TFormCullAndOpenDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName("TFormCullAndOpenDialog");
    // Gives the dialog the flags of a top-level window with minimise and maximise buttons, so it
    // can be maximised, a state that saveLayout and restoreLayout record.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    resize(1200, 800);
    // The model must exist before buildControls, because the strip receives it there. The model
    // reads from the thumbnails' cache, and the thumbnails are given the model in turn.
    m_model = new FolderStripModel(m_thumbnails.cache(), this);
    m_thumbnails.setModel(m_model);
    buildControls();
    connectControls();
    // The form sees keys first: Space marks wherever the focus is.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    // Comes last, because applyTexts fills ComboBox1 and refreshes the places of m_folders, and
    // both must already exist.
    applyTexts();
}

// Pending thumbnail and preview loads are cancelled, and the view is detached from
// m_previewDocument. That member is destroyed after this body runs, while the child view lives on
// until the QObject base destructor.
TFormCullAndOpenDialog::~TFormCullAndOpenDialog() {
    m_thumbnails.cancel();
    m_preview.cancel();
    NewImageEnView->setDocument(nullptr);
}

void TFormCullAndOpenDialog::buildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    m_mainSplit = new QSplitter(Qt::Horizontal, this);
    m_folders = new FolderPanel(m_mainSplit);
    m_rightSplit = new QSplitter(Qt::Vertical, m_mainSplit);
    auto* previewPanel = new QWidget(m_rightSplit);
    auto* previewLayout = new QVBoxLayout(previewPanel);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->setSpacing(4);
    previewLayout->addWidget(buildToolBar());
    NewImageEnView = new ie::ImageView(previewPanel);
    NewImageEnView->setObjectName("NewImageEnView");
    NewImageEnView->setBackgroundColor(QColor(32, 34, 36));
    // FastLinear is used for display while the view is moving.
    NewImageEnView->setZoomFilter(ie::ResampleFilter::FastLinear); // applied once motion stops
    NewImageEnView->setFrameShape(QFrame::NoFrame);
    previewLayout->addWidget(NewImageEnView, 1);
    ImageEnFolderMView1 = new ThumbnailStrip(m_rightSplit);
    ImageEnFolderMView1->setObjectName("ImageEnFolderMView1");
    m_delegate = new ThumbnailDelegate(ImageEnFolderMView1);
    ImageEnFolderMView1->setItemDelegate(m_delegate);
    ImageEnFolderMView1->setModel(m_model);
    ImageEnFolderMView1->setMinimumHeight(110);
    m_rightSplit->addWidget(previewPanel);
    m_rightSplit->addWidget(ImageEnFolderMView1);
    // When the right splitter grows, only the preview gets the extra space; the strip keeps its
    // height. restoreLayout may later replace these starting sizes.
    m_rightSplit->setStretchFactor(0, 1);
    m_rightSplit->setStretchFactor(1, 0);
    m_rightSplit->setSizes({ 560, 190 });
    m_mainSplit->addWidget(m_folders);
    m_mainSplit->addWidget(m_rightSplit);
    m_mainSplit->setStretchFactor(1, 1);
    // The left pane holds the folder tree; stretch factor 1 lets only the right side grow with the
    // window.
    m_mainSplit->setSizes({ 260, 940 });
    layout->addWidget(m_mainSplit, 1);

    auto* bottom = new QHBoxLayout();
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Button1 = new QPushButton(this);
    Button1->setObjectName("Button1");
    // As the default button, Open is triggered by Enter.
    Button1->setDefault(true);
    Button2 = new QPushButton(this);
    Button2->setObjectName("Button2");
    bottom->addWidget(Label1);
    bottom->addStretch(1);
    bottom->addWidget(Button1);
    bottom->addWidget(Button2);
    layout->addLayout(bottom);
}

QWidget* TFormCullAndOpenDialog::buildToolBar() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    btPrevious = toolButton(bar, "btPrevious", BrowserIcon::Previous, false);
    btNext = toolButton(bar, "btNext", BrowserIcon::Next, false);
    SpeedButton5 = toolButton(bar, "SpeedButton5", BrowserIcon::Mark, true);
    SpeedButton6 = toolButton(bar, "SpeedButton6", BrowserIcon::MarkAll, true);
    SpeedButton1 = toolButton(bar, "SpeedButton1", BrowserIcon::RotateLeft, false);
    SpeedButton2 = toolButton(bar, "SpeedButton2", BrowserIcon::RotateRight, false);
    SpeedButton3 = toolButton(bar, "SpeedButton3", BrowserIcon::Zoom, true);
    SpeedButton4 = toolButton(bar, "SpeedButton4", BrowserIcon::Scroll, true);
    // Only these two buttons are auto-exclusive, so checking zoom unchecks scroll and back again.
    // Scroll starts checked, matching the setPreviewScrolling(true) call in connectControls.
    SpeedButton3->setAutoExclusive(true);
    SpeedButton4->setAutoExclusive(true);
    SpeedButton4->setChecked(true);
    lblSort = new QLabel(bar);
    ComboBox1 = new QComboBox(bar);
    ComboBox1->setObjectName("ComboBox1");
    lblFilter = new QLabel(bar);
    FilterComboBox1 = new QComboBox(bar);
    FilterComboBox1->setObjectName("FilterComboBox1");
    FilterComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    FilterComboBox1->setMinimumContentsLength(22);
    for (QWidget* w : { btPrevious, btNext })
        row->addWidget(w);
    row->addWidget(separator(bar));
    for (QWidget* w : { SpeedButton5, SpeedButton6 })
        row->addWidget(w);
    row->addWidget(separator(bar));
    for (QWidget* w : { SpeedButton1, SpeedButton2 })
        row->addWidget(w);
    row->addWidget(separator(bar));
    for (QWidget* w : { SpeedButton3, SpeedButton4 })
        row->addWidget(w);
    row->addStretch(1);
    // The casts give the initializer list a single element type.
    for (QWidget* w : { static_cast<QWidget*>(lblSort), static_cast<QWidget*>(ComboBox1) })
        row->addWidget(w);
    row->addSpacing(12);
    for (QWidget* w : { static_cast<QWidget*>(lblFilter), static_cast<QWidget*>(FilterComboBox1) })
        row->addWidget(w);
    return bar;
}

void TFormCullAndOpenDialog::connectControls() {
    connect(btPrevious, &QToolButton::clicked, this, [this] { btPreviousClick(); });
    connect(btNext, &QToolButton::clicked, this, [this] { btNextClick(); });
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(); });
    connect(SpeedButton6, &QToolButton::clicked, this, [this] { SpeedButton6Click(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    // toggled fires for both the button turning on and the one turning off; acting only on true
    // changes the interaction once per switch.
    connect(SpeedButton3, &QToolButton::toggled, this, [this](bool on) {
        if (on) setPreviewScrolling(false);
    });
    connect(SpeedButton4, &QToolButton::toggled, this, [this](bool on) {
        if (on) setPreviewScrolling(true);
    });
    // activated fires only for the user's choice. setCurrentIndex calls in applyTexts and
    // restoreLayout therefore do not re-sort here; restoreLayout sorts explicitly.
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
    connect(FilterComboBox1, &QComboBox::activated, this, [this] { FilterComboBox1Change(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { reject(); });
    // A folder picked in the tree relists with folderChanged set, which cancels pending thumbnails
    // and selects the first row.
    m_folders->onFolderChosen = [this](const QString& folder) {
        m_folder = folder;
        refreshList(true);
    };
    ImageEnFolderMView1->onHeightChanged = [this](int height) { stripHeightChanged(height); };
    ImageEnFolderMView1->onVisibleRowsChanged = [this] { requestVisibleThumbnails(); };
    ImageEnFolderMView1->onUserInput = [this] { UpdateControls(); };
    // The current row drives the preview. Selection changes only refresh the buttons and the
    // marked count.
    connect(ImageEnFolderMView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this] { currentRowChanged(); });
    connect(ImageEnFolderMView1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        [this] { UpdateControls(); });
    // Only check-state changes, that is marking, refresh the controls.
    connect(m_model, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
            if (roles.contains(Qt::CheckStateRole)) UpdateControls();
        });
    // A preview that finishes after the user has moved on is dropped, because its path no longer
    // matches m_previewPath.
    m_preview.onLoaded = [this](const QString& path, const ie::Bitmap& bitmap) {
        if (path == m_previewPath && !bitmap.isNull()) showPreview(bitmap);
    };
    setPreviewScrolling(true);
}

void TFormCullAndOpenDialog::applyTexts() {
    setWindowTitle(Translate("Mark and Open"));
    btPrevious->setToolTip(Translate("Previous Image"));
    btNext->setToolTip(Translate("Next Image"));
    SpeedButton5->setToolTip(Translate("Mark/Unmark [Space]"));
    SpeedButton6->setToolTip(Translate("Mark/Unmark All"));
    SpeedButton1->setToolTip(Translate("Rotate Left"));
    SpeedButton2->setToolTip(Translate("Rotate Right"));
    SpeedButton3->setToolTip(Translate("Zoom In/Out"));
    SpeedButton4->setToolTip(Translate("Scroll"));
    lblSort->setText(Translate("Sort") + ":");
    lblFilter->setText(Translate("Filter") + ":");
    Button1->setText(Translate("Open"));
    Button2->setText(Translate("Cancel"));
    // Keeps the sort choice across the refill. On the first call the box is empty, so -1 becomes
    // 0.
    const int chosen = std::max(0, ComboBox1->currentIndex());
    ComboBox1->clear();
    // Captions are translated on every call, so a change of language shows the next time the
    // dialog opens.
    for (int i = 0; i < kStripSortCount; ++i)
        ComboBox1->addItem(Translate(stripSortCaption(StripSortBy(i))));
    ComboBox1->setCurrentIndex(chosen);
    m_folders->refreshPlaces();
}

void TFormCullAndOpenDialog::setVisible(bool visible) {
    // Placed before it appears, so a maximised layout opens maximised.
    if (visible && !m_activatedOnce) restoreLayout();
    QDialog::setVisible(visible);
}

void TFormCullAndOpenDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    applyTexts();
    // Resetting Tag on each showing keeps an earlier Open from counting for a later Cancel; only
    // Button1Click sets it to 1.
    Tag = 0;
    // The first showing fills the filter box and picks a folder. Later showings just relist the
    // current folder, which keeps the selection when nothing changed.
    if (!m_activatedOnce)
        firstActivation();
    else
        refreshList(false);
    UpdateControls();
}

void TFormCullAndOpenDialog::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // Spontaneous hides come from the window system, such as minimising. Only a hide caused by the
    // program, as on accept or reject, saves the layout.
    if (!event->spontaneous()) saveLayout();
}

void TFormCullAndOpenDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Files may have been added or removed while the user was elsewhere.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_activatedOnce)
        refreshList(false);
}

bool TFormCullAndOpenDialog::eventFilter(QObject* watched, QEvent* event) {
    // Space with no modifiers toggles the mark of the selection wherever the focus is. The event
    // is swallowed, so buttons and the strip never get the Space. Auto-repeats are swallowed too,
    // so holding the key does not flip the marks back and forth.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            if (!key->isAutoRepeat()) {
                // The toggle comes first because SpeedButton5Click reads isChecked as the new
                // state to apply.
                SpeedButton5->toggle();
                SpeedButton5Click();
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QStringList TFormCullAndOpenDialog::chooseFilesToOpen(
    const QStringList& openFiles, const QString& recentFolder) {
    // All three steps happen before exec. exec shows the dialog, and the first showing reads
    // m_startFolder. Marks are returned only when Open set Tag to 1.
    unmarkAll();
    setOpenFiles(openFiles);
    setStartFolder(recentFolder);
    exec();
    return Tag == 1 ? markedFiles() : QStringList();
}

void TFormCullAndOpenDialog::Button1Click() {
    Tag = 1;
    accept();
}

} // namespace vst::dialogs
