// The asynchronous runner, job polling, cancelling, key replacement and concurrent requests.
#include "AiTestSupport.h"

#include "ai/AiClientHolder.h"
#include "ai/JobPolling.h"
#include "ai/StabilitySender.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace vst::ai;
using vst::test::clientFor;
using vst::test::FakeService;
using vst::test::pumpUntil;

namespace {

// Records every callback in order with the thread it ran on.
struct Recorder {
    // Each entry is "start", "success:" plus the first four characters of the image text, or
    // "error:" plus the message, so tests can compare against exact strings.
    std::vector<std::string> events;
    // Becomes true if any callback ran on a thread other than the application's own thread, and
    // stays true because note() ORs into it.
    bool offUiThread = false;

    // The three handlers write into this recorder through `this`, so the recorder must outlive the
    // request; every test keeps it alive until pumpUntil has seen it finish or time out.
    template <class T> TAsynCallBack<T> callbacks(QObject* sender) {
        TAsynCallBack<T> cb;
        cb.Sender = sender;
        cb.OnStart = [this](QObject*) { note("start"); };
        // Only four characters of the image text are kept: enough to tell a success apart without
        // storing a whole encoded image.
        cb.OnSuccess = [this](QObject*, T& r) { note("success:" + r.Image.substr(0, 4)); };
        cb.OnError = [this](QObject*, const QString& m) { note("error:" + m.toStdString()); };
        return cb;
    }
    void note(const std::string& e) {
        // The comparison needs an application object, which the fixture's SetUp creates before any
        // callback can run.
        offUiThread |= QThread::currentThread() != QCoreApplication::instance()->thread();
        events.push_back(e);
    }
    // A start plus one outcome counts as finished, so pumpUntil stops after the second event and
    // does not wait for a third.
    bool finished() const { return events.size() >= 2; }
};

class AiAsync : public ::testing::Test {
protected:
    void SetUp() override { vst::test::ensureApplication(); }
    // A 64 x 64 PNG made once per test; each request lambda captures it by value, so the request
    // holds its own copy of the bytes.
    const std::vector<std::uint8_t> png = vst::test::pngOf(64, 64);
};

} // namespace

TEST_F(AiAsync, StartThenResultArriveInOrderOnTheUiThread) {
    FakeService fake;
    // The 100 ms delay keeps the request in flight while the event loop is pumped, so order and
    // thread are checked across a real wait.
    fake.setDelayMs(100);
    auto client = clientFor(fake.baseUrl());
    Recorder rec;
    QObject sender;
    client->StableImage().Edit().RemoveBackground(
        [png = png](TRemoveBackground& p) { p.Image(png).OutputFormat(TOutPutFormat::png); },
        [&] { return rec.callbacks<Common::TStableImage>(&sender); });
    // ASSERT ends the test at once if the two events never arrive within pumpUntil's limit, since
    // the index checks below would read past the end.
    ASSERT_TRUE(pumpUntil([&] { return rec.finished(); }));
    ASSERT_EQ(rec.events.size(), 2u);
    EXPECT_EQ(rec.events[0], "start");
    // rfind with position 0 only matches at index 0, so this is a prefix test for "success:".
    EXPECT_EQ(rec.events[1].rfind("success:", 0), 0u);
    EXPECT_FALSE(rec.offUiThread);
}

TEST_F(AiAsync, FailedCheckDeliversStartThenTheMessageAndSendsNothing) {
    FakeService fake;
    auto client = clientFor(fake.baseUrl());
    Recorder rec;
    // Left 2500 is above the 0..2000 range, so the check fails before anything is sent, yet a
    // start event is still delivered first.
    client->StableImage().Edit().Outpaint([png = png](TOutpaint& p) { p.Image(png).Left(2500); },
        [&] { return rec.callbacks<Common::TStableImage>(nullptr); });
    ASSERT_TRUE(pumpUntil([&] { return rec.finished(); }));
    EXPECT_EQ(rec.events,
        (std::vector<std::string> { "start", "error:left must be in [0..2000] : 2500" }));
    EXPECT_EQ(fake.requestCount(), 0);
}

TEST_F(AiAsync, CallbacksOfADestroyedSenderAreDropped) {
    FakeService fake;
    // The 300 ms delay holds the answer back long enough for the sender to be deleted first.
    fake.setDelayMs(300);
    auto client = clientFor(fake.baseUrl());
    Recorder rec;
    auto* sender = new QObject;
    client->StableImage().Edit().RemoveBackground(
        [png = png](TRemoveBackground& p) { p.Image(png).OutputFormat(TOutPutFormat::png); },
        [&] { return rec.callbacks<Common::TStableImage>(sender); });
    delete sender; // the view closed before the answer
    // Wait until the request reached the fake, then pump for another 600 ms with a predicate that
    // never holds, giving any stray callback time to arrive.
    pumpUntil([&] { return fake.requestCount() == 1; });
    pumpUntil([] { return false; }, 600);
    // The start callback is dropped as well, because the sender is gone before the event loop
    // first runs.
    EXPECT_TRUE(rec.events.empty());
}

TEST_F(AiAsync, AsyncRequestCanBeCancelled) {
    // The test needs a request that stays open until the token cancels it.
    vst::test::RawServer stalled("");
    auto client = clientFor(stalled.baseUrl());
    Recorder rec;
    const CancelToken token = client->StableImage().Edit().RemoveBackground(
        [png = png](TRemoveBackground& p) { p.Image(png); },
        [&] { return rec.callbacks<Common::TStableImage>(nullptr); });
    // Cancel only after start arrived, so the token acts on a request that is already running.
    pumpUntil([&] { return !rec.events.empty(); });
    token.cancel();
    ASSERT_TRUE(pumpUntil([&] { return rec.finished(); }));
    EXPECT_EQ(rec.events.back(), "error:The request was cancelled.");
}

TEST_F(AiAsync, ReplacingTheKeyWhileARequestRunsKeepsTheOldClientAlive) {
    FakeService fake("new-key");
    fake.setDelayMs(400);
    // The fake accepts only "new-key" while this client sends "old-key", so a 401 later shows
    // which key the running request used.
    setCurrentAiClient(clientFor(fake.baseUrl(), "old-key"));
    Recorder rec;
    currentAiClient()->StableImage().Edit().RemoveBackground(
        [png = png](TRemoveBackground& p) { p.Image(png).OutputFormat(TOutPutFormat::png); },
        [&] { return rec.callbacks<Common::TStableImage>(nullptr); });
    // The weak_ptr observes the old client without keeping it alive, so expired() can show when
    // the last owner lets it go.
    std::weak_ptr<IStabilityAI> old = currentAiClient();
    // The key carries a trailing newline and replacement still succeeds.
    ASSERT_TRUE(replaceAiClientForKey("new-key\n"));
    // The replacement client is pointed at the fake explicitly before it is used below.
    currentAiClient()->setBaseURL(fake.baseUrl());
    EXPECT_FALSE(old.expired()); // held by the running request
    ASSERT_TRUE(pumpUntil([&] { return rec.finished(); }));
    // The old request went out with the key it started with.
    EXPECT_EQ(rec.events.back().rfind("error:error (401)", 0), 0u) << rec.events.back();
    // Once the request has delivered its error, nothing holds the old client any more and the weak
    // pointer expires.
    EXPECT_TRUE(pumpUntil([&] { return old.expired(); }));
    EXPECT_NO_THROW(currentAiClient()->StableImage().Edit().RemoveBackground(
        [png = png](TRemoveBackground& p) { p.Image(png).OutputFormat(TOutPutFormat::png); }));
    EXPECT_FALSE(replaceAiClientForKey(" \r\n")); // a blank key keeps the client
    EXPECT_TRUE(currentAiClient());
    // Clearing the shared client keeps it from leaking into later tests.
    setCurrentAiClient(nullptr);
}

TEST_F(AiAsync, TenConcurrentRequestsShareOneClient) {
    FakeService fake;
    fake.setDelayMs(50);
    auto client = clientFor(fake.baseUrl());
    // Atomic because ten threads add to it at once.
    std::atomic<int> ok { 0 };
    std::vector<std::thread> threads;
    // Ten plain threads make synchronous calls on the same client at once; each call returns its
    // result directly.
    for (int i = 0; i < 10; ++i)
        threads.emplace_back([&] {
            const auto r
                = client->StableImage().Edit().RemoveBackground([png = png](TRemoveBackground& p) {
                      p.Image(png).OutputFormat(TOutPutFormat::png);
                  });
            // A result counts as good only when it carries image text.
            ok += r.Image.empty() ? 0 : 1;
        });
    for (auto& t : threads)
        t.join();
    // Ten asynchronous upscales follow, each with its own recorder; the lambda captures r by
    // reference so each request reports to its own recorder.
    Recorder rec[10];
    for (auto& r : rec)
        client->StableImage().Upscale().Fast(
            [png = png](TUpscaleFast& p) { p.Image(png).OutputFormat(TOutPutFormat::png); },
            [&r] { return r.callbacks<Common::TStableImage>(nullptr); });
    ASSERT_TRUE(pumpUntil([&] {
        for (auto& r : rec)
            if (!r.finished()) return false;
        return true;
    }));
    EXPECT_EQ(ok.load(), 10);
    for (auto& r : rec)
        EXPECT_EQ(r.events[1].rfind("success:", 0), 0u);
    for (const auto& request : fake.requests()) {
        EXPECT_EQ(request.header("authorization"), "Bearer test-key");
        EXPECT_EQ(request.header("accept"), "application/json");
    }
    // 10 synchronous plus 10 asynchronous calls make 20 requests, and the loop above requires
    // every one of them to carry the same bearer key and JSON accept header.
    EXPECT_EQ(fake.requestCount(), 20);
}

TEST_F(AiAsync, JobIsPolledUntilItsResultArrives) {
    FakeService fake;
    // The fake reports in-progress twice before the result: one POST plus three GETs makes 4
    // requests, and the callback sees 2 in-progress statuses.
    fake.setPollsBeforeDone(2);
    auto client = clientFor(fake.baseUrl());
    const auto first = client->StableImage().Edit().ReplaceBackgroundAndRelight(
        [png = png](TReplaceBackgroundAndRelight& p) {
            p.SubjectImage(png).BackgroundPrompt("beach").OutputFormat(TOutPutFormat::png);
        });
    // The first answer is a job identifier with no image yet.
    ASSERT_FALSE(first.Id.empty());
    EXPECT_TRUE(first.Image.empty());
    int waits = 0;
    // waitForJob polls the results endpoint every 20 ms and calls the lambda for each unfinished
    // status.
    const auto done = waitForJob(client->StableImage().Results(), first.Id,
        std::chrono::milliseconds(20), [&](const Common::TResults& r) {
            EXPECT_EQ(r.Status, "in-progress");
            ++waits;
        });
    EXPECT_EQ(waits, 2);
    EXPECT_FALSE(done.Image.empty());
    // The final answer carries the same text in Image and in Result.
    EXPECT_EQ(done.Image, done.Result);
    EXPECT_EQ(fake.requestCount(), 4);
}

namespace {
// Replaces the sender's outputs with a log and counters, so the choices ReportResults makes can be
// counted without a window.
struct FakeSender : StabilitySender {
    QStringList log;
    int images = 0, timers = 0;
    void reportText(const QString& t) override { log << t; }
    bool reportImage(const Common::TStableImage& r) override {
        (void)r.GetStream();
        ++images;
        return true;
    }
    // Counts arming requests instead of starting a timer.
    void armCheckResultTimer() override { ++timers; }
};
} // namespace

TEST_F(AiAsync, ReportResultsFollowsTheJobProtocol) {
    FakeSender sender;
    Common::TResults first;
    first.Id = "j1";
    // An identifier-only result stores the id on the sender and arms exactly one check timer,
    // writing nothing to the log.
    ReportResults(&sender, first); // identifier only: nothing shown
    EXPECT_EQ(sender.Id, "j1");
    EXPECT_EQ(sender.timers, 1);
    EXPECT_TRUE(sender.log.isEmpty());
    Common::TResults running;
    running.Status = "in-progress";
    // An in-progress status writes only the waiting message.
    ReportResults(&sender, running);
    EXPECT_EQ(
        sender.log, QStringList { "Operation in progress. Checking the result in 30 seconds..." });
    Common::TResults done;
    // A non-empty Image takes the image path: one reported image and a success line.
    done.Image = "aGk=";
    ReportResults(&sender, done);
    EXPECT_EQ(sender.images, 1);
    EXPECT_EQ(sender.log.last(), "Operation ended successfully");
    // ReportStart writes the start line, which the editor tests count as the first log line.
    ReportStart(&sender);
    EXPECT_EQ(sender.log.last(), "Request sended. Please wait...");
}
