/*
 * Keeps settings in a two-level map, group name to value name to typed value. Setters create the
 * group when needed and replace an old value even if it had the other type. Getters use find
 * rather than operator[], so a lookup never creates a group that HasGroup would then report.
 */
#include "platform/backends/memory_settings.h"

namespace mt {

bool MemorySettingsStore::HasGroup(const std::string& group) const { return groups_.count(group) != 0; }

std::optional<uint32_t> MemorySettingsStore::GetDword(const std::string& group, const std::string& name) const {
    auto g = groups_.find(group);
    if (g == groups_.end()) return std::nullopt;
    auto v = g->second.find(name);
    // The type is checked before std::get, which would throw on a mismatch.
    if (v == g->second.end() || !std::holds_alternative<uint32_t>(v->second)) return std::nullopt;
    return std::get<uint32_t>(v->second);
}

std::optional<std::string> MemorySettingsStore::GetString(const std::string& group, const std::string& name) const {
    auto g = groups_.find(group);
    if (g == groups_.end()) return std::nullopt;
    auto v = g->second.find(name);
    if (v == g->second.end() || !std::holds_alternative<std::string>(v->second)) return std::nullopt;
    return std::get<std::string>(v->second);
}

void MemorySettingsStore::SetDword(const std::string& group, const std::string& name, uint32_t value) {
    groups_[group][name] = value;
}

void MemorySettingsStore::SetString(const std::string& group, const std::string& name, const std::string& value) {
    groups_[group][name] = value;
}

void MemorySettingsStore::DeleteGroup(const std::string& group) {
    for (auto it = groups_.begin(); it != groups_.end();) {
        const std::string& g = it->first;
        // The separator test keeps siblings: deleting "Macros" takes "Macros\1" and "Macros/1" but
        // leaves "Macros2". That name sorts between those two, so the loop scans the whole map
        // instead of stopping at the first mismatch.
        bool below = g.size() > group.size() && g.compare(0, group.size(), group) == 0 &&
                     (g[group.size()] == '\\' || g[group.size()] == '/');
        if (g == group || below)
            it = groups_.erase(it);
        else
            ++it;
    }
}

bool MemorySettingsStore::Save() {
    ++saves_;
    return true;
}

}  // namespace mt
