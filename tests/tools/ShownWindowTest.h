// The main window shown at 1200 x 800 with its message boxes answered from a queue, photos
// opened in tabs, and the mouse as the tool tests use it on the active view.
#pragma once

#include "app/SettingsStore.h"
#include "app/ui/Main.h"
#include "app/ui/MessageDlg.h"
#include "io/ImageIO.h"
#include "project/ui/EditorTabs.h"
#include "project/ui/VariantView.h"
#include "support/MainFormFolders.h"
#include "support/ScriptedPresenter.h"
#include "support/TestImages.h"
#include "view/ImageView.h"

#include <QCoreApplication>
#include <QFile>
#include <QMouseEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace toolstest {

// Each test gets a fresh main window over folders inside its own temporary directory, so SetUp
// must run before any helper below; the mouse helpers act on whichever view is active when they
// are called.
class ShownWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Cleared before the form is constructed, so no earlier test's value carries into this
        // window.
        vst::app::CommandLineHandled = false;
        vst::app::setMessagePresenter(&presenter);
        // Deleting the settings file first lets each window start from defaults rather than from
        // what an earlier test stored.
        QFile::remove(vst::app::openSettingsStore()->fileName());
        form = std::make_unique<vst::app::TRovazEvaderurMainForm>(
            QString(), vst::test::foldersUnder(m_dir.path()));
        form->setGeometry(40, 40, 1200, 800);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    void TearDown() override {
        // The window goes first, while the presenter can still answer any box its closing raises;
        // m_dir, declared last, is destroyed before the other members, so the form would otherwise
        // outlive its folders.
        form.reset();
        vst::app::setMessagePresenter(nullptr);
    }

    /// Writes a w x h photo named `name` into the test's folder; returns its path.
    QString writePhoto(const QString& name, int w, int h) {
        const QString path = m_dir.path() + "/" + name;
        ie::io::saveImage(path.toStdString(), vst::test::photoLike(w, h));
        return path;
    }
    /// Opens `path` in a new tab.
    vst::project::VariantView* openTab(const QString& path) {
        vst::project::VariantView* v
            = form->editorTabs().CreateEditorTab(path, 0, false, 0, 0, 0, Qt::white, 0);
        // Lets queued events run, so the new tab is in place before the test reads or clicks it.
        QCoreApplication::processEvents();
        return v;
    }
    ie::ImageView* activeView() { return form->editorTabs().ActiveImageEnView()->imageView(); }
    // EXPECT rather than ASSERT: a missing child fails the test but still returns null to the
    // caller.
    template <typename T = QWidget> T* child(const QString& name) const {
        T* w = form->findChild<T*>(name);
        EXPECT_TRUE(w) << name.toStdString();
        return w;
    }

    QPoint at(QPointF canvas) { return activeView()->toViewport(canvas).toPoint(); }
    void press(QPointF c) {
        QTest::mousePress(activeView()->viewport(), Qt::LeftButton, {}, at(c));
    }
    void moveHeld(QPointF c) {
        QWidget* port = activeView()->viewport();
        // Built by hand so the move reports no button change while Qt::LeftButton is held, as a
        // real drag does.
        QMouseEvent e(QEvent::MouseMove, QPointF(at(c)), port->mapToGlobal(at(c)), Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(port, &e);
    }
    void release(QPointF c) {
        QTest::mouseRelease(activeView()->viewport(), Qt::LeftButton, {}, at(c));
    }
    // With the default 8 steps from (0,0) to (80,0), the moves land at 10, 20, ..., 80, so the
    // last move is at b before the release.
    void drag(QPointF a, QPointF b, int steps = 8) {
        press(a);
        for (int k = 1; k <= steps; ++k)
            moveHeld(a + (b - a) * (double(k) / steps));
        release(b);
    }

    vst::test::ScriptedPresenter presenter;
    std::unique_ptr<vst::app::TRovazEvaderurMainForm> form;
    QTemporaryDir m_dir;
};

} // namespace toolstest
