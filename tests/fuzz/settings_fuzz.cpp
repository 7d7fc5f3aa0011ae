// The settings parser on arbitrary file text, and the escaping of names and
// strings: whatever is escaped reads back unchanged.
#include <cstdint>
#include <string>

#include "platform/backends/ini_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    mt::IniSettingsStore store("/nonexistent/marrowtone.ini");
    store.LoadFromText(text);
    for (bool is_name : {false, true}) {
        std::string back;
        if (!mt::IniSettingsStore::Unescape(mt::IniSettingsStore::Escape(text, is_name), &back) || back != text)
            __builtin_trap();
    }
    std::string ignored;
    mt::IniSettingsStore::Unescape(text, &ignored);
    return 0;
}
