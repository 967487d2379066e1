// The browser's left panel: the current folder's path, the places (home, the usual folders,
// mounted devices and phones) and the folder tree of the whole computer.
#pragma once

#include <QWidget>
#include <functional>

class QFileSystemModel;
class QLineEdit;
class QListWidget;
class QTreeView;

namespace vst::dialogs {

class FolderPanel : public QWidget {
public:
    explicit FolderPanel(QWidget* parent = nullptr);

    /// Shows `folder` in the path box and selects it in the tree (expanding to it).
    void setFolder(const QString& folder);
    QString folder() const { return m_folder; }
    /// Fills the places again (devices come and go) with translated captions.
    void refreshPlaces();

    /// The user chose a folder in the tree or the places.
    std::function<void(const QString& folder)> onFolderChosen;

    QLineEdit* edPath = nullptr;
    QListWidget* lstPlaces = nullptr;
    QTreeView* IEFolderTree1 = nullptr;

private:
    void choose(const QString& folder);

    QFileSystemModel* m_model = nullptr;
    QString m_folder;
    bool m_settingFolder = false;
};

} // namespace vst::dialogs
