// An in-process fake of the maker's web server on 127.0.0.1: the version page, the changes page
// and the installer, each answer set by the test, optionally slow.
#pragma once

#include <httplib.h>

#include <QString>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace vst::test {

class FakeUpdateServer {
public:
    FakeUpdateServer() {
        const auto page = [this](std::string* body, const char* type) {
            return [this, body, type](const httplib::Request& req, httplib::Response& res) {
                {
                    std::lock_guard lock(m_mutex);
                    userAgent = req.get_header_value("User-Agent");
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
                std::lock_guard lock(m_mutex);
                res.set_content(*body, type);
            };
        };
        m_server.Get("/download/version.html", page(&versionPage, "text/html"));
        m_server.Get("/download/changes.html", page(&changesPage, "text/html"));
        m_server.Get("/download/vistrelune.exe", page(&installer, "application/octet-stream"));
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FakeUpdateServer() {
        m_server.stop();
        m_thread.join();
    }

    QString site() const { return QString("http://127.0.0.1:%1").arg(m_port); }
    std::string lastUserAgent() {
        std::lock_guard lock(m_mutex);
        return userAgent;
    }

    std::string versionPage = "32/0\r\n\r\n";
    std::string changesPage = "New tools\r\n\r\nFaster start\r\n";
    std::string installer = "installer bytes";
    std::atomic<int> delayMs = 0;

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::mutex m_mutex;
    std::string userAgent;
};

/// An address on this machine where nothing listens: connections are refused at once.
inline QString unreachableSite() {
    httplib::Server probe;
    const int port = probe.bind_to_any_port("127.0.0.1");
    return QString("http://127.0.0.1:%1").arg(port);
}

} // namespace vst::test
