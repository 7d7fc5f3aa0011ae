// One station per user (and settings folder) through a local socket. The first
// instance listens; a later start connects, hands over its request ("raise" or
// "AppRunAfterWakeup") and ends. A socket left behind by a crashed instance is
// taken over: nobody answers on it, so it is removed and listened on again.
#pragma once
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace mt::ui {

inline constexpr const char* kWakeupRequest = "AppRunAfterWakeup";
inline constexpr const char* kRaiseRequest = "raise";

class SingleInstance : public QObject {
    Q_OBJECT
  public:
    // key: what makes instances the same (the settings folder); the user is added.
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);

    // The server name for a key.
    static QString ServerName(const QString& key);
    // Tries to hand request to a running instance; true if one took it.
    bool SendToRunning(const QString& request, int timeout_ms = 1000);
    // Becomes the running instance; false (and *error) if the socket cannot be listened on.
    bool Listen(QString* error);
    // What the running instance does with a request from a later start.
    void OnRequest(std::function<void(const QString&)> handler) { handler_ = std::move(handler); }

  private:
    QString name_;
    QLocalServer server_;
    std::function<void(const QString&)> handler_;
};

// The station's claim on its settings folder, in two steps around the creation
// of the application object.
class StationInstance {
  public:
    explicit StationInstance(const QString& key);
    // Before the QApplication exists: hands `request` to the station that runs on
    // this folder; true when one took it (this start ends there).
    bool HandOver(int argc, char** argv, const QString& request);
    // Once the QApplication exists: this process becomes the folder's station.
    // False when another station holds the folder (it has been raised; end with 0).
    // A failure to listen is told on stderr and the station runs on.
    bool Become();
    // What the running station does with a later start's request.
    void OnRequest(std::function<void(const QString&)> handler);

  private:
    QString key_;
    std::unique_ptr<SingleInstance> server_;
    std::function<void(const QString&)> handler_;
};

}  // namespace mt::ui
