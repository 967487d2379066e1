/*
 * Builds the address of each of the maker's pages by joining the site setting, once normalised, to
 * a fixed path for that page.
 */
#include "dialogs/WebSite.h"

namespace vst::dialogs {

namespace {

const char* pathOf(WebPage page) {
    switch (page) {
    case WebPage::UserGuide:
        return "/manual/";
    case WebPage::ContactUs:
        return "/contact.html";
    case WebPage::Home:
        return "/";
    case WebPage::Donate:
        return "/donate.html";
    case WebPage::Download:
        return "/download.html";
    case WebPage::VersionPage:
        return "/download/version.html";
    case WebPage::ChangesPage:
        return "/download/changes.html";
    case WebPage::Installer:
        return "/download/vistrelune.exe";
    }
    // Reached only for a value outside the enum; it falls back to the home path.
    return "/";
}

} // namespace

QUrl webPageUrl(const QString& site, WebPage page) {
    QString base = site.trimmed().isEmpty() ? QString(kDefaultWebSite) : site.trimmed();
    if (!base.contains("://")) base = "https://" + base;
    while (base.endsWith('/'))
        base.chop(1);
    return QUrl(base + pathOf(page));
}

} // namespace vst::dialogs
