// The window's place across starts under a real window manager, which puts a frame around it:
// on a virtual X display with a small window manager when both are installed, skipped otherwise.
#include "app/SettingsStore.h"
#include "app/ui/Main.h"
#include "support/MainFormFolders.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using namespace vst::app;

namespace {

constexpr const char* kChildFlag = "VST_WINDOW_MANAGER_CHILD";

/// Waits until the window manager has framed `window` and stopped moving it.
void waitUntilFramed(QWidget& window) {
    QElapsedTimer timer;
    timer.start();
    while (window.frameGeometry() == window.geometry() && timer.elapsed() < 5000)
        QTest::qWait(20);
    QPoint last;
    do {
        last = window.frameGeometry().topLeft();
        QTest::qWait(200);
    } while (window.frameGeometry().topLeft() != last && timer.elapsed() < 10000);
}

/// A virtual display with a window manager on it, stopped when it goes.
class FramedDisplay {
public:
    bool start() {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        // VST_TEST_WINDOW_MANAGER picks another one to try (fluxbox ...).
        const QString wm = QStandardPaths::findExecutable(
            qEnvironmentVariable("VST_TEST_WINDOW_MANAGER", "openbox"));
        if (xvfb.isEmpty() || wm.isEmpty()) return false;
        // Xvfb picks a free display number and writes it to its standard output.
        m_server.start(
            xvfb, { "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp" });
        if (!m_server.waitForReadyRead(10000)) return false;
        display = ":" + QString::fromLatin1(m_server.readAllStandardOutput()).trimmed();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display);
        m_manager.setProcessEnvironment(env);
        m_manager.start(wm, QStringList {});
        if (!m_manager.waitForStarted(5000)) return false;
        QTest::qWait(500); // it takes the screen over
        return true;
    }
    ~FramedDisplay() {
        for (QProcess* p : { &m_manager, &m_server }) {
            p->terminate();
            if (!p->waitForFinished(3000)) p->kill();
            p->waitForFinished(1000);
        }
    }
    QString display;

private:
    QProcess m_server;
    QProcess m_manager;
};

} // namespace

TEST(WindowManager, TheWindowReopensWhereItClosedUnderAFrame) {
    if (qEnvironmentVariableIsSet(kChildFlag)) GTEST_SKIP() << "the run inside the display";
    FramedDisplay screen;
    if (!screen.start()) GTEST_SKIP() << "Xvfb and openbox are needed";
    // This binary again, on that display, running only the test below.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", screen.display);
    env.insert("VST_TEST_PLATFORM", "xcb");
    env.insert(kChildFlag, "1");
    // The X libraries keep a few allocations for the life of the process.
    env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":detect_leaks=0");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), { "--gtest_filter=WindowManagerChild.*" });
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

TEST(WindowManagerChild, ThreeStartsKeepTheFramesPlace) {
    if (!qEnvironmentVariableIsSet(kChildFlag)) GTEST_SKIP() << "runs inside a framed display";
    QTemporaryDir dir;
    QFile::remove(openSettingsStore()->fileName());
    const MainFormFolders folders = vst::test::foldersUnder(dir.path());
    std::vector<QRect> frames;
    std::vector<QSize> sizes;
    for (int start = 0; start < 3; ++start) {
        auto form = std::make_unique<TRovazEvaderurMainForm>(QString(), folders);
        if (start == 0) {
            form->resize(800, 560);
            form->move(162, 115);
        }
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        waitUntilFramed(*form);
        ASSERT_NE(form->frameGeometry(), form->geometry()) << "the window got no frame";
        frames.push_back(form->frameGeometry());
        sizes.push_back(form->size());
        ASSERT_TRUE(form->close());
    }
    for (std::size_t i = 1; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].topLeft(), frames[0].topLeft()) << "start " << i;
        EXPECT_EQ(sizes[i], sizes[0]) << "start " << i;
    }
}
