#include "app/ui/SingleInstance.h"

#include "imaging/Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace vst::app {

namespace {

QString serverPathIn(const QString& folder) {
    return folder + "/" + kInstanceName + ".socket";
}

constexpr char kAck = 'K';

} // namespace

QString instanceFolder() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    return dir;
}

SingleInstance::SingleInstance(const QString& folder)
    : m_serverPath(serverPathIn(folder))
    , m_lock(folder + "/" + kInstanceName + ".lock") {
    // A lock left by a crashed instance is taken over (its process is gone).
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::tryLock() {
    if (m_lock.tryLock(0)) return true;
    if (m_lock.error() == QLockFile::LockFailedError) return false;
    throw ie::Error("Unable to create the instance lock " + m_lock.fileName().toStdString());
}

bool SingleInstance::listen(std::function<void(const InstanceMessage&)> handler) {
    m_handler = std::move(handler);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a socket file left behind belongs to a dead instance.
    QLocalServer::removeServer(m_serverPath);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
    return m_server->listen(m_serverPath);
}

void SingleInstance::onConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        if (socket->bytesAvailable() > 0) onReadyRead(socket);
    }
}

void SingleInstance::onReadyRead(QLocalSocket* socket) {
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    const DecodeResult r = decodeInstanceMessage(buffer);
    if (r.status == DecodeResult::NeedMore) {
        socket->setProperty("buffer", buffer);
        return;
    }
    socket->setProperty("buffer", QByteArray());
    if (r.status == DecodeResult::Complete) {
        socket->write(&kAck, 1);
        socket->flush();
    }
    socket->disconnectFromServer();
    // The handler may open a file and show a modal box, whose event loop would delete the
    // socket under this signal; it runs later, from the event loop, with the record copied.
    if (r.status == DecodeResult::Complete && m_handler)
        QMetaObject::invokeMethod(
            this, [this, message = r.message] { m_handler(message); }, Qt::QueuedConnection);
}

bool sendToRunningInstance(const QByteArray& message, const QString& folder, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(serverPathIn(folder));
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    // Wait until the first instance has handled it, as a synchronous send does.
    socket.waitForReadyRead(timeoutMs);
    socket.disconnectFromServer();
    return true;
}

bool handOverToRunningInstance(const QString& file, const QString& folder, int sleepMs) {
    if (file.isEmpty()) return sendToRunningInstance(encodeRestoreInstance(), folder);
    const QString path = QFileInfo(file).absoluteFilePath();
    const bool sent = sendToRunningInstance(
        encodeCopyData(path, std::uint64_t(QCoreApplication::applicationPid())), folder);
    if (sent) QThread::msleep(std::uint64_t(sleepMs));
    return sent;
}

} // namespace vst::app
