// Serial ports for tests: they record what is done to them; any step can fail.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/serial_port.h"

namespace mt::test {

// Stands in for the serial port layer and writes each call to one shared log, so a test can check
// the order of port actions. Open logs the attempt before it can fail, and a line logs its own
// closing when its owner destroys it.
struct FakePorts : SerialPorts {
    std::vector<std::string> log;
    bool open_ok = true, config_ok = true, clear_ok = true, dtr_ok = true;

    struct Line : SerialLine {
        // Points back at the ports object that made the line, so that object must outlive the
        // line.
        FakePorts* p;
        explicit Line(FakePorts* ports) : p(ports) {}
        ~Line() override { p->log.push_back("close"); }
        bool Configure1200_8N1() override { return p->log.push_back("config"), p->config_ok; }
        bool ClearErrors() override { return p->log.push_back("clear"), p->clear_ok; }
        // The comma operator logs first and then yields the result; dtr_ok affects raising the
        // signal, while lowering it succeeds regardless.
        bool SetDtr(bool on) override { return p->log.push_back(on ? "dtr+" : "dtr-"), on ? p->dtr_ok : true; }
        bool SetRts(bool on) override { return p->log.push_back(on ? "rts+" : "rts-"), true; }
    };
    std::unique_ptr<SerialLine> Open(int n) override {
        log.push_back("open " + std::to_string(n));
        if (!open_ok) return nullptr;
        return std::make_unique<Line>(this);
    }
    std::string DevicePath(int n) const override { return "/dev/fake" + std::to_string(n); }
};

}  // namespace mt::test
