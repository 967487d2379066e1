// A second start that hands a file over and leaves without waiting for the answer.
#pragma once

#include "app/HandOverRecord.h"

#include <QLocalSocket>
#include <chrono>
#include <thread>

namespace vst::test {

/// Starts a thread that sends the hand-over record of `path` to the server at `serverPath` and
/// drops the connection 100 ms later, without waiting for the answer; join it.
inline std::thread handOverAndLeave(const QString& path, const QString& serverPath) {
    return std::thread([path, serverPath] {
        QLocalSocket socket;
        socket.connectToServer(serverPath);
        if (socket.waitForConnected(5000)) {
            socket.write(app::encodeCopyData(path, 1));
            socket.waitForBytesWritten(5000);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        socket.abort();
    });
}

} // namespace vst::test
