// The graphic library window: category folders of samples shown as thumbnails, placing samples
// into the active variant, saving the variant as a sample, and the category commands.
#pragma once

#include "dialogs/ThumbnailCache.h"

#include <QHash>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;

namespace vst::dialogs {
class ThumbnailLoader;
}
namespace vst::project {
class VariantView;
}

namespace vst::tools {

/// What the library needs from the main window.
struct LibraryContext {
    QString libraryFolder; ///< the samples folder's "samples"
    std::function<project::VariantView*()> activeView;
    /// After samples were placed into the active variant: refresh the view and the panels.
    std::function<void()> placed;
    /// Chooses the cursor tool, as a click on its button does.
    std::function<void()> chooseCursorTool;
};

/// Created once and kept for the whole run; shown without being modal, on top.
class TFormLibrary : public QWidget {
public:
    TFormLibrary(LibraryContext context, QWidget* parent);
    ~TFormLibrary() override;

    void FormShow();
    void UpdateSamples();
    void cmbSampleFolderNamesChange();
    void SearchBoxSamplesChange();
    void ImageEnFolderMView1SelectionChanged();
    void btnExportSampleClick();
    void btnImportSampleClick();
    void btUpdateSamplesClick();
    void btnRemoveSampleClick();
    void SpeedButton66Click();
    void SpeedButton65Click();
    void SpeedButton64Click();

    /// The selected category's folder; empty when none.
    QString categoryFolder() const;
    /// The files of the selected thumbnails, in selection order.
    QStringList SelectedFilenames() const;
    /// Thumbnails shown after filtering.
    int GetFilteredCount() const;
    /// Thumbnails still being made (tests and benchmarks wait for none).
    int pendingThumbnails() const;
    /// Blocks until every thumbnail asked for has been made and shown.
    void waitForThumbnails();
    /// Selects the thumbnail of `path` (only it).
    void selectFile(const QString& path);

    /// The input box of the category and sample commands (tests answer it); none when
    /// cancelled.
    std::function<std::optional<QString>(
        const QString& title, const QString& prompt, const QString& text)>
        askText;
    /// Called whenever a thumbnail arrived (benchmarks count them).
    std::function<void(int row)> onThumbnail;

    QComboBox* cmbSampleFolderNames = nullptr;
    QToolButton* SpeedButton66 = nullptr; ///< "+"
    QToolButton* SpeedButton65 = nullptr; ///< "-"
    QToolButton* SpeedButton64 = nullptr; ///< "..."
    QListWidget* ImageEnFolderMView1 = nullptr;
    QLineEdit* SearchBoxSamples = nullptr;
    QPushButton* btnExportSample = nullptr;
    QPushButton* btnImportSample = nullptr;
    QPushButton* btUpdateSamples = nullptr;
    QPushButton* btnRemoveSample = nullptr;
    QPushButton* Button2 = nullptr;
    QString PrevFileNameFromImageEnFolderMView;

    static constexpr int kThumbSide = 150;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void translate();
    /// Fills the view from the category folder and asks for the thumbnails not cached.
    void RefreshFileList();
    void thumbnailReady(const QString& key, const QImage& image);
    void itemRenamed(QListWidgetItem* item);
    /// Warns about a refused category name; true when it is accepted.
    bool acceptCategoryName(const QString& name, const QString& current);
    void selectCategory(const QString& name);

    LibraryContext m_ctx;
    std::unique_ptr<dialogs::ThumbnailLoader> m_loader;
    dialogs::ThumbnailCache m_cache;
    QHash<QString, QListWidgetItem*> m_itemOfKey;
    bool m_filling = false;
    bool m_centred = false;
};

} // namespace vst::tools
