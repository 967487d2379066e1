// One variant on an editor tab: the widget showing its run-time model (document, names,
// parameters).
#pragma once

#include "project/Variant.h"
#include "project/ui/TabImageView.h"

#include <QWidget>
#include <memory>

namespace vst::project {

/// A variant view: owns its variant model; the tab shows exactly one of its variant views.
class VariantView : public QWidget {
public:
    explicit VariantView(QWidget* parent = nullptr);
    ~VariantView() override;

    /// The model load fills, save writes and the panels edit.
    Variant& variant() { return m_variant; }
    const Variant& variant() const { return m_variant; }
    /// Replaces the model and shows it: its document and its layer parameters.
    void setVariant(Variant variant);
    /// Shows the model's layer parameters (aspect-ratio mode, snapping, grid cell) in the view;
    /// after a change of them in the model.
    void showParameters();
    /// Takes the view's layer parameters (changed by the tools) back into the model, so they are
    /// saved with the variant.
    void keepViewParameters();

    ie::Document& document() { return *m_variant.document; }
    const ie::Document& document() const { return *m_variant.document; }
    /// Replaces the document and shows it.
    void setDocument(std::unique_ptr<ie::Document> document);
    TabImageView* imageView() const { return m_view; }

    bool isModified() const;

private:
    Variant m_variant;
    TabImageView* m_view;

public:
    // The model's names, under the names the file actions use.
    /// The project's file (empty for a copy that was never saved).
    QString& TheFileName = m_variant.TheFileName;
    /// The variant's display name, unique within the tab.
    QString& VersionName = m_variant.VersionName;
    /// The name Save proposes when TheFileName is empty (a duplicate proposes its source's).
    QString& proposedFileName = m_variant.proposedFileName;
    /// TheFileName, or proposedFileName while the variant has no file of its own.
    QString fileNameOrProposed() const { return m_variant.fileNameOrProposed(); }
};

} // namespace vst::project
