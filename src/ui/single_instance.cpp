#include "ui/single_instance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QLocalSocket>
#include <unistd.h>

#include <cstdio>

namespace mt::ui {

SingleInstance::SingleInstance(const QString& key, QObject* parent) : QObject(parent), name_(ServerName(key)) {
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = server_.nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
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

QString SingleInstance::ServerName(const QString& key) {
    QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return QString("marrowtone-%1-%2").arg(getuid()).arg(QString::fromLatin1(hash));
}

bool SingleInstance::SendToRunning(const QString& request, int timeout_ms) {
    QLocalSocket s;
    s.connectToServer(name_);
    if (!s.waitForConnected(timeout_ms)) return false;
    s.write((request + "\n").toUtf8());
    if (!s.waitForBytesWritten(timeout_ms)) return false;
    // The running instance answers once it has taken the request.
    if (!s.waitForReadyRead(timeout_ms)) return false;
    s.disconnectFromServer();
    return true;
}

bool SingleInstance::Listen(QString* error) {
    // Only this user may connect.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (server_.listen(name_)) return true;
    // Nobody answered before (or we would not be here): a stale socket of a crashed
    // instance. Take it over.
    QLocalServer::removeServer(name_);
    if (server_.listen(name_)) return true;
    if (error) *error = server_.errorString();
    return false;
}

StationInstance::StationInstance(const QString& key) : key_(key) {}

bool StationInstance::HandOver(int argc, char** argv, const QString& request) {
    QCoreApplication probe(argc, argv);
    SingleInstance running(key_);
    return running.SendToRunning(request);
}

bool StationInstance::Become() {
    server_ = std::make_unique<SingleInstance>(key_);
    if (handler_) server_->OnRequest(handler_);
    QString error;
    if (!server_->Listen(&error))
        std::fprintf(stderr, "marrowtone: cannot guard against a second start: %s\n", error.toStdString().c_str());
    return true;
}

void StationInstance::OnRequest(std::function<void(const QString&)> handler) {
    handler_ = std::move(handler);
    if (server_) server_->OnRequest(handler_);
}

}  // namespace mt::ui
