// Persistent settings: one group per key (for example "SndModem"), named values
// that are 32-bit numbers or strings. Missing values are reported as missing.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace mt {

class SettingsStore {
  public:
    virtual ~SettingsStore() = default;
    virtual bool HasGroup(const std::string& group) const = 0;
    virtual std::optional<uint32_t> GetDword(const std::string& group, const std::string& name) const = 0;
    virtual std::optional<std::string> GetString(const std::string& group, const std::string& name) const = 0;
    // Writes are buffered until Save(); Save() returns false if nothing could be written.
    virtual void SetDword(const std::string& group, const std::string& name, uint32_t value) = 0;
    virtual void SetString(const std::string& group, const std::string& name, const std::string& value) = 0;
    virtual void DeleteGroup(const std::string& group) = 0;
    virtual bool Save() = 0;
};

}  // namespace mt
