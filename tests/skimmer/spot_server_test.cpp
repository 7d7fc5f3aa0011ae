// The spot server on 127.0.0.1 with real sockets: login, spot lines, and clients
// that misbehave dropped without harming the others. Every wait is bounded.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>

#include "skimmer/spot_server.h"

namespace mt::skim {
namespace {

int Connect(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(uint16_t(port));
    inet_pton(AF_INET, "127.0.0.1", &sa.sin_addr);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    return fd;
}

// Reads until `until` has arrived, the peer closed, or two seconds passed.
std::string ReadUntil(int fd, const std::string& until, bool* closed = nullptr) {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    if (closed) *closed = false;
    while (got.find(until) == std::string::npos && std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        char b[4096];
        const ssize_t n = recv(fd, b, sizeof b, 0);
        if (n <= 0) {
            if (closed) *closed = true;
            break;
        }
        got.append(b, size_t(n));
    }
    return got;
}

// Reads `lines` complete lines; false if they did not all arrive within two seconds.
bool ReadLines(int fd, int lines) {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int seen = 0;
    while (seen < lines && std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        char b;
        if (recv(fd, &b, 1, 0) != 1) return false;
        if (b == '\n') ++seen;
    }
    return seen == lines;
}

// Reads what has arrived, without waiting.
void Drain(int fd) {
    pollfd p{fd, POLLIN, 0};
    char b[4096];
    while (poll(&p, 1, 0) > 0 && recv(fd, b, sizeof b, 0) > 0) {}
}

void Send(int fd, const std::string& s) { (void)!send(fd, s.data(), s.size(), MSG_NOSIGNAL); }

bool WaitFor(const std::function<bool()>& ok) {
    for (int i = 0; i < 500 && !ok(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return ok();
}

TEST(SpotServer, ListenAddresses) {
    const struct {
        const char* text;
        bool ok;
        const char* address;
        int port;
    } cases[] = {{"7300", true, "127.0.0.1", 7300},
                 {"0.0.0.0:7300", true, "0.0.0.0", 7300},
                 {"192.168.1.2:23", true, "192.168.1.2", 23},
                 {"", false, "", 0},
                 {"70000", false, "", 0},
                 {"host:7300", false, "", 0},
                 {"1.2.3:7300", false, "", 0},
                 {"1.2.3.256:7300", false, "", 0},
                 {"127.0.0.1:", false, "", 0},
                 {"7300x", false, "", 0}};
    for (const auto& c : cases) {
        std::string address, error;
        int port = -1;
        EXPECT_EQ(ParseListenAddress(c.text, &address, &port, &error), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(address, c.address);
        EXPECT_EQ(port, c.port);
    }
}

TEST(SpotServer, LoginThenSpotsAndBadClientsDropped) {
    SpotServerLimits limits;
    limits.max_clients = 4;
    limits.max_queue_bytes = 4096;
    auto server = NewSocketSpotServer(limits);
    std::string error;
    ASSERT_TRUE(server->Start("127.0.0.1", 0, "N0XYZ-#", &error)) << error;
    const int port = server->Port();

    const int good = Connect(port);
    EXPECT_NE(ReadUntil(good, "call: ").find("call: "), std::string::npos);
    Send(good, "w1aw\r\n");
    EXPECT_NE(ReadUntil(good, ">\r\n").find("W1AW de N0XYZ-#"), std::string::npos);

    // Garbage in the login, a login longer than a call, and a flood after login: dropped.
    const int garbage = Connect(port), longer = Connect(port);
    Send(garbage, std::string("\xff\xfb\x01 ;rm -rf\r\n", 12));
    Send(longer, "ABCDEFGHIJKLMNOPQRSTU\r\n");
    bool closed = false;
    ReadUntil(garbage, "\x01never", &closed);
    EXPECT_TRUE(closed);
    ReadUntil(longer, "\x01never", &closed);
    EXPECT_TRUE(closed);
    const int flood = Connect(port);
    Send(flood, "K1ABC\n");
    ReadUntil(flood, ">\r\n");
    for (int i = 0; i < 10; ++i) Send(flood, std::string(1000, 'x'));
    ReadUntil(flood, "\x01never", &closed);
    EXPECT_TRUE(closed);

    // A client that never reads: its queue is bounded, it is dropped.
    const int slow = Connect(port);
    int small = 1024;
    setsockopt(slow, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    Send(slow, "G4KLM\n");
    EXPECT_TRUE(WaitFor([&] { return server->Clients() == 2; }));
    const std::string spot = "DX de N0XYZ-#: 14070.7 K1ABC BPSK31 9 dB 31 BPS CQ 2013Z";
    // Ten spots at a time, each batch read in full by the good client before the next, so only
    // the slow client's queue can grow however slowly the server's thread is scheduled.
    for (int batch = 0; batch < 2000 && server->Clients() == 2; ++batch) {
        for (int i = 0; i < 10; ++i) server->Publish(spot);
        ASSERT_TRUE(ReadLines(good, 10)) << "the good client lost spots in batch " << batch;
    }
    EXPECT_TRUE(WaitFor([&] { return server->Clients() == 1; }));  // the slow one is gone

    // The good client still gets every line published after that.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Drain(good);
    server->Publish("last line");
    EXPECT_NE(ReadUntil(good, "last line\r\n").find("last line\r\n"), std::string::npos);

    // More clients than the cap: the extra one is told and closed.
    std::vector<int> more;
    for (int i = 0; i < 3; ++i) more.push_back(Connect(port));
    EXPECT_TRUE(WaitFor([&] { return server->Clients() == 4; }));
    const int extra = Connect(port);
    EXPECT_NE(ReadUntil(extra, "\r\n", &closed).find("too many"), std::string::npos);
    server->Stop();
    for (int fd : {good, garbage, longer, flood, slow, extra}) close(fd);
    for (int fd : more) close(fd);
}

}  // namespace
}  // namespace mt::skim
