// A rig under CAT control for the core's tests: it records the requests it gets
// and hands out the reports a test pushes, as the rig's thread would.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "trx/rig_control.h"

namespace mt::test {

struct FakeRigLog {
    std::vector<std::string> requests;  // "ptt+", "ptt-", "freq 14070150", "closed"
    std::vector<RigReport> pending;
    int opened = 0;
};

class FakeRig : public RigControl {
  public:
    FakeRig(RigConfig config, std::shared_ptr<FakeRigLog> log) : config_(std::move(config)), log_(std::move(log)) {}
    ~FakeRig() override { log_->requests.push_back("closed"); }
    void SetPtt(bool on) override { log_->requests.push_back(on ? "ptt+" : "ptt-"); }
    void SetFrequency(int64_t hz) override { log_->requests.push_back("freq " + std::to_string(hz)); }
    std::vector<RigReport> TakeReports() override { return std::exchange(log_->pending, {}); }
    const RigConfig& Config() const override { return config_; }

  private:
    RigConfig config_;
    std::shared_ptr<FakeRigLog> log_;
};

class FakeRigFactory : public RigFactory {
  public:
    std::unique_ptr<RigControl> Open(const RigConfig& config) override {
        ++log->opened;
        last = config;
        return std::make_unique<FakeRig>(config, log);
    }
    std::vector<RigModelInfo> Models() const override { return {{1, "Hamlib", "Dummy"}, {2, "Hamlib", "NET rigctl"}}; }
    std::shared_ptr<FakeRigLog> log = std::make_shared<FakeRigLog>();
    RigConfig last;
};

inline RigReport DialReport(int64_t hz, Sideband sb, const char* mode) {
    RigReport r;
    r.dial = {true, hz, sb, mode};
    return r;
}
inline RigReport DownReport(const std::string& message) {
    RigReport r;
    r.kind = RigReport::Kind::Down;
    r.message = message;
    return r;
}

}  // namespace mt::test
