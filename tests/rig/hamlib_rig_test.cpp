// Rigs through Hamlib against real peers: the dummy rig behind rigctld (reached
// through Hamlib's network model), servers that answer nonsense or nothing, a
// serial line with no rig behind it, and a model that does not exist.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "platform/hamlib/hamlib_rig.h"
#include "rig/hamlib_leaks.h"
#include "rig/rig_peers.h"

namespace mt::test {
namespace {

using namespace std::chrono_literals;
constexpr int kNetRigctl = 2;  // Hamlib's network model: a rigctld at host:port

// Reports collected as the rig's thread wakes the test.
struct Collector {
    // Held only because the condition variable needs a lock. Wake notifies without taking it, and
    // got is touched only by the test's own thread, so the mutex guards no data.
    std::mutex m;
    std::condition_variable cv;
    std::vector<RigReport> got;
    // Must be set after Open and before the first WaitFor, which dereferences it. A wake that
    // comes earlier does no harm, since it only notifies.
    RigControl* rig = nullptr;

    // The returned function keeps a pointer to this collector, so declare the collector before the
    // HamlibRigs and the rig: they are then destroyed first.
    std::function<void()> Wake() {
        return [this] { cv.notify_all(); };
    }
    // Waits for a report the predicate accepts (taking every report on the way).
    bool WaitFor(const std::function<bool(const RigReport&)>& want, std::chrono::milliseconds limit = 15s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        std::unique_lock<std::mutex> lock(m);
        for (;;) {
            // Reports stay in got and the whole list is searched each time, so an earlier match
            // satisfies a later wait at once. Tests therefore wait for a different dial at each
            // step.
            for (RigReport& r : rig->TakeReports()) got.push_back(r);
            for (const RigReport& r : got)
                if (want(r)) return true;
            // Sleeps at most 50 ms before looking again, so a notify that falls between
            // TakeReports and this wait delays a report but cannot lose it. Only a timeout with
            // the full limit used up gives false.
            if (cv.wait_until(lock, std::min(end, std::chrono::steady_clock::now() + 50ms)) ==
                    std::cv_status::timeout &&
                std::chrono::steady_clock::now() >= end)
                return false;
        }
    }
    bool WaitDial(int64_t hz) {
        return WaitFor([hz](const RigReport& r) { return r.kind == RigReport::Kind::Dial && r.dial.dial_hz == hz; });
    }
    // Counts only what has already been moved into got; reports still queued in the rig are not
    // seen.
    int Count(RigReport::Kind k) const {
        int n = 0;
        for (const RigReport& r : got) n += r.kind == k;
        return n;
    }
};

// Polls up to 100 times with 50 ms between, so it gives up after about 5 s plus the time f itself
// takes.
bool Eventually(const std::function<bool()>& f) {
    for (int i = 0; i < 100; ++i) {
        if (f()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

TEST(HamlibRig, DummyRigKeysForTheOverAndItsDialIsFollowed) {
    Rigctld peer;
    ASSERT_TRUE(peer.up()) << "rigctld did not start";
    Collector c;
    HamlibRigs rigs(c.Wake(), FastRigTimings());
    std::unique_ptr<RigControl> rig = rigs.Open({kNetRigctl, peer.Address(), 0});
    c.rig = rig.get();
    ASSERT_TRUE(c.WaitDial(145000000)) << "the dummy rig's own dial";
    // Sent straight to rigctld, past the RigControl under test, so the new dial can reach the
    // collector only if the rig reads it back.
    EXPECT_EQ(peer.Ask("F 14070000"), "RPRT 0");
    ASSERT_TRUE(c.WaitDial(14070000)) << "a dial turned on the rig";
    EXPECT_EQ(peer.Ask("M LSB 2400"), "RPRT 0");
    ASSERT_TRUE(c.WaitFor([](const RigReport& r) { return r.dial.known && r.dial.sideband == Sideband::Lower; }));
    rig->SetPtt(true);
    EXPECT_TRUE(Eventually([&] { return peer.Ask("t") == "1"; })) << "keyed by CAT";
    rig->SetPtt(false);
    EXPECT_TRUE(Eventually([&] { return peer.Ask("t") == "0"; })) << "unkeyed after the over";
    rig->SetFrequency(7074000);
    EXPECT_TRUE(c.WaitDial(7074000));
    EXPECT_TRUE(Eventually([&] { return peer.Ask("f") == "7074000"; }));
    // Closing a keyed rig unkeys it.
    rig->SetPtt(true);
    EXPECT_TRUE(Eventually([&] { return peer.Ask("t") == "1"; }));
    rig.reset();
    // Asked once, without Eventually: the unkeying must be finished by the time the reset returns.
    // From here on c.rig dangles, so only Count, which reads got alone, may be used.
    EXPECT_EQ(peer.Ask("t"), "0");
    EXPECT_EQ(c.Count(RigReport::Kind::Down) + c.Count(RigReport::Kind::KeyFailed), 0);
}

TEST(HamlibRig, RigctldGoingAwayIsReportedOnceAndKeyingIsRefused) {
    auto peer = std::make_unique<Rigctld>();
    ASSERT_TRUE(peer->up());
    const std::string address = peer->Address();
    Collector c;
    HamlibRigs rigs(c.Wake(), FastRigTimings());
    std::unique_ptr<RigControl> rig = rigs.Open({kNetRigctl, address, 0});
    c.rig = rig.get();
    ASSERT_TRUE(c.WaitDial(145000000));
    rig->SetPtt(true);
    peer->Stop();  // during the over
    ASSERT_TRUE(c.WaitFor([](const RigReport& r) { return r.kind == RigReport::Kind::Down; }));
    // Points into got, so it is used before the loop further down appends to the vector and may
    // move its elements.
    const RigReport* down = nullptr;
    for (const RigReport& r : c.got)
        if (r.kind == RigReport::Kind::Down) down = &r;
    EXPECT_NE(down->message.find(address), std::string::npos) << down->message;
    std::this_thread::sleep_for(1s);  // several retries
    // Count sees only collected reports, so whatever the retries queued during the sleep is
    // fetched first; a second Down would otherwise go unnoticed.
    for (RigReport& r : rig->TakeReports()) c.got.push_back(r);
    EXPECT_EQ(c.Count(RigReport::Kind::Down), 1) << "one message per outage";
    rig->SetPtt(true);
    EXPECT_TRUE(c.WaitFor([](const RigReport& r) { return r.kind == RigReport::Kind::KeyFailed; }))
        << "keying a rig that is not there is refused at once";
}

TEST(HamlibRig, BadPeersGiveOneMessageNamingTheDeviceAndNeverKey) {
    BadServer garbage("\xff\xfe garbage 12x\nRPRT zz\n");
    BadServer silent("");
    const int nobody = FreePort();
    // The test holds both ends open until all cases are done and never writes to the master, so
    // the line exists but nothing answers on it.
    int master = -1, slave = -1;
    char tty[64] = {};
    ASSERT_EQ(openpty(&master, &slave, tty, nullptr, nullptr), 0);
    struct Case {
        const char* what;
        int model;
        std::string port;
        std::string named;  // the message names this
    };
    const std::vector<Case> cases = {
        {"a model that does not exist", 99999, "/dev/ttyUSB0", "99999"},
        {"a server answering garbage", kNetRigctl, garbage.Address(), garbage.Address()},
        {"a server that never answers", kNetRigctl, silent.Address(), silent.Address()},
        {"nothing listening", kNetRigctl, "127.0.0.1:" + std::to_string(nobody), std::to_string(nobody)},
        {"a serial line with no rig", 1020, tty, tty},  // a serial CAT rig model
    };
    for (const Case& k : cases) {
        // A new collector for each case, because a Down kept from the previous device would
        // satisfy the wait at once.
        Collector c;
        HamlibRigs rigs(c.Wake(), FastRigTimings());
        std::unique_ptr<RigControl> rig = rigs.Open({k.model, k.port, k.model == 1020 ? 9600 : 0});
        c.rig = rig.get();
        ASSERT_TRUE(c.WaitFor([](const RigReport& r) { return r.kind == RigReport::Kind::Down; }, 20s)) << k.what;
        // Looks at the newest report only, so it relies on Down being the last one taken when the
        // wait ended.
        EXPECT_NE(c.got.back().message.find(k.named), std::string::npos) << k.what << ": " << c.got.back().message;
        rig->SetPtt(true);
        EXPECT_TRUE(c.WaitFor([](const RigReport& r) { return r.kind == RigReport::Kind::KeyFailed; }, 3s)) << k.what;
        EXPECT_EQ(c.Count(RigReport::Kind::Down), 1) << k.what;
        EXPECT_EQ(c.Count(RigReport::Kind::Dial), 0) << k.what;
        const auto t0 = std::chrono::steady_clock::now();
        rig.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - t0, 2s) << k.what << ": closing must not hang";
    }
    close(master);
    close(slave);
}

TEST(HamlibRig, PrintsNothingOnTheTerminal) {
    // stderr and stdout into a file while a rig connects, works, fails and closes.
    std::fflush(stderr);
    // Text already buffered by the test program has to go out before the descriptors are switched,
    // or it would land in the file and be counted as Hamlib's.
    std::fflush(stdout);
    char path[] = "/tmp/mt_rig_quiet_XXXXXX";
    const int file = mkstemp(path);
    ASSERT_GE(file, 0);
    const int saved_err = dup(2), saved_out = dup(1);
    // Both descriptors share one open file and so one offset: what is written through either is
    // appended, not written over the other's.
    dup2(file, 2);
    dup2(file, 1);
    {
        // The inner scope destroys the rigs and the peer while output is still redirected, so
        // anything printed on closing is caught too.
        Rigctld peer;
        Collector c;
        HamlibRigs rigs(c.Wake(), FastRigTimings());
        auto rig = rigs.Open({kNetRigctl, peer.Address(), 0});
        c.rig = rig.get();
        c.WaitDial(145000000);
        rig->SetPtt(true);
        rig->SetPtt(false);
        peer.Stop();
        c.WaitFor([](const RigReport& r) { return r.kind == RigReport::Kind::Down; });
        auto bad = rigs.Open({99999, "", 0});
        c.rig = bad.get();
        c.WaitFor([](const RigReport& r) { return r.kind == RigReport::Kind::Down; });
        EXPECT_FALSE(rigs.Models().empty());
    }
    // Flushed before the terminal is restored, so that text still in the stdio buffers counts
    // towards the file's size.
    std::fflush(stderr);
    std::fflush(stdout);
    dup2(saved_err, 2);
    dup2(saved_out, 1);
    close(saved_err);
    close(saved_out);
    // The offset of the file's end is its size. It is checked after stdout is back, so a failure
    // message reaches the terminal.
    const off_t size = lseek(file, 0, SEEK_END);
    close(file);
    unlink(path);
    EXPECT_EQ(size, 0) << "Hamlib wrote on the terminal";
}

TEST(HamlibRig, ModelListHasTheDummyAndTheNetworkRig) {
    HamlibRigs rigs;
    const auto models = rigs.Models();
    // Stops the test on a short list, which also keeps the indexing of the first two entries in
    // range.
    ASSERT_GT(models.size(), 100u);
    EXPECT_EQ(models[0].model, 1);
    EXPECT_EQ(models[0].Text(), "1  Hamlib Dummy");
    EXPECT_EQ(models[1].Text(), "2  Hamlib NET rigctl");
    // A model number Hamlib does not know gives an empty name; it is the same number the tests
    // above open as a model that does not exist.
    EXPECT_EQ(HamlibModelName(99999), "");
}

}  // namespace
}  // namespace mt::test
