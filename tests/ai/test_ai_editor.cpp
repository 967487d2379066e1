// The Generative AI menu in the main window against the in-process fake service: each edit with
// its inputs, where the answer lands, undo, Cancel, failures in the log, job polling, presets,
// result variants and "Run again".
#include "AiTestSupport.h"

#include "ai/AIPresets.h"
#include "ai/AiServiceAddress.h"
#include "ai/ApiKeyStore.h"
#include "ai/StabilitySender.h"
#include "ai/ui/AIEditActions.h"
#include "ai/ui/AIEditSender.h"
#include "ai/ui/TFormAIPresetsEditor.h"
#include "ai/ui/TFormAIProgress.h"
#include "ai/ui/TFormAPIKey.h"
#include "app/SettingsStore.h"
#include "app/ui/Main.h"
#include "document/Document.h"
#include "io/ImageIO.h"
#include "layers/ImageLayer.h"
#include "project/ProjectFile.h"
#include "project/ui/CloseTabSheet.h"
#include "project/ui/EditorTabs.h"
#include "project/ui/SaveProject.h"
#include "project/ui/VariantView.h"
#include "support/MainFormFolders.h"
#include "support/ScriptedPresenter.h"
#include "support/TestImages.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>

using namespace vst::ai;
using namespace vst::ai::ui;
using vst::test::FakeService;
using vst::test::pumpUntil;

namespace {

void ensureWidgetsApp() {
    // QApplication keeps references to argc and argv for its whole life, so they are static; only
    // the first call creates the application.
    static int argc = 1;
    static char name[] = "test_ai_ui";
    static char* argv[] = { name, nullptr };
    if (!QApplication::instance()) new QApplication(argc, argv);
}

// Tests read this colour from a layer to tell that an answer landed there.
const ie::Rgba kAnswerColour { 10, 200, 30, 255 };

class AiEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureWidgetsApp();
        // The scripted presenter is installed first, so messages are recorded and answered from
        // its queue instead of being shown.
        vst::app::setMessagePresenter(&presenter);
        // Removing the settings file makes every test start from default settings.
        QFile::remove(vst::app::openSettingsStore()->fileName());
        // A stored key keeps the key dialog from opening before the edit.
        makeApiKeyStore()->write("test-key");
        ::setenv(kAiBaseUrlVariable, fake.baseUrl().c_str(), 1);
        form = std::make_unique<vst::app::TRovazEvaderurMainForm>(
            QString(), vst::test::foldersUnder(m_dir.path()));
        const QString photo = m_dir.path() + "/photo.png";
        ie::io::saveImage(photo.toStdString(), vst::test::photoLike(200, 150));
        // Dropping a 200 x 150 photo opens one tab whose single layer is the size the cases below
        // measure against.
        form->WMDropFiles({ photo });
        // Result checks every 30 ms keep the polling tests short.
        ai().resultCheckIntervalMs = 30;
    }
    void TearDown() override {
        // The window is destroyed before the environment variable and the presenter are cleared,
        // since closing it may still show messages.
        form.reset();
        ::unsetenv(kAiBaseUrlVariable);
        vst::app::setMessagePresenter(nullptr);
    }

    AIEditActions& ai() { return form->aiActions(); }
    TFormAIProgress& dlg() { return ai().dialog(); }
    vst::project::VariantView* active() { return form->editorTabs().ActiveImageEnView(); }
    ie::Document& doc() { return active()->document(); }
    ie::ImageLayer& layer(int i) { return dynamic_cast<ie::ImageLayer&>(doc().layers().layer(i)); }
    // The log is the dialog's memo split into its non-empty lines.
    QStringList log() { return dlg().Memo1->toPlainText().split('\n', Qt::SkipEmptyParts); }
    bool logHas(const QString& text) { return dlg().Memo1->toPlainText().contains(text); }
    static bool showsProgress(TFormAIProgress& d) {
        return d.CardPanel1->currentWidget() == d.CardProgress;
    }

    /// Drives the dialog: `fill` on an input page (then OK unless it closed the dialog); on a
    /// progress page waits until `settled` (default: a line after the start line) or until a
    /// result check closes the page, then Close.
    void drive(std::function<void(TFormAIProgress&)> fill, std::function<bool()> settled = {}) {
        // fill and settled are copied into the hook, because drive returns before the dialog is
        // shown.
        dlg().onShown = [this, fill, settled](TFormAIProgress& d) {
            if (!showsProgress(d)) {
                if (fill) fill(d);
                if (d.isVisible()) d.btGo->click();
                return;
            }
            const auto done = settled ? settled : [this] { return log().size() >= 2; };
            pumpUntil([&] { return done() || !d.isVisible(); });
            // Close is clicked only while the page is still visible, so a page already closed by a
            // result check is not touched again.
            if (d.isVisible()) d.btClose->click();
        };
    }
    void trigger(const char* name) { form->action(name)->trigger(); }
    /// The sender of a recolour of layer `index` that was sent at half size, as the editor makes
    /// it; its answer is scaled back to the layer's size.
    QPointer<EditorAISender> senderFor(int index) {
        AiAnswerTarget target;
        target.view = active();
        target.layerId = layer(index).id;
        target.caption = "Recolor";
        // Made on the heap with &ai() as its last argument and returned as a QPointer, so tests
        // can watch it become null once it is deleted.
        auto* sender = new EditorAISender(dlg(), std::move(target), 10, &ai());
        auto prepared = std::make_shared<PreparedEdit>();
        prepared->edit = AiEdit::SearchAndRecolor;
        // The target size is the layer's full size, so a half-size answer has to be scaled up on
        // delivery.
        prepared->targetWidth = layer(index).bitmap.width();
        prepared->targetHeight = layer(index).bitmap.height();
        sender->setPrepared(prepared);
        // Marks the request as sent, as the editor does before any answer arrives.
        sender->requestSent();
        return sender;
    }
    /// Delivers the answer as the request's callback does.
    void answer(EditorAISender* sender, const Common::TStableImage& result) {
        // ReportImage hands the result over and delivered() marks the end: the same two steps the
        // request's callback takes.
        ReportImage(sender, result);
        sender->delivered();
    }
    // The rectangle lies inside the 200 x 150 layer.
    void selectArea() { doc().selection().selectRect({ 20, 30, 50, 40 }); }

    // Declared before form, so the fake is still alive whenever the window is destroyed during
    // fixture teardown.
    FakeService fake;
    vst::test::ScriptedPresenter presenter;
    std::unique_ptr<vst::app::TRovazEvaderurMainForm> form;
    QTemporaryDir m_dir;
};

// Holds every thread of the global pool until released: a task queued meanwhile visibly waits.
class PoolHold {
public:
    PoolHold() {
        // One blocking task per pool thread, so no thread is left free for other work.
        for (int i = 0; i < m_threads; ++i)
            QThreadPool::globalInstance()->start([started = m_started, gate = m_gate] {
                started->release();
                gate->acquire();
            });
        // Waits until every task has started, so all threads are taken when the constructor
        // returns.
        m_started->acquire(m_threads);
    }
    ~PoolHold() { release(); }
    void release() {
        // Releases only what has not been released yet, so release() followed by the destructor
        // frees each thread exactly once.
        m_gate->release(m_threads - m_released);
        m_released = m_threads;
    }

private:
    // Read when the holder is made; later changes to the pool's size are not followed.
    const int m_threads = QThreadPool::globalInstance()->maxThreadCount();
    int m_released = 0;
    std::shared_ptr<QSemaphore> m_started = std::make_shared<QSemaphore>();
    std::shared_ptr<QSemaphore> m_gate = std::make_shared<QSemaphore>();
};

// An answer in the answer colour at half the layer's size, as if the layer had been sent smaller.
Common::TStableImage halfSizeAnswer(const ie::Bitmap& layerPixels) {
    // Half of a 200 x 150 layer is 100 x 75 pixels.
    ie::Bitmap bitmap(layerPixels.width() / 2, layerPixels.height() / 2, ie::PixelFormat::Rgb24);
    bitmap.fill(kAnswerColour);
    const auto png = encodeImage(bitmap, ImageEncoding::Png);
    Common::TStableImage answer;
    // The PNG bytes are turned into base64 text, the same form as the image text in the service's
    // answers.
    answer.Image = QByteArray(reinterpret_cast<const char*>(png.data()), qsizetype(png.size()))
                       .toBase64()
                       .toStdString();
    answer.Seed = 7;
    return answer;
}

std::string field(const vst::test::RecordedRequest& r, const char* name) {
    const auto* p = r.part(name);
    return p ? p->content : "<none>";
}

} // namespace

TEST_F(AiEditorTest, EachEditSendsItsInputsAndItsAnswerIsOneUndoStep) {
    // Each case gives the action, whether a selection is made first, how the input page is filled,
    // the expected path and fields, and the layer size expected afterwards.
    struct Case {
        const char* action;
        bool selection;
        std::function<void(TFormAIProgress&)> fill;
        const char* path;
        std::vector<std::pair<const char*, const char*>> fields;
        int width, height;
    };
    const auto type = [](QPlainTextEdit* m, const char* t) { m->setPlainText(t); };
    // Outpaint with 100 on the left and 30 at the bottom grows 200 x 150 to 300 x 180; the
    // conservative upscale doubles it to 400 x 300.
    const std::vector<Case> cases = {
        { "ActionAI_Erase", true, {}, "/v2beta/stable-image/edit/erase", {}, 200, 150 },
        { "ActionAI_Replace", true, [&](TFormAIProgress& d) { type(d.Memo6, "a bench"); },
            "/v2beta/stable-image/edit/inpaint", { { "prompt", "a bench" } }, 200, 150 },
        { "ActionAI_ReplaceByDescription", false,
            [&](TFormAIProgress& d) {
                type(d.Memo4, "Lighthouse");
                type(d.Memo5, "Church");
            },
            "/v2beta/stable-image/edit/search-and-replace",
            { { "search_prompt", "Lighthouse" }, { "prompt", "Church" } }, 200, 150 },
        { "ActionAI_Recolor", false,
            [&](TFormAIProgress& d) {
                type(d.Memo2, "Lighthouse");
                // The memo's line break reaches the request as CR LF, as the expected prompt
                // shows.
                type(d.Memo3, "in pink\nwith stripes");
            },
            "/v2beta/stable-image/edit/search-and-recolor",
            { { "select_prompt", "Lighthouse" }, { "prompt", "in pink\r\nwith stripes" } }, 200,
            150 },
        { "ActionAI_RemoveBackground", false, {}, "/v2beta/stable-image/edit/remove-background", {},
            200, 150 },
        { "ActionAI_Outpaint", false,
            [](TFormAIProgress& d) {
                d.edLeft->setText("100");
                d.edBottom->setText("30");
            },
            "/v2beta/stable-image/edit/outpaint",
            { { "left", "100" }, { "up", "0" }, { "right", "0" }, { "down", "30" } }, 300, 180 },
        { "ActionAI_Upscale", false,
            [&](TFormAIProgress& d) {
                // Index 0 chooses the conservative upscale, which is answered directly rather than
                // as a job.
                d.ComboBox1->setCurrentIndex(0);
                type(d.Memo8, "a harbour");
            },
            "/v2beta/stable-image/upscale/conservative", { { "prompt", "a harbour" } }, 400, 300 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        const ie::Bitmap original = layer(0).bitmap;
        // Undo and request counts are taken before each case, so every case is judged only by what
        // it adds.
        const int steps = doc().undoStack().undoCount();
        const int sent = fake.requestCount();
        if (c.selection) selectArea();
        drive(
            c.fill, [this] { return logHas("Operation ended successfully") || log().size() >= 3; });
        trigger(c.action);
        // Exactly one request per edit; the log is printed on failure to show what went wrong.
        ASSERT_EQ(fake.requestCount(), sent + 1) << log().join(" | ").toStdString();
        const auto request = fake.lastRequest();
        EXPECT_EQ(request.path, c.path);
        EXPECT_EQ(field(request, "output_format"), "png");
        for (const auto& [name, value] : c.fields)
            EXPECT_EQ(field(request, name), value) << name;
        // A mask part is sent only when the case made a selection.
        EXPECT_EQ(c.selection, request.part("mask") != nullptr);
        EXPECT_TRUE(logHas("Operation ended successfully")) << log().join(" | ").toStdString();
        EXPECT_EQ(layer(0).bitmap.width(), c.width);
        EXPECT_EQ(layer(0).bitmap.height(), c.height);
        // The centre pixel shows that the answer filled the resized layer.
        EXPECT_EQ(layer(0).bitmap.pixel(c.width / 2, c.height / 2), kAnswerColour);
        // The whole answer is one undo step, so one undo must restore the original pixels.
        EXPECT_EQ(doc().undoStack().undoCount(), steps + 1);
        EXPECT_TRUE(active()->isModified());
        doc().undo();
        EXPECT_TRUE(layer(0).bitmap.samePixels(original));
        // No message box may appear for a successful edit.
        EXPECT_TRUE(presenter.shown.empty());
    }
}

TEST_F(AiEditorTest, JobEditsArePolledUntilTheirResultWithTheirOwnSender) {
    // Two in-progress polls: the POST plus three GETs makes 4 requests and two waiting lines in
    // the log.
    fake.setPollsBeforeDone(2);
    drive([](TFormAIProgress& d) { d.Memo7->setPlainText("a beach"); },
        [this] { return logHas("Operation ended successfully"); });
    trigger("ActionAI_ReplaceBackground");
    const auto requests = fake.requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].path, "/v2beta/stable-image/edit/replace-background-and-relight");
    EXPECT_EQ(field(requests[0], "background_prompt"), "a beach");
    EXPECT_EQ(requests[3].method, "GET");
    EXPECT_EQ(log().count("Operation in progress. Checking the result in 30 seconds..."), 2);
    EXPECT_EQ(layer(0).bitmap.pixel(5, 5), kAnswerColour);

    // The creative upscale is a job too; a job that never ends is given up, clearly.
    ai().maxResultChecks = 2;
    fake.setPollsBeforeDone(100);
    drive(
        [](TFormAIProgress& d) {
            // Index 1 chooses the creative upscale, which is a job.
            d.ComboBox1->setCurrentIndex(1);
            d.Memo8->setPlainText("a harbour");
        },
        [this] { return logHas("no longer checked"); });
    trigger("ActionAI_Upscale");
    // The last request was a poll, so polling did start before it was given up.
    EXPECT_EQ(fake.lastRequest().method, "GET");
    EXPECT_TRUE(logHas("after 2 checks")) << log().join(" | ").toStdString();
}

TEST_F(AiEditorTest, CancelOnTheInputPageChangesNothing) {
    selectArea();
    const ie::Bitmap original = layer(0).bitmap;
    // Pixels, selection and undo count are all kept to show that Close on the input page changes
    // none of them.
    const ie::Selection selection = doc().selection();
    drive([](TFormAIProgress& d) { d.btClose->click(); });
    trigger("ActionAI_Replace");
    EXPECT_EQ(fake.requestCount(), 0);
    EXPECT_TRUE(layer(0).bitmap.samePixels(original));
    EXPECT_TRUE(doc().selection() == selection);
    EXPECT_EQ(doc().undoStack().undoCount(), 0);

    // Cancelling the extend page takes its preview away; the layer was never resized.
    drive([this](TFormAIProgress& d) {
        d.edLeft->setText("120");
        // The preview is a child of the view while the extend page is open.
        EXPECT_NE(active()->findChild<QWidget*>("OutpaintPreview"), nullptr); // over the view
        // 2001 is above the 2000 the service takes on any side.
        d.edTop->setText("2001"); // beyond what the service takes
        EXPECT_FALSE(d.btGo->isEnabled());
        d.btClose->click();
    });
    trigger("ActionAI_Outpaint");
    // The layer keeps its width of 200: the preview never resized it.
    EXPECT_EQ(layer(0).bitmap.width(), 200);
    EXPECT_EQ(active()->findChild<QWidget*>("OutpaintPreview"), nullptr);
    EXPECT_EQ(fake.requestCount(), 0);
}

TEST_F(AiEditorTest, TheAnswerGoesToTheLayerItWasMadeFor) {
    // The 300 ms delay keeps the request running while the settle predicate switches to the other
    // layer.
    fake.setDelayMs(300);
    auto upper = std::make_unique<ie::ImageLayer>(vst::test::photoLike(40, 30));
    upper->x = 10, upper->y = 10;
    doc().layers().add(std::move(upper));
    // Layer 0 is current when the edit starts, so it is the answer's target.
    doc().selectOnlyLayer(0);
    const ie::Bitmap upperPixels = layer(1).bitmap;
    drive(
        [](TFormAIProgress& d) {
            d.Memo2->setPlainText("sky");
            d.Memo3->setPlainText("pink");
        },
        [this] {
            // While the request runs the user works on another layer.
            doc().selectOnlyLayer(1);
            return logHas("Operation ended successfully");
        });
    trigger("ActionAI_Recolor");
    EXPECT_EQ(layer(0).bitmap.pixel(5, 5), kAnswerColour);
    EXPECT_TRUE(layer(1).bitmap.samePixels(upperPixels));
    // The user's later choice of layer 1 is left in place after the answer lands.
    EXPECT_EQ(doc().layers().currentIndex(), 1);
}

TEST_F(AiEditorTest, AnAnswerForAClosedTabIsDroppedWithALogLine) {
    fake.setDelayMs(300);
    drive({}, [this] {
        // Closes the tab only once, while it is still open, because the predicate runs many times.
        if (form->editorTabs().tabCount() == 1) {
            presenter.answers.push_back(vst::app::mrNo); // don't save
            form->editorTabs().ActionCloseExecute();
        }
        return logHas("dropped");
    });
    trigger("ActionAI_RemoveBackground");
    EXPECT_TRUE(logHas("The answer was dropped: its variant or tab has been closed."));
    EXPECT_FALSE(logHas("Operation ended successfully"));
    // The tab stays closed after the answer is dropped.
    EXPECT_EQ(form->editorTabs().tabCount(), 0);
}

TEST_F(AiEditorTest, AnAnswerIsDecodedOnTheThreadPoolAndLandsAfterwards) {
    const ie::Bitmap before = layer(0).bitmap;
    const QPointer<EditorAISender> sender = senderFor(0);
    // The hold is taken after the sender exists, so only the answer's decoding has to wait for a
    // pool thread.
    PoolHold hold;
    answer(sender, halfSizeAnswer(before));
    // With every pool thread held, an answer decoded on the interface thread would be in by now.
    pumpUntil([] { return false; }, 50);
    // Neither the pixels nor the log change while every pool thread is held.
    EXPECT_TRUE(layer(0).bitmap.samePixels(before));
    EXPECT_FALSE(logHas("Operation ended successfully"));
    hold.release();
    ASSERT_TRUE(pumpUntil([this] { return logHas("Operation ended successfully"); }));
    // The layer keeps its full width even though the answer was half size.
    EXPECT_EQ(layer(0).bitmap.width(), before.width()); // scaled back on the pool too
    EXPECT_EQ(layer(0).bitmap.pixel(5, 5), kAnswerColour);
    EXPECT_TRUE(pumpUntil([&] { return sender.isNull(); })); // gone once its answer landed
    doc().undo();
    // The delivered answer is one undo step.
    EXPECT_TRUE(layer(0).bitmap.samePixels(before));
}

TEST_F(AiEditorTest, WhileAnAnswerIsDecodedItsTargetMayChangeOrGo) {
    const struct {
        const char* what;
        std::function<void()> meanwhile;
        const char* expected;
    } cases[] = {
        { "another layer chosen", [this] { doc().selectOnlyLayer(0); },
            "Operation ended successfully" },
        { "a new edit of the layer opened and cancelled",
            [this] {
                drive([](TFormAIProgress& d) { d.btClose->click(); });
                trigger("ActionAI_Recolor");
            },
            "Operation ended successfully" },
        { "the layer removed", [this] { doc().layers().remove(1); },
            "The answer was dropped: its layer has been removed." },
        { "the tab closed",
            [this] {
                presenter.answers.push_back(vst::app::mrNo); // don't save
                form->editorTabs().ActionCloseExecute();
            },
            "The answer was dropped: its variant or tab has been closed." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dlg().Memo1->clear();
        // A previous case may have removed the second layer, so it is added back first.
        if (doc().layers().count() == 1)
            doc().layers().add(std::make_unique<ie::ImageLayer>(vst::test::photoLike(40, 30)));
        // Layer 1 is current when the sender is made, so it is the answer's target.
        doc().selectOnlyLayer(1);
        const ie::Bitmap base = layer(0).bitmap;
        const QPointer<EditorAISender> sender = senderFor(1);
        PoolHold hold;
        // The answer is sized for layer 1, which is 40 x 30.
        answer(sender, halfSizeAnswer(layer(1).bitmap));
        // The change happens while the held pool keeps the answer from being decoded.
        c.meanwhile();
        hold.release();
        // Each case must end in its own log line: success, or the reason the answer was dropped.
        ASSERT_TRUE(pumpUntil([&] { return logHas(c.expected); }))
            << log().join(" | ").toStdString();
        EXPECT_TRUE(pumpUntil([&] { return sender.isNull(); }));
        // After the tab has closed there is no document left to check; that case comes last.
        if (form->editorTabs().tabCount() == 0) continue;
        EXPECT_TRUE(layer(0).bitmap.samePixels(base)); // never into whatever layer is current
        if (doc().layers().count() > 1) {
            // With layer 1 still present, the answer landed in it.
            EXPECT_EQ(layer(1).bitmap.pixel(5, 5), kAnswerColour);
        }
    }
    EXPECT_EQ(form->editorTabs().tabCount(), 0);
    EXPECT_EQ(presenter.shown.size(), 1u); // the closing tab's question only, no error box
}

TEST_F(AiEditorTest, TheWindowMayCloseWhileAnAnswerIsDecoded) {
    const QPointer<EditorAISender> sender = senderFor(0);
    PoolHold hold;
    // The answer waits in the pool while the window is destroyed.
    answer(sender, halfSizeAnswer(layer(0).bitmap));
    form.reset();
    // Destroying the window destroys the sender with it, before the held decoding can finish.
    EXPECT_TRUE(sender.isNull());
    hold.release();
    pumpUntil([] { return false; }, 100); // the decoded answer finds nobody to deliver to
}

TEST_F(AiEditorTest, FailuresEndInTheLogAndTheWindowStaysUsable) {
    const struct {
        // Each case is either a canned answer queued on the fake or a finish reason it reports,
        // with a text the log must contain.
        vst::test::CannedAnswer answer;
        const char* finishReason;
        const char* expected;
    } cases[] = {
        { { 401, vst::test::errorBody("e1", "unauthorized", { "bad key" }) }, nullptr,
            "error (401) - type unauthorized" },
        { { 413, vst::test::errorBody("e2", "payload_too_large", { "10 MiB" }) }, nullptr,
            "error (413) - type payload_too_large" },
        { { 200, "{\"image\":\"bm90IGEgcG5n\",\"finish_reason\":\"SUCCESS\"}" }, nullptr, "" },
        { {}, "CONTENT_FILTERED", "content filter" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const ie::Bitmap before = layer(0).bitmap;
        if (c.finishReason)
            fake.setFinishReason(c.finishReason);
        else
            fake.queueAnswer(c.answer);
        drive({}, [this] { return log().size() >= 2; });
        trigger("ActionAI_RemoveBackground");
        ASSERT_GE(log().size(), 2);
        EXPECT_TRUE(logHas(c.expected)) << log().join(" | ").toStdString();
        EXPECT_FALSE(logHas("Operation ended successfully"));
        EXPECT_TRUE(layer(0).bitmap.samePixels(before));
        // SUCCESS is restored after each case, so the next case and the final run start from a
        // normal answer.
        fake.setFinishReason("SUCCESS");
    }
    // Failures go to the log only; no message box is shown.
    EXPECT_TRUE(presenter.shown.empty());
    // A final normal edit shows the window still works after all the failures.
    drive({}, [this] { return logHas("Operation ended successfully"); });
    trigger("ActionAI_RemoveBackground");
    EXPECT_EQ(layer(0).bitmap.pixel(0, 0), kAnswerColour);
}

TEST_F(AiEditorTest, WithoutAKeyTheKeyDialogOpensAndItsKeyIsUsedFromThen) {
    makeApiKeyStore()->write("");
    // The hook types a key with a trailing newline and confirms; the stored key has the newline
    // removed.
    ai().onKeyDialogShown = [](TFormAPIKey& key) {
        key.Edit1->setText("test-key\n");
        key.btGo->click();
    };
    trigger("ActionAI_RemoveBackground");
    // The missing key is explained first, and this trigger sends nothing.
    EXPECT_EQ(
        presenter.texts(), QStringList { "You need to set API key before to use AI functions." });
    EXPECT_EQ(fake.requestCount(), 0);
    EXPECT_EQ(makeApiKeyStore()->read(), "test-key");
    drive({}, [this] { return logHas("Operation ended successfully"); });
    trigger("ActionAI_RemoveBackground");
    // The next edit uses the key entered in the dialog.
    EXPECT_EQ(fake.lastRequest().header("authorization"), "Bearer test-key");
}

TEST_F(AiEditorTest, SelectionEditsNeedASelection) {
    trigger("ActionAI_Erase");
    // An edit that needs a selection shows this message and sends nothing.
    EXPECT_EQ(presenter.texts(),
        QStringList { "Please select some area on image, then run again this operation." });
    EXPECT_EQ(fake.requestCount(), 0);
}

TEST_F(AiEditorTest, ALateResultCheckNeverClosesAnotherEditsInputPage) {
    AiAnswerTarget target;
    // A separate sender with an empty target and no parent, whose check timer is armed before
    // another edit's input page opens.
    EditorAISender old(dlg(), target, 10, nullptr);
    old.armCheckResultTimer();
    bool stillOpen = false;
    drive([&](TFormAIProgress& d) {
        pumpUntil([] { return false; }, 100); // the old request's check falls due meanwhile
        // Tag stays 0 until OK is accepted on a page, as the AiDialog test shows, so this confirms
        // the input page is still open and unconfirmed.
        stillOpen = d.isVisible() && d.Tag == 0;
        d.btClose->click();
    });
    trigger("ActionAI_Upscale");
    EXPECT_TRUE(stillOpen);
}

TEST_F(AiEditorTest, AResultVariantRecordsTheEditAndRunsItAgain) {
    drive(
        [](TFormAIProgress& d) {
            // With this box checked the answer goes into a new variant, and the choice is stored
            // in the window's fields.
            d.cbResultInNewVariant->setChecked(true);
            d.Memo2->setPlainText("sky");
            d.Memo3->setPlainText("pink");
        },
        [this] { return logHas("Operation ended successfully"); });
    const ie::Bitmap original = layer(0).bitmap;
    trigger("ActionAI_Recolor");
    EXPECT_TRUE(form->fields().fAIResultInNewVariant);
    auto views = form->editorTabs().activeTab()->views();
    ASSERT_EQ(views.size(), 2u);
    // The source layer keeps its pixels and undo history; the answer lives only in the new
    // variant.
    EXPECT_TRUE(layer(0).bitmap.samePixels(original)); // the source is untouched
    EXPECT_EQ(doc().undoStack().undoCount(), 0);
    vst::project::VariantView* result = views[1];
    // Variant names are the edit's caption plus a counter, starting at 1.
    EXPECT_EQ(result->VersionName, "Find and recolor object 1");
    EXPECT_TRUE(result->document().description.contains("AIEdit=recolor;"));
    // The description records the edit and its parameters, which "Run again" reads back.
    EXPECT_TRUE(result->document().description.contains("AISeed=42;"));
    const auto* answer = dynamic_cast<ie::ImageLayer*>(&result->document().layers().layer(0));
    EXPECT_EQ(answer->bitmap.pixel(1, 1), kAnswerColour);

    // The record goes into the project file with the variant.
    const QString project = m_dir.path() + "/photo.vstl";
    // Saving and reopening shows the record is kept in the project file with the variant.
    vst::project::saveTabAsProject(*form->editorTabs().activeTab(), project);
    const auto reopened = vst::project::loadProject(project.toStdString());
    ASSERT_EQ(reopened.size(), 2u);
    EXPECT_TRUE(reopened[1].document->description.contains("AIPrompt2=pink;"));

    const int sent = fake.requestCount();
    // Run again sends the recorded prompts a second time and makes a further variant numbered 2.
    ASSERT_TRUE(ai().runAgain(*result));
    ASSERT_EQ(fake.requestCount(), sent + 1);
    EXPECT_EQ(field(fake.lastRequest(), "select_prompt"), "sky");
    EXPECT_EQ(field(fake.lastRequest(), "prompt"), "pink");
    views = form->editorTabs().activeTab()->views();
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(views[2]->VersionName, "Find and recolor object 2");
}

TEST_F(AiEditorTest, PresetsFromACategoryFileSendARecolourRequest) {
    const QString folder = form->folders().samples + "/ai_presets";
    QDir().mkpath(folder);
    // The file holds a blank line and a line with surrounding spaces; the test looks for the
    // spaced line kept as it is.
    writeAIPresetText(folder + "/Dome.txt", "gold\r\n\r\n in copper ");
    ai().UpdateAIPresetsListInMenu();
    QMenu* menu = form->action("ActionAI_ApplyPreset0")->menu();
    QAction* preset = nullptr;
    for (QAction* a : menu->findChildren<QAction*>("AIPreset"))
        if (a->toolTip() == "Dome" && a->data().toString() == " in copper ") preset = a;
    ASSERT_NE(preset, nullptr);
    // The entry that opens the presets editor stays last in the menu.
    EXPECT_EQ(menu->actions().last()->objectName(), "OpenAIPresetEditor");
    drive({}, [this] { return logHas("Operation ended successfully"); });
    preset->trigger();
    EXPECT_EQ(fake.lastRequest().path, "/v2beta/stable-image/edit/search-and-recolor");
    // The category name becomes the search prompt and the preset line the recolour prompt.
    EXPECT_EQ(field(fake.lastRequest(), "select_prompt"), "Dome");
    EXPECT_EQ(field(fake.lastRequest(), "prompt"), " in copper ");
    // The undo step is named after the preset text.
    EXPECT_EQ(doc().undoStack().undoCaption(0), " in copper ");
}

TEST_F(AiEditorTest, ThePresetsEditorRefusesBlankNamesAndAsksBeforeRemoving) {
    const QString folder = form->folders().samples + "/ai_presets";
    QDir().mkpath(folder);
    writeAIPresetText(folder + "/Dome.txt", "gold");
    // Names answered in turn: a blank one first, then "Sky".
    std::deque<std::optional<QString>> names { QString("  "), QString("Sky") };
    ai().onPresetsEditorShown = [&](QWidget& w) {
        auto& editor = static_cast<TFormAIPresetsEditor&>(w);
        editor.askName = [&](const QString&, const QString&, const QString&) {
            auto n = names.front();
            names.pop_front();
            return n;
        };
        // The blank name is refused with a message, and no file is made.
        editor.Button1Click(); // blank: refused
        // The content dialog is filled with two lines and confirmed.
        editor.formAIPresetContent->onShown = [](TformAIPresetContent& c) {
            c.Memo1->setPlainText("blue\ngrey");
            c.Button1->click();
        };
        editor.Button1Click(); // Sky with two presets
        editor.lbPresetNames->setCurrentRow(0);
        // The removal question is answered No from the presenter's queue.
        presenter.answers.push_back(vst::app::mrNo);
        editor.Button3Click(); // asked, answered No: kept
        editor.Button2->click();
    };
    ai().OpenAIPresetEditorClick();
    // Exactly two messages appear: the blank-name refusal and the removal question.
    ASSERT_EQ(presenter.shown.size(), 2u);
    EXPECT_EQ(presenter.shown[0].text, "The name cannot be empty.");
    EXPECT_EQ(presenter.shown[1].type, vst::app::TMsgDlgType::mtConfirmation);
    // Dome and the new Sky are both present, so the No answer kept the file.
    EXPECT_EQ(aiPresetCategoryNames(folder).size(), 2);
    EXPECT_EQ(readAIPresetLines(folder + "/Sky.txt"), (QStringList { "blue", "grey" }));
    QStringList categories;
    for (QAction* a : form->action("ActionAI_ApplyPreset0")->menu()->actions())
        if (a->menu()) categories << a->text();
    // The new category also appears as a submenu in the window's preset menu.
    EXPECT_TRUE(categories.contains("Sky"));
}

TEST(AiDialog, OkChecksEachPage) {
    ensureWidgetsApp();
    vst::test::ScriptedPresenter presenter;
    vst::app::setMessagePresenter(&presenter);
    TFormAIProgress d;
    d.FormShow();
    // Opens a page, fills it and presses OK; "OK" when Tag became 1, otherwise the messages shown.
    const auto ok = [&](AiInputPage page, std::function<void()> fill) {
        d.prepareInputPage(page, {});
        d.FormShow();
        fill();
        presenter.shown.clear();
        // Tag is reset so an acceptance on an earlier page cannot make this page pass.
        d.Tag = 0;
        d.btGoClick();
        return d.Tag == 1 ? QString("OK") : presenter.texts().join("");
    };
    EXPECT_EQ(ok(AiInputPage::Outpaint, [] {}), "At least one offset value must be set.");
    EXPECT_EQ(ok(AiInputPage::Outpaint, [&] { d.edRight->setText("1"); }), "OK");
    EXPECT_EQ(ok(AiInputPage::Recolor, [&] { d.Memo2->setPlainText("x"); }),
        "Both text fields must be filled in.");
    // A single space counts as filled on this page.
    EXPECT_EQ(ok(AiInputPage::ReplaceSelection, [&] { d.Memo6->setPlainText(" "); }), "OK");
    // The background description may not be left empty.
    EXPECT_EQ(ok(AiInputPage::ReplaceBackground, [] {}), "The text field must be filled in.");
    EXPECT_EQ(ok(AiInputPage::Upscale, [] {}), "OK");
    // Fast needs no description: its panel hides.
    d.ComboBox1->setCurrentIndex(2);
    EXPECT_TRUE(d.Panel3->isHidden());
    EXPECT_EQ(d.Label9->text(), "Process image quickly");
    vst::app::setMessagePresenter(nullptr);
}
