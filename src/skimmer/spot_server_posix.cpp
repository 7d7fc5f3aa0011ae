// The spot server over POSIX sockets: one thread polls the listening socket, the
// clients and a wake-up pipe; lines published from elsewhere are handed over under
// a mutex and queued per client, each queue bounded.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "skimmer/spot_server.h"

namespace mt::skim {

namespace {

// Accept calls accept4 in a loop until it fails; on a blocking listener that call would wait for
// the next connection and hold up the clients already connected.
void NonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK); }

// A connection ends by its fd becoming -1; the entry itself stays until Loop erases it. Erasing it
// on the spot would shift the indexes that pair clients_ with the poll array.
struct Client {
    int fd = -1;
    bool logged_in = false;
    bool closing = false;  // send what is queued, then close
    std::string login, out;
    // Bytes received since the connection was made. The login counts too, so it uses up a little
    // of max_input_bytes.
    size_t input = 0;
};

bool LoginChar(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '-';
}

// Start, Publish and Stop run on the caller's side; Loop, with Accept, Read and Write, runs on
// thread_. The two sides meet in pending_ under mutex_, in the atomics and in the wake-up pipe.
// clients_ needs no lock: Stop touches it only after the join.
class SocketSpotServer : public SpotServer {
  public:
    explicit SocketSpotServer(const SpotServerLimits& l) : limits_(l) {}
    // Stop returns at once if the server is not running, so destruction after an explicit Stop
    // does nothing more.
    ~SocketSpotServer() override { Stop(); }

    bool Start(const std::string& address, int port, const std::string& node, std::string* error) override {
        node_ = node;
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(uint16_t(port));
        if (inet_pton(AF_INET, address.c_str(), &sa.sin_addr) != 1) {
            *error = "not an IPv4 address: " + address;
            return false;
        }
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listener_ < 0) return Failed("socket", error);
        int one = 1;
        // Lets a restarted server bind while connections of the previous run linger in TIME_WAIT
        // on the same port.
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (bind(listener_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0)
            return Failed("cannot listen on " + address + ":" + std::to_string(port), error);
        if (listen(listener_, 16) != 0) return Failed("listen", error);
        socklen_t len = sizeof sa;
        // With port 0 the kernel chooses at bind, so the real number has to be read back from the
        // socket.
        getsockname(listener_, reinterpret_cast<sockaddr*>(&sa), &len);
        port_ = ntohs(sa.sin_port);
        NonBlocking(listener_);
        if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return Failed("pipe", error);
        // Comes after the last step that can fail: Stop joins the thread and closes the pipe
        // whenever this is true.
        running_ = true;
        thread_ = std::thread([this] { Loop(); });
        return true;
    }
    int Port() const override { return port_; }
    int Clients() const override { return clients_count_.load(); }

    void Publish(const std::string& line) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The hand-over is bounded too: if the server thread cannot keep up, old lines go.
            if (pending_.size() >= 4096) pending_.pop_front();
            pending_.push_back(line + "\r\n");
        }
        // Outside the lock, so the woken thread does not run straight into a mutex still held
        // here.
        Wake();
    }

    void Stop() override {
        if (!running_) return;
        // The flag goes up before the wake, so the woken loop sees it. The descriptors are closed
        // after the join because the thread uses them until it returns.
        stopping_ = true;
        Wake();
        thread_.join();
        running_ = false;
        for (Client& c : clients_) close(c.fd);
        clients_.clear();
        if (listener_ >= 0) close(listener_);
        close(wake_[0]);
        close(wake_[1]);
        listener_ = -1;
    }

  private:
    // To be called right after the failing call: errno is turned into text before close can
    // overwrite it.
    bool Failed(const std::string& what, std::string* error) {
        *error = what + ": " + std::strerror(errno);
        if (listener_ >= 0) close(listener_);
        listener_ = -1;
        return false;
    }
    void Wake() {
        const char b = 1;
        // A write to a full pipe fails without blocking, which does no harm: the bytes already in
        // it wake poll as well.
        if (running_) (void)!write(wake_[1], &b, 1);
    }
    void Queue(Client& c, const std::string& text) {
        if (c.closing) return;
        // With the default 65536, a client with 65500 bytes waiting still takes 36 more but is
        // dropped by a line of 50.
        if (c.out.size() + text.size() > limits_.max_queue_bytes) {
            c.fd = Close(c.fd);  // too slow to read: dropped, its queue with it
            return;
        }
        c.out += text;
    }
    static int Close(int fd) {
        if (fd >= 0) close(fd);
        return -1;
    }
    void Accept() {
        for (;;) {
            int fd = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) return;
            if (int(clients_.size()) >= limits_.max_clients) {
                const char msg[] = "Sorry, too many connections\r\n";
                (void)!send(fd, msg, sizeof msg - 1, MSG_NOSIGNAL);
                close(fd);
                continue;
            }
            // The kernel's share of a client's backlog bounded too.
            int sndbuf = 32768;
            setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sndbuf, sizeof sndbuf);
            Client c;
            c.fd = fd;
            // The prompt is queued, not sent: this client has no entry in the current poll array,
            // so its first bytes go out after the next poll.
            Queue(c, "Please enter your call: ");
            clients_.push_back(std::move(c));
        }
    }
    void Read(Client& c) {
        char buf[512];
        for (;;) {
            const ssize_t n = recv(c.fd, buf, sizeof buf, 0);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                c.fd = Close(c.fd);
                return;
            }
            // Nothing more to read for now. Poll reports the socket again as long as bytes are
            // waiting.
            if (n < 0) return;
            c.input += size_t(n);
            if (c.logged_in) {
                // Commands are not served; a client that keeps sending is flooding.
                if (c.input > limits_.max_input_bytes) c.fd = Close(c.fd);
                if (c.fd < 0) return;
                continue;
            }
            // Stops at the line end that completes the login, so the LF of a CR LF pair and
            // whatever follows in this buffer are ignored.
            for (ssize_t i = 0; i < n && c.fd >= 0 && !c.logged_in; ++i) {
                const unsigned char ch = static_cast<unsigned char>(buf[i]);
                if (ch == '\r' || ch == '\n') {
                    if (c.login.empty()) continue;
                    c.logged_in = true;
                    for (char& x : c.login) x = char(std::toupper(static_cast<unsigned char>(x)));
                    Queue(c, "Hello " + c.login + ", this is " + node_ + ", spots follow\r\n" + c.login + " de " +
                                 node_ + " >\r\n");
                } else if (LoginChar(ch) && int(c.login.size()) < limits_.max_login_chars) {
                    // With a limit of 16 the sixteenth character is still stored; a seventeenth
                    // ends the connection.
                    c.login += char(ch);
                } else {
                    c.fd = Close(c.fd);  // garbage, or a login longer than a call
                }
            }
            if (c.fd < 0) return;
        }
    }
    void Write(Client& c) {
        while (!c.out.empty()) {
            // Without MSG_NOSIGNAL, sending to a peer that has gone raises SIGPIPE, which by
            // default ends the process. The kernel may take just a part; the rest stays in out.
            const ssize_t n = send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
            if (n < 0) {
                if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) c.fd = Close(c.fd);
                return;
            }
            c.out.erase(0, size_t(n));
        }
    }
    void Loop() {
        std::chrono::steady_clock::time_point stop_by{};
        for (;;) {
            std::deque<std::string> lines;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                lines.swap(pending_);
            }
            for (const std::string& l : lines)
                for (Client& c : clients_)
                    if (c.fd >= 0 && c.logged_in) Queue(c, l);
            std::erase_if(clients_, [](const Client& c) { return c.fd < 0; });
            clients_count_ = int(clients_.size());
            if (stopping_) {
                // The default time point stands for "not set", so the one-second limit starts in
                // the first round that sees the stop.
                if (stop_by == std::chrono::steady_clock::time_point{})
                    stop_by = std::chrono::steady_clock::now() + std::chrono::seconds(1);
                bool queued = false;
                for (const Client& c : clients_) queued |= !c.out.empty();
                if (!queued || std::chrono::steady_clock::now() >= stop_by) return;
            }
            std::vector<pollfd> fds;
            fds.push_back({wake_[0], POLLIN, 0});
            fds.push_back({listener_, short(stopping_ ? 0 : POLLIN), 0});
            // Client i sits at index i + 2, behind the pipe and the listener. POLLOUT is asked for
            // only with bytes queued; an idle socket is nearly always writable and would make poll
            // return at once, over and over.
            for (const Client& c : clients_) fds.push_back({c.fd, short(POLLIN | (c.out.empty() ? 0 : POLLOUT)), 0});
            if (poll(fds.data(), nfds_t(fds.size()), stopping_ ? 50 : 1000) < 0 && errno != EINTR) return;
            if (fds[0].revents & POLLIN) {
                char b[256];
                // Many wakes collapse into one round. Publish stores its line before it writes the
                // byte, so whatever this drains is picked up by the swap at the top.
                while (read(wake_[0], b, sizeof b) > 0) {}
            }
            if (fds[1].revents & POLLIN) Accept();
            // Accept may just have appended clients that have no poll entry; they wait for the
            // next round.
            for (size_t i = 0; i < clients_.size() && i + 2 < fds.size(); ++i) {
                Client& c = clients_[i];
                const short ev = fds[i + 2].revents;
                // If input is reported along with the hang-up, Read takes the remaining bytes
                // first and closes when recv returns 0 or an error.
                if (c.fd >= 0 && (ev & (POLLERR | POLLHUP | POLLNVAL)) && !(ev & POLLIN)) c.fd = Close(c.fd);
                if (c.fd >= 0 && (ev & POLLIN)) Read(c);
                if (c.fd >= 0 && (ev & POLLOUT)) Write(c);
            }
            std::erase_if(clients_, [](const Client& c) { return c.fd < 0; });
            clients_count_ = int(clients_.size());
        }
    }

    SpotServerLimits limits_;
    std::string node_;
    int listener_ = -1, port_ = 0;
    int wake_[2] = {-1, -1};
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    bool running_ = false;
    std::mutex mutex_;
    std::deque<std::string> pending_;
    std::vector<Client> clients_;  // the server thread's own
    // A copy of the list's size, so Clients() can answer from another thread without touching
    // clients_.
    std::atomic<int> clients_count_{0};
};

}  // namespace

std::unique_ptr<SpotServer> NewSocketSpotServer(const SpotServerLimits& limits) {
    return std::make_unique<SocketSpotServer>(limits);
}

}  // namespace mt::skim
