/*
 * Starts a helper program with posix_spawn and talks to it over one end of a Unix socket pair,
 * while the child gets the other end at kChannelFd. The constructor sets up the descriptors and
 * arguments; send writes whole newline-ended lines, and nextLine collects incoming bytes in
 * m_buffer and hands back one complete line per call. running and the destructor share m_reaped so
 * the child is waited for exactly once.
 */
#include "adjust/HelperProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace vst::adjust {

namespace {

// A close-on-exec duplicate above the numbers the child receives, so that giving it to the
// child by dup2 always makes a fresh, inheritable descriptor.
int highDuplicate(int fd) {
    return fcntl(fd, F_DUPFD_CLOEXEC, 10);
}

// Reads errno at the moment of throwing, so callers must leave the failing call's error in errno,
// as the spawn error path does.
[[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

} // namespace

HelperProcess::HelperProcess(const QString& program, const QStringList& args, int extraFd) {
    int pair[2];
    // SOCK_CLOEXEC keeps both ends from leaking through exec; the child only gets its end through
    // the dup2 action below, which makes a descriptor without close-on-exec.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        fail("Cannot create a socket");
    m_socket = pair[0];
    const int childEnd = highDuplicate(pair[1]);
    close(pair[1]);
    // The caller's extraFd is duplicated rather than handed over, so it stays the caller's to
    // close.
    const int extra = extraFd >= 0 ? highDuplicate(extraFd) : -1;

    // argBytes owns the byte storage; argv holds pointers into it, so argBytes is complete before
    // those pointers are taken and lives until the spawn is done.
    std::vector<QByteArray> argBytes { program.toLocal8Bit() };
    for (const QString& a : args)
        argBytes.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stdin reads from /dev/null; stdout and stderr are the editor's own.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, childEnd, kChannelFd);
    if (extra >= 0) posix_spawn_file_actions_adddup2(&actions, extra, kExtraFd);
    // posix_spawn, unlike posix_spawnp, uses `program` as a path with no PATH search. It returns
    // its error number instead of setting errno, which is why errno is set from it before fail.
    const int error = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copies of the child's descriptors are closed whether or not the spawn worked,
    // so the only end left in the editor is m_socket.
    close(childEnd);
    if (extra >= 0) close(extra);
    if (error != 0) {
        close(m_socket);
        errno = error;
        fail("Cannot start the helper program");
    }
}

HelperProcess::~HelperProcess() {
    // Closing the socket first lets a child blocked on reading see end of input. An unreaped child
    // is then killed and waited for so that it leaves no zombie.
    close(m_socket);
    if (!m_reaped) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

bool HelperProcess::running() {
    // WNOHANG only checks; once the child has been collected, m_reaped stops any further waitpid
    // on a pid the system may reuse.
    if (!m_reaped && waitpid(m_pid, nullptr, WNOHANG) == m_pid) m_reaped = true;
    return !m_reaped;
}

bool HelperProcess::send(const QByteArray& line) {
    const QByteArray data = line + '\n';
    for (qsizetype sent = 0; sent < data.size();) {
        const ssize_t n
            = ::send(m_socket, data.constData() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += n;
    }
    return true;
}

HelperProcess::Wait HelperProcess::nextLine(int timeoutMs, QByteArray& line) {
    for (;;) {
        // Lines already buffered are returned before any wait, so one read that brings several
        // lines serves several calls.
        const qsizetype end = m_buffer.indexOf('\n');
        if (end >= 0) {
            line = m_buffer.left(end);
            m_buffer.remove(0, end + 1);
            return Wait::Line;
        }
        pollfd p { m_socket, POLLIN, 0 };
        // The timeout applies to each poll, so a partial line or an interrupted wait starts a full
        // new wait.
        const int ready = poll(&p, 1, timeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) return Wait::Timeout;
        char chunk[4096];
        // A poll error other than EINTR becomes n = -1, which is reported as Closed.
        const ssize_t n = ready > 0 ? read(m_socket, chunk, sizeof chunk) : -1;
        if (n < 0 && errno == EINTR) continue;
        // End of input or a read error gives Closed; an unterminated tail stays in m_buffer and is
        // never returned.
        if (n <= 0) return Wait::Closed;
        m_buffer.append(chunk, n);
    }
}

} // namespace vst::adjust
