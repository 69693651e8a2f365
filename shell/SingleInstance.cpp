#include "shell/SingleInstance.h"

#include "platform/db/AliasConfig.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace {

QString instanceKey(const QString& title)
{
    // The configuration file names the installation; two offices' databases on one
    // machine are two installations, and tests each run on their own.
    const QString conf = QFileInfo(zq::ConfigFilePath()).absoluteFilePath();
    const QByteArray hash = QCryptographicHash::hash((QStringLiteral("ZQ") + title + u'|' + conf).toUtf8(), QCryptographicHash::Sha1);
    return QStringLiteral("zqroom-") + QString::fromLatin1(hash.toHex().left(16));
}

QString lockFolder()
{
    // Without a session's runtime folder Qt would make one and warn; the temporary folder
    // serves as well.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return QDir::tempPath();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QDir::tempPath() : folder;
}

} // namespace

SingleInstance::SingleInstance(const QString& title, QObject* parent)
    : QObject(parent), key_(instanceKey(title))
{
}

SingleInstance::~SingleInstance()
{
    if (server_) server_->close();
    if (lock_ && held_) lock_->unlock();
}

bool SingleInstance::Acquire()
{
    if (held_) return true;
    lock_ = std::make_unique<QLockFile>(QDir(lockFolder()).filePath(key_ + QStringLiteral(".lock")));
    // A lock left by a crashed copy is taken over: QLockFile checks whether its process lives.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) return false;
    held_ = true;
    // The lock is ours, so any socket of that name is a leftover of a crashed copy.
    QLocalServer::removeServer(key_);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            socket->disconnectFromServer();
            emit RaiseRequested();
        }
    });
    server_->listen(key_);
    return true;
}

void SingleInstance::AskRunningCopy()
{
    QLocalSocket socket;
    socket.connectToServer(key_);
    if (socket.waitForConnected(500)) {
        socket.write("raise\n");
        socket.waitForBytesWritten(500);
        socket.disconnectFromServer();
    }
}
