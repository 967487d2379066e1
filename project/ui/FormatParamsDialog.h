// The parameters dialog of one export format: the format's options from its field table.
#pragma once

#include "io/FormatParams.h"

#include <QDialog>
#include <vector>

namespace vst::project {

/// Edits the options of one format. `Tag` is 0 while shown and 1 after OK; only OK writes the
/// edited values back (editedParams()).
class FormatParamsDialog : public QDialog {
public:
    FormatParamsDialog(
        const QString& extension, const ie::io::FormatParams& params, QWidget* parent = nullptr);

    /// The parameters with the controls' values applied.
    ie::io::FormatParams editedParams() const;
    /// OK: Tag := 1 and close.
    void okClick();

    int Tag = 0;

private:
    QString m_extension;
    ie::io::FormatParams m_params;
    std::vector<QWidget*> m_editors; ///< one per field, in field order (none for notes)
};

} // namespace vst::project
