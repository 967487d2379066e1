// The browser's strip: listing, sorting and filtering the folder, marking, navigation and the
// state of the controls.
#include "app/Placeholders.h"
#include "app/Translation.h"
#include "dialogs/CullAndOpenLayout.h"
#include "dialogs/FolderListing.h"
#include "dialogs/ui/CullAndOpenDialog.h"
#include "dialogs/ui/FolderPanel.h"
#include "dialogs/ui/ThumbnailDelegate.h"
#include "dialogs/ui/ThumbnailStrip.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

namespace vst::dialogs {

using app::fillPlaceholders;
using app::Translate;

void TFormCullAndOpenDialog::showFolder(const QString& folder) {
    m_folders->setFolder(folder);
    // The panel's own idea of the folder is taken back, so m_folder always matches what the tree
    // shows.
    m_folder = m_folders->folder();
    refreshList(true);
}

QString TFormCullAndOpenDialog::currentFolder() const {
    return m_folder;
}

void TFormCullAndOpenDialog::refreshList(bool folderChanged) {
    const int filter = FilterComboBox1->currentIndex();
    const FileTypeFilterEntry all { FileTypeFilterEntry::AllSupported, {}, {} };
    // A filter index out of range, such as -1 before fillFilterBox, falls back to an entry for all
    // supported files.
    std::vector<FolderEntry> entries = listFolder(m_folder,
        filter >= 0 && filter < int(m_filters.size()) ? m_filters[std::size_t(filter)] : all);
    // An unchanged folder keeps the selection and the scroll position.
    if (!folderChanged && m_model->lists(entries)) return;
    // Switching folders or filters cancels thumbnail requests for the old listing.
    if (folderChanged) m_thumbnails.cancel();
    // The current path is read before setEntries replaces the rows it points into.
    const QString current
        = ImageEnFolderMView1->currentIndex().data(FolderStripModel::PathRole).toString();
    m_model->setEntries(std::move(entries));
    int row = 0;
    // In the same folder the selection follows its file. If "b.jpg" sat at row 1 and a file was
    // added before it, row becomes 2. A vanished file, or a changed folder, falls back to row 0.
    for (int i = 0; !folderChanged && i < m_model->rowCount(); ++i)
        if (m_model->entries()[std::size_t(i)].path == current) row = i;
    selectRow(row);
    ImageEnFolderMView1->scheduleVisibleRows();
    UpdateControls();
}

void TFormCullAndOpenDialog::fillFilterBox() {
    // m_filters and the combo items stay parallel: item i is m_filters[i], which refreshList
    // relies on.
    m_filters = openDialogFilter();
    FilterComboBox1->clear();
    for (const FileTypeFilterEntry& f : m_filters) {
        const QString name = f.kind == FileTypeFilterEntry::AllSupported ? Translate("All Images")
            : f.kind == FileTypeFilterEntry::AllFiles                    ? Translate("All Files")
                                                                         : f.formatName;
        // Every readable format together makes a mask too long to read: it is the tooltip.
        FilterComboBox1->addItem(
            f.kind == FileTypeFilterEntry::Format ? name + " (" + f.mask() + ")" : name);
        // Every item gets its full mask as a tooltip, including the long ones left out of the
        // caption.
        FilterComboBox1->setItemData(FilterComboBox1->count() - 1, f.mask(), Qt::ToolTipRole);
    }
    FilterComboBox1->setCurrentIndex(0);
}

void TFormCullAndOpenDialog::ComboBox1Change() {
    // After re-sorting, the strip returns to its start and the first row becomes current.
    m_model->sortBy(StripSortBy(std::max(0, ComboBox1->currentIndex())));
    ImageEnFolderMView1->horizontalScrollBar()->setValue(0);
    selectRow(0);
    ImageEnFolderMView1->scheduleVisibleRows();
    UpdateControls();
}

void TFormCullAndOpenDialog::FilterComboBox1Change() {
    refreshList(true);
}

void TFormCullAndOpenDialog::stripHeightChanged(int height) {
    // The thumbnail side and the marker size both follow the strip's height. The items are laid
    // out again, and thumbnails are requested for the rows now visible.
    m_delegate->setThumbnailSide(thumbnailSideForPanel(height));
    m_delegate->setMarkerSize(openMarkerSize(height));
    ImageEnFolderMView1->doItemsLayout();
    ImageEnFolderMView1->scheduleVisibleRows();
}

void TFormCullAndOpenDialog::requestVisibleThumbnails() {
    const auto [first, last] = ImageEnFolderMView1->visibleRows();
    // A negative first row means nothing is visible, so nothing is requested.
    if (first < 0) return;
    m_thumbnails.request(first, last, m_delegate->thumbnailSide());
}

void TFormCullAndOpenDialog::selectRow(int row) {
    // Out-of-range rows are ignored, which also covers an empty folder.
    if (row < 0 || row >= m_model->rowCount()) return;
    const QModelIndex index = m_model->index(row);
    ImageEnFolderMView1->setCurrentIndex(index); // selects it alone
    ImageEnFolderMView1->scrollTo(index);
}

void TFormCullAndOpenDialog::btPreviousClick() {
    const int row = ImageEnFolderMView1->currentIndex().row();
    if (row > 0) selectRow(row - 1);
    ImageEnFolderMView1->viewport()->update();
    UpdateControls();
}

void TFormCullAndOpenDialog::btNextClick() {
    const int row = ImageEnFolderMView1->currentIndex().row();
    if (row + 1 < m_model->rowCount()) selectRow(row + 1);
    ImageEnFolderMView1->viewport()->update();
    UpdateControls();
}

void TFormCullAndOpenDialog::SpeedButton5Click() {
    // Every selected row is set to the button's new state, whether a click or the Space filter
    // toggled it.
    QList<int> rows;
    for (const QModelIndex& index : ImageEnFolderMView1->selectionModel()->selectedIndexes())
        rows << index.row();
    if (m_model->rowCount() > 0 && !rows.isEmpty())
        m_model->setMarked(rows, SpeedButton5->isChecked());
    UpdateControls();
}

void TFormCullAndOpenDialog::SpeedButton6Click() {
    m_model->setAllMarked(SpeedButton6->isChecked());
    UpdateControls();
}

void TFormCullAndOpenDialog::UpdateControls() {
    // The button states are re-read from the model on each call, so a toggled mark button is
    // overwritten by the current row's real mark. The label then reads, for example, "Marked: 3
    // from 12", and Open is enabled only with at least one mark.
    const int count = m_model->rowCount();
    const bool any = count > 0;
    for (QToolButton* b : { btPrevious, btNext, SpeedButton5, SpeedButton6, SpeedButton1,
             SpeedButton2, SpeedButton3, SpeedButton4 })
        b->setEnabled(any);
    const int marked = m_model->markedCount();
    Label1->setText(fillPlaceholders(
        Translate("Marked: %s from %s"), { QString::number(marked), QString::number(count) }));
    Button1->setEnabled(marked > 0);
    SpeedButton6->setChecked(m_model->allMarked());
    SpeedButton5->setChecked(m_model->isMarked(ImageEnFolderMView1->currentIndex().row()));
}

} // namespace vst::dialogs
