// Settings in an INI file: one [group] per key, "name=dword:123" or
// "name=string:text" lines, strings escaped so that any text (line breaks in
// macros included) survives. Saving is atomic: a temporary file beside the real
// one is written, flushed to disk and renamed over it, so a crash never leaves a
// half-written settings file.
#pragma once
#include <string>
#include <vector>

#include "platform/backends/memory_settings.h"

namespace mt {

class IniSettingsStore : public MemorySettingsStore {
  public:
    // The user's file: $XDG_CONFIG_HOME (or ~/.config) + "/marrowtone/marrowtone.ini".
    IniSettingsStore();
    // An explicit file (tests, or a --config option).
    explicit IniSettingsStore(std::string path);

    static std::string DefaultPath();
    const std::string& Path() const { return path_; }

    // Reads the file; a missing file is an empty store. Lines that cannot be
    // understood are skipped and described in Problems() ("file:line: ...").
    // Only a regular file is read (opened without blocking, so a FIFO there does
    // not stall the start).
    bool Load();
    // Parses the text of a settings file (what Load does after reading it).
    bool LoadFromText(const std::string& file_text);
    // Writes every group; false (and Problems() says why) if the file could not
    // be replaced, in which case the previous file is untouched. A symbolic link
    // is written through to its target; temporaries that earlier saves left
    // behind (killed before the rename) are removed.
    bool Save() override;
    const std::vector<std::string>& Problems() const { return problems_; }

    // Test hook: Save stops after the temporary file is written and flushed, as if
    // the program died before the rename.
    void FailBeforeRenameForTest(bool fail) { fail_before_rename_ = fail; }

    static std::string Escape(const std::string& s, bool is_name);
    static bool Unescape(const std::string& s, std::string* out);

  private:
    std::string path_;
    std::vector<std::string> problems_;
    bool fail_before_rename_ = false;
};

}  // namespace mt
