#pragma once
// One running Parlane per user and data directory. The first process listens on a local socket in the
// user's runtime directory; a later launch hands its arguments (links, files) to it and exits, and a
// launch without arguments asks it to come forward. The socket is outside input: only connections
// from the same user are served, and only a bounded, well-formed request is accepted.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

namespace parlane {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype maxRequestBytes = 1 << 20;
    static constexpr qsizetype maxArguments = 64;

    // `socketPath`: an absolute path, normally from `socketPathFor`.
    explicit SingleInstance(QString socketPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The socket of the instance that owns `instanceKey` (the data directory and server of a run),
    // in the user's private runtime directory, or in `privateFolder` (made 0700) when there is none.
    static QString socketPathFor(const QString& instanceKey, const QString& privateFolder);

    // Hands `arguments` to a running instance and waits for it to acknowledge them. False when no
    // instance answers (none runs, it did not accept the request, or the listener is not this
    // user's, which then receives nothing): this process should run itself.
    bool forward(const QStringList& arguments, int timeoutMs = 3000) const;

    // Starts serving; a socket file left by a crashed instance is replaced. False when the socket
    // cannot be opened (another instance won the race, or the runtime directory is unusable).
    bool listen();

    const QString& socketPath() const { return m_socketPath; }

    // The request's bytes for `arguments` (a JSON array of strings and a line feed), and the reverse;
    // `readRequest` refuses anything but an array of at most `maxArguments` strings.
    static QByteArray encodeRequest(const QStringList& arguments);
    static std::optional<QStringList> readRequest(QByteArrayView line);

signals:
    // A well-formed request from another launch of the same user: the arguments it was given, or an
    // empty list when it was launched without any (bring a window forward).
    void received(const QStringList& arguments);

private:
    void accept(QLocalSocket* socket);
    void readFrom(QLocalSocket* socket, QByteArray& buffer);

    QString m_socketPath;
    QLocalServer* m_server = nullptr;
};

// Whether the process at the other end of a connected local socket runs as this process's user.
bool isSameUserPeer(qintptr socketDescriptor);

} // namespace parlane
