// Peers for the rig tests: Hamlib's rigctld with its dummy rig on a free local
// port (started and stopped by the test), a server that answers nonsense or
// nothing, and a line client to ask rigctld what the rig does.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/hamlib/hamlib_rig.h"

namespace mt::test {

// Timings short enough for tests: the dial read every 100 ms, retries after 300 ms.
inline HamlibTimings FastRigTimings() {
    HamlibTimings t;
    t.poll_ms = 100;
    t.retry_ms = 300;
    t.io_timeout_ms = 300;
    return t;
}

inline int ListenLocal(int* port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 8) != 0) {
        close(fd);
        return -1;
    }
    socklen_t n = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    *port = ntohs(a.sin_port);
    return fd;
}

inline int FreePort() {
    int port = 0;
    int fd = ListenLocal(&port);
    if (fd >= 0) close(fd);
    return port;
}

inline int ConnectLocal(int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    timeval tv{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    return fd;
}

// rigctld -m 1 -P RIG on 127.0.0.1 at a free port.
class Rigctld {
  public:
    Rigctld() {
        port_ = FreePort();
        pid_ = fork();
        if (pid_ == 0) {
            const std::string p = std::to_string(port_);
            execlp("rigctld", "rigctld", "-m", "1", "-P", "RIG", "-T", "127.0.0.1", "-t", p.c_str(),
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 100; ++i) {  // until it takes connections
            int fd = ConnectLocal(port_);
            if (fd >= 0) {
                close(fd);
                up_ = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~Rigctld() { Stop(); }
    void Stop() {
        if (client_ >= 0) close(client_);
        client_ = -1;
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }
    bool up() const { return up_; }
    int port() const { return port_; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
    // One command of rigctld's protocol; its first answer line.
    std::string Ask(const std::string& command) {
        if (client_ < 0) client_ = ConnectLocal(port_);
        if (client_ < 0) return "";
        const std::string line = command + "\n";
        if (write(client_, line.data(), line.size()) != ssize_t(line.size())) return "";
        std::string out;
        char c;
        while (read(client_, &c, 1) == 1 && c != '\n') out.push_back(c);
        return out;
    }

  private:
    pid_t pid_ = -1;
    int port_ = 0;
    int client_ = -1;
    bool up_ = false;
};

// A local server that answers every line with `answer` (empty: never answers).
class BadServer {
  public:
    explicit BadServer(std::string answer) : answer_(std::move(answer)) {
        fd_ = ListenLocal(&port_);
        thread_ = std::thread([this] { Serve(); });
    }
    ~BadServer() {
        stop_ = true;
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        thread_.join();
        for (int c : clients_) shutdown(c, SHUT_RDWR);
        for (std::thread& t : readers_) t.join();
        for (int c : clients_) close(c);
    }
    std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }

  private:
    void Serve() {
        while (!stop_) {
            int c = accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            clients_.push_back(c);
            if (answer_.empty()) continue;
            readers_.emplace_back([c, a = answer_] {
                char buf[256];
                while (read(c, buf, sizeof buf) > 0)
                    if (write(c, a.data(), a.size()) < 0) return;
            });
        }
    }
    std::string answer_;
    int fd_ = -1, port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::vector<int> clients_;
    std::vector<std::thread> readers_;
};

}  // namespace mt::test
