#include "shell/SingleInstance.h"

#include "models/JSONValue.h"
#include "platform/PrivateFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include <memory>

#if defined(Q_OS_LINUX)
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace parlane {

namespace {

// A peer that does not finish its request in this time is dropped, so it cannot hold a connection.
constexpr int requestDeadlineMs = 5000;
const QByteArray acknowledgement = QByteArrayLiteral("ok\n");

} // namespace

bool isSameUserPeer(qintptr socketDescriptor) {
#if defined(Q_OS_LINUX)
    struct ucred credentials {};
    socklen_t size = sizeof(credentials);
    if (getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof(credentials)) {
        return false;
    }
    return credentials.uid == getuid();
#else
    // Without a way to learn the peer's user, nobody is served.
    Q_UNUSED(socketDescriptor);
    return false;
#endif
}

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent)
    , m_socketPath(std::move(socketPath)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketPathFor(const QString& instanceKey, const QString& privateFolder) {
    // Qt answers nothing when the runtime folder is unusable (for instance its fallback under /tmp
    // made first by another user). A shared folder is never a fallback: a predictable name there
    // could be taken by anyone.
    QString directory = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (directory.isEmpty()) {
        directory = privateFolder;
        makePrivateFolder(directory);
    }
    const QByteArray digest =
        QCryptographicHash::hash(instanceKey.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QDir(directory).filePath(QStringLiteral("parlane-") + QString::fromLatin1(digest.left(16)) +
                                    QStringLiteral(".sock"));
}

QByteArray SingleInstance::encodeRequest(const QStringList& arguments) {
    JSONValue::Array array;
    array.reserve(arguments.size());
    for (const QString& argument : arguments) {
        array.append(JSONValue(argument));
    }
    // An array of strings always encodes.
    return JSONValue(array).encodedData().valueOr(QByteArrayLiteral("[]")) + '\n';
}

std::optional<QStringList> SingleInstance::readRequest(QByteArrayView line) {
    if (line.size() > maxRequestBytes) {
        return std::nullopt;
    }
    const std::optional<JSONValue> value = JSONValue::parse(line);
    if (!value || !value->isArray()) {
        return std::nullopt;
    }
    const JSONValue::Array array = *value->arrayValue();
    if (array.size() > maxArguments) {
        return std::nullopt;
    }
    QStringList arguments;
    for (const JSONValue& item : array) {
        const QString* text = item.stringRef();
        if (text == nullptr) {
            return std::nullopt;
        }
        arguments.append(*text);
    }
    return arguments;
}

bool SingleInstance::forward(const QStringList& arguments, int timeoutMs) const {
    const QByteArray request = encodeRequest(arguments);
    if (request.size() > maxRequestBytes || arguments.size() > maxArguments) {
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    // Links and file paths go only to an instance of this same user; anyone else listening there
    // gets nothing, and this launch runs by itself.
    if (!isSameUserPeer(socket.socketDescriptor())) {
        socket.abort();
        return false;
    }
    socket.write(request);
    if (!socket.waitForBytesWritten(timeoutMs)) {
        return false;
    }
    QByteArray answer;
    while (answer.size() < acknowledgement.size() && socket.waitForReadyRead(timeoutMs)) {
        answer += socket.read(acknowledgement.size() - answer.size());
    }
    return answer == acknowledgement;
}

bool SingleInstance::listen() {
    if (m_server != nullptr) {
        return true;
    }
    // Qt puts a user-only socket in place by renaming over the path, which would silently take the
    // socket away from a running instance: ask first whether one answers.
    {
        QLocalSocket probe;
        probe.connectToServer(m_socketPath);
        if (probe.waitForConnected(500)) {
            return false;
        }
    }
    // What is left at the path is a socket file a crashed instance left behind.
    QLocalServer::removeServer(m_socketPath);
    auto server = std::make_unique<QLocalServer>(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_socketPath)) {
        return false;
    }
    m_server = server.release();
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            accept(socket);
        }
    });
    return true;
}

void SingleInstance::accept(QLocalSocket* socket) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!isSameUserPeer(socket->socketDescriptor())) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    QTimer::singleShot(requestDeadlineMs, socket, [socket] { socket->abort(); });
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket, buffer] { readFrom(socket, *buffer); });
}

void SingleInstance::readFrom(QLocalSocket* socket, QByteArray& buffer) {
    buffer += socket->read(maxRequestBytes + 1 - buffer.size());
    const qsizetype end = buffer.indexOf('\n');
    if (end < 0) {
        if (buffer.size() > maxRequestBytes) {
            socket->abort();
        }
        return;
    }
    const std::optional<QStringList> arguments = readRequest(QByteArrayView(buffer).first(end));
    if (!arguments) {
        socket->abort();
        return;
    }
    socket->write(acknowledgement);
    socket->disconnectFromServer();
    emit received(*arguments);
}

} // namespace parlane
