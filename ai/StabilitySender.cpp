#include "StabilitySender.h"

#include "app/Translation.h"

#include <QPointer>

namespace vst::ai {
namespace {
QPointer<StabilitySender>& current() {
    static QPointer<StabilitySender> sender;
    return sender;
}
StabilitySender* asSender(QObject* sender) {
    return dynamic_cast<StabilitySender*>(sender);
}
} // namespace

StabilitySender* CurrentSender() {
    return current().data();
}

void setCurrentSender(StabilitySender* sender) {
    current() = sender;
}

void ReportStart(QObject* sender) {
    ReportText(sender, vst::app::Translate("Request sended. Please wait..."));
}

void ReportText(QObject* sender, const QString& text) {
    if (auto* s = asSender(sender)) s->reportText(text);
}

void ReportImage(QObject* sender, const Common::TStableImage& result) {
    auto* s = asSender(sender);
    if (!s) return;
    try {
        // "The stream is empty." for an answer without image or video; an image is decoded only
        // where it is loaded.
        if (result.Image.empty()) (void)result.GetStream();
        if (!result.Image.empty() && !s->reportImage(result)) return;
    } catch (const std::exception& e) {
        // A failure on the interface thread must end in the log, never in an error box.
        ReportText(sender, QString::fromUtf8(e.what()));
        return;
    }
    ReportSuccess(sender);
}

void ReportSuccess(QObject* sender) {
    ReportText(sender, vst::app::Translate("Operation ended successfully"));
}

void ReportResults(QObject* sender, const Common::TResults& result) {
    auto* s = asSender(sender);
    if (!s) return;
    if (!result.Id.empty()) {
        // The job belongs to the request's own sender: a newer edit may be current by now.
        s->Id = QString::fromStdString(result.Id);
        s->armCheckResultTimer();
    }
    if (result.Status != "in-progress") {
        // The first answer of a job carries only its identifier: nothing to show yet.
        if (!result.Image.empty() || !result.Video.empty()) ReportImage(sender, result);
        return;
    }
    ReportText(
        sender, vst::app::Translate("Operation in progress. Checking the result in 30 seconds..."));
}

} // namespace vst::ai
