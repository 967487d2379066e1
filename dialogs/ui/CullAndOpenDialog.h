// The cull-and-open browser ("Mark and Open"): a folder panel, a large preview and a strip of
// the folder's thumbnails in which the user marks the photos to open.
#pragma once

#include "dialogs/FileTypeFilter.h"
#include "dialogs/FolderStripModel.h"
#include "dialogs/PreviewLoader.h"
#include "dialogs/StripThumbnails.h"
#include "imaging/Bitmap.h"

#include <QDialog>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QSplitter;
class QToolButton;

namespace ie {
class Document;
class ImageView;
} // namespace ie

namespace vst::dialogs {

class FolderPanel;
class ThumbnailDelegate;
class ThumbnailStrip;

/// One instance for the whole run: the folder, the sort, the filter and the layout carry over
/// between uses; the layout also between runs ("OpenDialog_..." values). `Tag` is 0 while shown
/// and 1 after "Open".
class TFormCullAndOpenDialog : public QDialog {
public:
    explicit TFormCullAndOpenDialog(QWidget* parent = nullptr);
    ~TFormCullAndOpenDialog() override;

    int Tag = 0;

    /// Open's use: unmarks all, shows the browser modally and returns the marked files in strip
    /// order after "Open" (empty otherwise). `openFiles` get the red corner; `recentFolder` is
    /// where the first use of a run starts (the Pictures folder when empty).
    QStringList chooseFilesToOpen(const QStringList& openFiles, const QString& recentFolder);

    void setStartFolder(const QString& folder) { m_startFolder = folder; }
    void setOpenFiles(const QStringList& paths) { m_model->setOpenFiles(paths); }
    void unmarkAll() { m_model->setAllMarked(false); }
    QStringList markedFiles() const { return m_model->markedFiles(); }
    /// Lists `folder` in the strip and selects it in the tree.
    void showFolder(const QString& folder);
    QString currentFolder() const;

    // Handlers of the controls.
    void btPreviousClick();
    void btNextClick();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void ComboBox1Change();
    void FilterComboBox1Change();
    void Button1Click();
    void UpdateControls();

    FolderStripModel& stripModel() { return *m_model; }
    StripThumbnails& thumbnails() { return m_thumbnails; }
    ThumbnailStrip* strip() const { return ImageEnFolderMView1; }
    ie::ImageView* preview() const { return NewImageEnView; }

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    QWidget* buildToolBar();
    void connectControls();
    void applyTexts();
    void firstActivation();
    void restoreLayout();
    void saveLayout();
    void fillFilterBox();
    void refreshList(bool folderChanged);
    void stripHeightChanged(int height);
    void requestVisibleThumbnails();
    void selectRow(int row);
    void currentRowChanged();
    void showPreview(const ie::Bitmap& bitmap);
    void rotatePreview(int degreesClockwise);
    void setPreviewScrolling(bool scrolling);

    StripThumbnails m_thumbnails;
    FolderStripModel* m_model = nullptr;
    PreviewLoader m_preview;
    std::unique_ptr<ie::Document> m_previewDocument;
    ie::Bitmap m_previewBitmap;
    QString m_previewPath;
    std::vector<FileTypeFilterEntry> m_filters;
    QString m_startFolder;
    QString m_folder;
    bool m_activatedOnce = false;

    QSplitter* m_mainSplit = nullptr;
    QSplitter* m_rightSplit = nullptr;
    FolderPanel* m_folders = nullptr;
    ThumbnailDelegate* m_delegate = nullptr;
    ThumbnailStrip* ImageEnFolderMView1 = nullptr;
    ie::ImageView* NewImageEnView = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblSort = nullptr;
    QLabel* lblFilter = nullptr;
    QToolButton* btPrevious = nullptr;
    QToolButton* btNext = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* FilterComboBox1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
};

} // namespace vst::dialogs
