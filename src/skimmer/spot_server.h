// Spots served as a DX-cluster node serves them: a client connects, is asked for
// its call, and from then on receives one line per spot. The interface holds no
// OS types; the socket implementation lives in a library of its own.
#pragma once
#include <memory>
#include <string>

namespace mt::skim {

struct SpotServerLimits {
    int max_clients = 64;
    int max_login_chars = 16;        // a call, at most this long, then a line end
    size_t max_queue_bytes = 65536;  // a client further behind than this is dropped
    size_t max_input_bytes = 4096;   // what a logged-in client may send at all (commands are ignored)
};

// Where to listen: "[ADDR:]PORT", the address 127.0.0.1 unless given. False with
// *error naming the value when it is not an IPv4 address and a port 0..65535.
bool ParseListenAddress(const std::string& text, std::string* address, int* port, std::string* error);

class SpotServer {
  public:
    virtual ~SpotServer() = default;
    // Listens and serves in a thread of its own. node is the call the greeting gives
    // ("MYCALL-#"). port 0 takes a free port (Port() tells which).
    virtual bool Start(const std::string& address, int port, const std::string& node, std::string* error) = 0;
    virtual int Port() const = 0;
    // One spot line (without a line end) to every logged-in client.
    virtual void Publish(const std::string& line) = 0;
    // Sends what is queued (for at most a second), then closes every connection.
    virtual void Stop() = 0;
    virtual int Clients() const = 0;  // connected now, logged in or not
};

// The server over POSIX sockets.
std::unique_ptr<SpotServer> NewSocketSpotServer(const SpotServerLimits& limits = {});

}  // namespace mt::skim
