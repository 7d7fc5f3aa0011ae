// Settings kept in a map, for the load and save tests.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/settings_store.h"

namespace mt::test {

// Keeps numbers and text in two separate maps keyed by group and name, left public so that a test
// can fill or inspect them without going through the interface. The same group and name can hold a
// number and a string at once, since each getter looks only in its own map.
class MapSettings : public SettingsStore {
  public:
    std::map<std::pair<std::string, std::string>, uint32_t> dwords;
    std::map<std::pair<std::string, std::string>, std::string> strings;
    int saves = 0;

    // A group has no entry of its own: it exists while either map holds a key with that group, so
    // DeleteGroup makes this false again.
    bool HasGroup(const std::string& g) const override {
        for (auto& [k, v] : dwords)
            if (k.first == g) return true;
        for (auto& [k, v] : strings)
            if (k.first == g) return true;
        return false;
    }
    std::optional<uint32_t> GetDword(const std::string& g, const std::string& n) const override {
        auto it = dwords.find({g, n});
        if (it == dwords.end()) return std::nullopt;
        return it->second;
    }
    std::optional<std::string> GetString(const std::string& g, const std::string& n) const override {
        auto it = strings.find({g, n});
        if (it == strings.end()) return std::nullopt;
        return it->second;
    }
    void SetDword(const std::string& g, const std::string& n, uint32_t v) override { dwords[{g, n}] = v; }
    void SetString(const std::string& g, const std::string& n, const std::string& v) override { strings[{g, n}] = v; }
    void DeleteGroup(const std::string& g) override {
        std::erase_if(dwords, [&](auto& e) { return e.first.first == g; });
        std::erase_if(strings, [&](auto& e) { return e.first.first == g; });
    }
    // Counts the call and then yields true through the comma operator; nothing is written out.
    bool Save() override { return ++saves, true; }
};

}  // namespace mt::test
