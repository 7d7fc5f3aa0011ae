#include "ui/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QThread>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace mt::ui {

namespace {

void Line(const QString& s) { std::fprintf(stderr, "marrowtone: %s\n", s.toLocal8Bit().constData()); }

// A folder that only this user can enter: a directory (not a link), ours, no
// access for group or others.
bool PrivateFolder(const QByteArray& path, QString* why) {
    struct stat st {};
    if (lstat(path.constData(), &st) != 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (!S_ISDIR(st.st_mode))
        *why = "not a folder";
    else if (st.st_uid != getuid())
        *why = QString("owned by uid %1").arg(st.st_uid);
    else if (st.st_mode & 077)
        *why = "open to other users";
    else
        return true;
    return false;
}

// How long a start waits for the lock's holder to listen (it may be starting too).
constexpr int kHolderWaitMs = 10000;

}  // namespace

QString RuntimeFolder(QString* error) {
    QString why;
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg && xdg[0] == '/') {
        if (PrivateFolder(xdg, &why)) return QString::fromLocal8Bit(xdg);
        *error = QString("$XDG_RUNTIME_DIR %1 is no private folder (%2)").arg(QString::fromLocal8Bit(xdg), why);
        return {};
    }
    const QByteArray own = QByteArray("/tmp/marrowtone-") + QByteArray::number(qulonglong(getuid()));
    if (mkdir(own.constData(), 0700) != 0 && errno != EEXIST) {
        *error = QString("cannot create %1: %2").arg(QString::fromLocal8Bit(own), std::strerror(errno));
        return {};
    }
    if (PrivateFolder(own, &why)) return QString::fromLocal8Bit(own);
    *error = QString("%1 is no private folder (%2)").arg(QString::fromLocal8Bit(own), why);
    return {};
}

long PeerUid(int socket_fd) {
    struct ucred cred {};
    socklen_t len = sizeof cred;
    if (socket_fd < 0 || getsockopt(socket_fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return -1;
    return long(cred.uid);
}

SingleInstance::SingleInstance(const QString& key, QObject* parent)
    : QObject(parent), path_(StationInstance::SocketPath(key)) {
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = server_.nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            // Requests of this user only.
            if (PeerUid(int(s->socketDescriptor())) != long(getuid())) {
                s->abort();
                continue;
            }
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                while (s->canReadLine()) {
                    QString line = QString::fromUtf8(s->readLine()).trimmed();
                    // Only the two known requests are acted on; anything else means "raise".
                    if (handler_) handler_(line == kWakeupRequest ? QString(kWakeupRequest) : QString(kRaiseRequest));
                    s->write("ok\n");
                    s->flush();
                }
            });
        }
    });
}

bool SingleInstance::SendToRunning(const QString& request, int timeout_ms, bool* foreign) {
    QLocalSocket s;
    s.connectToServer(path_);
    if (!s.waitForConnected(timeout_ms)) return false;
    // Nothing is said to, or believed from, a process of another user.
    const long uid = PeerUid(int(s.socketDescriptor()));
    if (uid != long(getuid())) {
        if (foreign) *foreign = true;
        return false;
    }
    s.write((request + "\n").toUtf8());
    if (!s.waitForBytesWritten(timeout_ms)) return false;
    // The running instance answers once it has taken the request.
    if (!s.canReadLine() && !s.waitForReadyRead(timeout_ms)) return false;
    const bool ok = s.readLine().trimmed() == "ok";
    s.disconnectFromServer();
    return ok;
}

bool SingleInstance::Listen(QString* error) {
    // Only this user may connect (the folder is private too).
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    // Whoever listens here holds the lock, which is ours: a socket file left there
    // is a crashed station's.
    QLocalServer::removeServer(path_);
    if (server_.listen(path_)) return true;
    if (error) *error = server_.errorString();
    return false;
}

StationInstance::StationInstance(const QString& key) : key_(key) {}

StationInstance::~StationInstance() {
    if (lock_fd_ >= 0) close(lock_fd_);
}

namespace {
QString KeyedPath(const QString& key, const char* suffix) {
    QString error;
    const QString folder = RuntimeFolder(&error);
    if (folder.isEmpty()) return {};
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return folder + "/marrowtone-" + QString::fromLatin1(hash) + suffix;
}
}  // namespace

QString StationInstance::SocketPath(const QString& key) { return KeyedPath(key, ".sock"); }
QString StationInstance::LockPath(const QString& key) { return KeyedPath(key, ".lock"); }

bool StationInstance::HandOver(int argc, char** argv, const QString& request) {
    QString error;
    if (RuntimeFolder(&error).isEmpty()) {
        Line("cannot guard against a second start: " + error);
        return false;
    }
    const QByteArray lock = LockPath(key_).toLocal8Bit();
    lock_fd_ = open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock_fd_ < 0) {
        Line(QString("cannot guard against a second start: cannot open %1: %2")
                 .arg(QString::fromLocal8Bit(lock), std::strerror(errno)));
        return false;
    }
    if (flock(lock_fd_, LOCK_EX | LOCK_NB) == 0) return false;  // this start is the folder's station
    // Another station holds the folder; it listens once it has started.
    QCoreApplication probe(argc, argv);
    SingleInstance running(key_);
    QElapsedTimer waited;
    waited.start();
    bool foreign = false;
    while (waited.elapsed() < kHolderWaitMs) {
        if (running.SendToRunning(request, 1000, &foreign)) return true;
        if (foreign) break;
        if (flock(lock_fd_, LOCK_EX | LOCK_NB) == 0) return false;  // it has ended meanwhile
        QThread::msleep(50);
    }
    close(lock_fd_);
    lock_fd_ = -1;
    if (foreign) {
        Line("a process of another user answers on " + SocketPath(key_) + "; not believed, this station starts");
        return false;
    }
    Line("another station holds the settings folder (" + key_ + ") but does not answer; this start ends");
    return true;
}

bool StationInstance::Become() {
    if (lock_fd_ < 0) return true;  // unguarded: said in HandOver
    server_ = std::make_unique<SingleInstance>(key_);
    if (handler_) server_->OnRequest(handler_);
    QString error;
    if (!server_->Listen(&error))
        Line("cannot listen on " + SocketPath(key_) + " (" + error +
             "): a second start will not find this station and starts another");
    return true;
}

void StationInstance::OnRequest(std::function<void(const QString&)> handler) {
    handler_ = std::move(handler);
    if (server_) server_->OnRequest(handler_);
}

}  // namespace mt::ui
