// The compare dialog: the active variant (flattened) or a file as image 1, a file as image 2, and
// a grey map of their differences with the similarity in its tab caption.
#pragma once

#include "document/Document.h"

#include <QDialog>
#include <functional>
#include <memory>

class QPushButton;
class QTabWidget;

namespace ie {
class ImageView;
}
namespace vst::project {
class VariantView;
}

namespace vst::dialogs {

/// One instance for the whole run; each showing starts with empty images.
class TFormCompare : public QDialog {
public:
    explicit TFormCompare(QWidget* parent = nullptr);
    ~TFormCompare() override;

    /// Prepares a showing: both images unloaded, the three views blank, texts translated; image 1
    /// is the flattened `active` variant when there is one. `background` is the views' colour.
    void FormShow(const project::VariantView* active, const QColor& background);
    /// "Load Image 1..." (index 0) and "Load Image 2..." (1).
    void btnLoadClick(int index);
    /// Compares image 1 with image 2 and shows the differences.
    void PerformCompare();

    /// Asks for an image file; empty when none was chosen (tests answer it).
    std::function<QString()> chooseImageFile;

    bool loaded(int index) const { return m_loaded[index]; }
    double similarity() const { return m_similarity; }
    const ie::Document& document(int index) const { return *m_docs[index]; }

    QTabWidget* pages = nullptr;
    ie::ImageView* ImageEnView1 = nullptr;
    ie::ImageView* ImageEnView2 = nullptr;
    ie::ImageView* ImageEnView3 = nullptr;
    QPushButton *btnLoad1 = nullptr, *btnLoad2 = nullptr, *btnClose = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;

private:
    ie::ImageView* view(int index) const;
    void showIn(int index, std::unique_ptr<ie::Document> doc);
    void blankViews();

    std::unique_ptr<ie::Document> m_docs[3];
    bool m_loaded[2] = { false, false };
    double m_similarity = 0;
};

} // namespace vst::dialogs
