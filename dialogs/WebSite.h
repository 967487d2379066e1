// The maker's web pages: the site's address is a setting, the pages' paths are fixed.
#pragma once

#include <QString>
#include <QUrl>

namespace vst::dialogs {

/// The site used when the settings name none.
inline constexpr const char* kDefaultWebSite = "https://www.vistrelune.example";

enum class WebPage {
    UserGuide, ///< "/manual/"
    ContactUs, ///< "/contact.html"
    Home, ///< "/"
    Donate, ///< "/donate.html"
    Download, ///< "/download.html"
    VersionPage, ///< "/download/version.html"
    ChangesPage, ///< "/download/changes.html"
    Installer, ///< "/download/vistrelune.exe"
};

/// The address of `page` on `site` ("https://host[:port]", a trailing "/" allowed); a site given
/// without a scheme is reached over HTTPS, an empty one is the default site.
QUrl webPageUrl(const QString& site, WebPage page);

} // namespace vst::dialogs
