// One station per user and settings folder. The claim is a lock file taken with
// flock in the user's own runtime folder ($XDG_RUNTIME_DIR, or /tmp/marrowtone-UID
// made with mode 0700 when it is unset); the holder then listens on a local socket
// beside it. A later start that finds the lock taken connects, hands over its
// request ("raise" or "AppRunAfterWakeup") and ends, but only once the peer is
// known to run as the same user. The lock goes with the process, so a crashed
// station leaves nothing that stops the next one.
#pragma once
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace mt::ui {

inline constexpr const char* kWakeupRequest = "AppRunAfterWakeup";
inline constexpr const char* kRaiseRequest = "raise";

// The folder of this user's station sockets and locks; empty (and *error) when no
// folder of the user's alone can be had.
QString RuntimeFolder(QString* error);

// The uid of the process at the other end of a connected local socket (-1 if unknown).
long PeerUid(int socket_fd);

class SingleInstance : public QObject {
    Q_OBJECT
  public:
    // key: what makes instances the same (the settings folder); the socket is
    // StationInstance::SocketPath(key).
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);

    // Tries to hand request to a running instance; true if one of this user took it.
    // *foreign (if given) is set when a process of another user answered.
    bool SendToRunning(const QString& request, int timeout_ms = 1000, bool* foreign = nullptr);
    // Becomes the running instance; false (and *error) if the socket cannot be listened on.
    bool Listen(QString* error);
    // What the running instance does with a request from a later start.
    void OnRequest(std::function<void(const QString&)> handler) { handler_ = std::move(handler); }

  private:
    QString path_;
    QLocalServer server_;
    std::function<void(const QString&)> handler_;
};

// The station's claim on its settings folder, in two steps around the creation
// of the application object.
class StationInstance {
  public:
    explicit StationInstance(const QString& key);
    ~StationInstance();
    StationInstance(const StationInstance&) = delete;
    StationInstance& operator=(const StationInstance&) = delete;

    // The socket and lock file of a key (empty if there is no runtime folder).
    static QString SocketPath(const QString& key);
    static QString LockPath(const QString& key);

    // Before the QApplication exists: takes the folder's lock, or else hands
    // `request` to the station that holds it; true when that station took it (this
    // start ends there).
    bool HandOver(int argc, char** argv, const QString& request);
    // Once the QApplication exists: this process becomes the folder's station.
    // False when another station holds the folder (it has been raised; end with 0).
    // A failure to guard (no runtime folder, no socket) is told on stderr and the
    // station runs on.
    bool Become();
    // What the running station does with a later start's request.
    void OnRequest(std::function<void(const QString&)> handler);

  private:
    QString key_;
    int lock_fd_ = -1;  // held (flock) for the life of the station
    std::unique_ptr<SingleInstance> server_;
    std::function<void(const QString&)> handler_;
};

}  // namespace mt::ui
