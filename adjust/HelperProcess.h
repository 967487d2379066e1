// A child process the editor talks to in lines over a private socket, started without the
// file descriptors of the editor except the ones given to it. Usable from any thread (one at a
// time), unlike QProcess, which belongs to the thread that made it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <sys/types.h>

namespace vst::adjust {

class HelperProcess {
public:
    /// The descriptor number the child finds its end of the socket at, and the one `extraFd`
    /// (when not negative) is given to it as.
    static constexpr int kChannelFd = 3;
    static constexpr int kExtraFd = 4;

    /// Starts `program` with `args`. Throws std::runtime_error when it cannot be started.
    HelperProcess(const QString& program, const QStringList& args, int extraFd);
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;
    /// Kills the child if it still runs and collects it.
    ~HelperProcess();

    pid_t pid() const { return m_pid; }
    /// False once the child has ended (crashed, killed or finished).
    bool running();

    /// Sends one line; false when the child no longer reads.
    bool send(const QByteArray& line);

    enum class Wait { Line, Closed, Timeout };
    /// Waits up to `timeoutMs` for the next whole line, stored in `line` without its end.
    /// Closed: the child closed its end (it ended) and no whole line is left.
    Wait nextLine(int timeoutMs, QByteArray& line);

private:
    pid_t m_pid = -1;
    int m_socket = -1;
    bool m_reaped = false;
    QByteArray m_buffer;
};

} // namespace vst::adjust
