#include "project/ui/VariantView.h"

#include <QVBoxLayout>
#include <algorithm>

namespace vst::project {

VariantView::VariantView(QWidget* parent)
    : QWidget(parent)
    , m_view(new TabImageView(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setDocument(m_variant.document.get());
    showParameters();
}

VariantView::~VariantView() = default;

void VariantView::setVariant(Variant variant) {
    m_view->setDocument(variant.document.get());
    m_variant = std::move(variant); // the old document goes once the view has let go of it
    showParameters();
}

void VariantView::showParameters() {
    ie::LayerOptions& options = m_view->layerOptions();
    // An unknown mode from a file is kept in the model (and saved again) but shown as the
    // nearest known one.
    options.resizeAspectRatio
        = static_cast<ie::AspectRatioMode>(std::clamp(m_variant.LayersResizeAspectRatio, 0, 4));
    options.snapToPos = m_variant.SnapToPos;
    options.snapDist = m_variant.LayersSnapDist;
}

void VariantView::keepViewParameters() {
    const ie::LayerOptions& options = m_view->layerOptions();
    // A mode the view can't show stays in the model until the user changes the view's.
    if (int(options.resizeAspectRatio) != std::clamp(m_variant.LayersResizeAspectRatio, 0, 4))
        m_variant.LayersResizeAspectRatio = int(options.resizeAspectRatio);
    m_variant.SnapToPos = options.snapToPos;
    m_variant.LayersSnapDist = options.snapDist;
}

void VariantView::setDocument(std::unique_ptr<ie::Document> document) {
    m_view->setDocument(document.get());
    m_variant.document = std::move(document);
}

bool VariantView::isModified() const {
    return m_variant.document->isModified();
}

} // namespace vst::project
