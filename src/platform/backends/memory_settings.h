// Settings held in memory: one group per key, each value a 32-bit number or a
// string. Serves tests, and is the working copy under the INI file store.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <variant>

#include "platform/settings_store.h"

namespace mt {

class MemorySettingsStore : public SettingsStore {
  public:
    using Value = std::variant<uint32_t, std::string>;
    using Group = std::map<std::string, Value>;

    bool HasGroup(const std::string& group) const override;
    // A value stored as the other type reads as missing.
    std::optional<uint32_t> GetDword(const std::string& group, const std::string& name) const override;
    std::optional<std::string> GetString(const std::string& group, const std::string& name) const override;
    void SetDword(const std::string& group, const std::string& name, uint32_t value) override;
    void SetString(const std::string& group, const std::string& name, const std::string& value) override;
    // Deletes the group and every group below it ("Macros" also takes "Macros\1").
    void DeleteGroup(const std::string& group) override;
    // Nothing to write: always succeeds. Counts the calls for tests.
    bool Save() override;

    int SaveCount() const { return saves_; }
    const std::map<std::string, Group>& Groups() const { return groups_; }

  protected:
    std::map<std::string, Group> groups_;
    int saves_ = 0;
};

}  // namespace mt
