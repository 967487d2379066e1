// The main window with one photo open, for the tests of the Variants and History panels, with
// its message boxes answered from a queue.
#pragma once

#include "app/SettingsStore.h"
#include "app/ui/Main.h"
#include "app/ui/MessageDlg.h"
#include "io/ImageIO.h"
#include "project/ui/CloseTabSheet.h"
#include "project/ui/RightPanel.h"
#include "project/ui/VariantView.h"
#include "support/MainFormFolders.h"
#include "support/ScriptedPresenter.h"
#include "support/TestImages.h"

#include <QFile>
#include <QListWidget>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace panels {

/// The texts of a list's items in order.
inline QStringList itemTexts(const QListWidget& list) {
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << list.item(i)->text();
    return out;
}

/// A main window with "photo.png" open in one tab.
class PanelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        vst::app::CommandLineHandled = false;
        vst::app::setMessagePresenter(&presenter);
        QFile::remove(vst::app::openSettingsStore()->fileName());
        form = std::make_unique<vst::app::TRovazEvaderurMainForm>(
            QString(), vst::test::foldersUnder(m_dir.path()));
        photo = m_dir.path() + "/photo.png";
        ie::io::saveImage(photo.toStdString(), vst::test::photoLike(60, 40));
        form->WMDropFiles({ photo });
    }
    void TearDown() override {
        form.reset();
        vst::app::setMessagePresenter(nullptr);
    }

    vst::project::TCloseTabSheet& tab() { return *form->editorTabs().activeTab(); }
    vst::project::VariantView* active() { return form->editorTabs().ActiveImageEnView(); }
    vst::project::RightPanel& panel() { return form->rightPanel(); }
    QString path(const QString& name) const { return m_dir.path() + "/" + name; }

    vst::test::ScriptedPresenter presenter;
    std::unique_ptr<vst::app::TRovazEvaderurMainForm> form;
    QString photo;

private:
    QTemporaryDir m_dir;
};

} // namespace panels
