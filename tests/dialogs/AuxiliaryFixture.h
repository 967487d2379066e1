// The main window for the tests of the auxiliary tools: a temporary folder, message boxes
// answered from a queue, and the modal dialogs driven by the test instead of shown.
#pragma once

#include "app/SettingsStore.h"
#include "app/ui/Main.h"
#include "app/ui/MessageDlg.h"
#include "dialogs/ui/AuxiliaryActions.h"
#include "project/ui/VariantView.h"
#include "support/MainFormFolders.h"
#include "support/ScriptedPresenter.h"

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace aux {

/// Runs the event loop until `done` holds or `ms` pass; returns `done()`.
inline bool waitUntil(const std::function<bool()>& done, int ms = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return done();
}

class AuxiliaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        vst::app::CommandLineHandled = false;
        vst::app::setMessagePresenter(&presenter);
        QFile::remove(vst::app::openSettingsStore()->fileName());
        form = std::make_unique<vst::app::TRovazEvaderurMainForm>(
            QString(), vst::test::foldersUnder(m_dir.path()));
        aux().showModal = [this](QDialog& dialog) {
            ++shownDialogs;
            if (drive) drive(dialog);
        };
    }
    void TearDown() override {
        form.reset();
        vst::app::setMessagePresenter(nullptr);
    }

    vst::dialogs::AuxiliaryActions& aux() { return form->auxiliaryActions(); }
    vst::project::VariantView* active() { return form->editorTabs().ActiveImageEnView(); }
    QString path(const QString& name) const { return m_dir.path() + "/" + name; }

    vst::test::ScriptedPresenter presenter;
    std::unique_ptr<vst::app::TRovazEvaderurMainForm> form;
    /// What a modal showing does; each showing is counted.
    std::function<void(QDialog&)> drive;
    int shownDialogs = 0;

private:
    QTemporaryDir m_dir;
};

} // namespace aux
