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

    // A settings file larger than this is no settings file: it is not read.
    static constexpr long long kMaxFileBytes = 16LL << 20;

    // Reads the file; a missing file is an empty store. Lines that cannot be
    // understood are skipped and counted (BadLines()); the first few are described
    // in Problems() ("file:line: ..."). Only a regular file of at most
    // kMaxFileBytes is read (opened without blocking, so a FIFO there does not
    // stall the start). False when the file is there but cannot be read (see
    // Unusable(), which a file of mostly bad lines also is).
    bool Load();
    // Parses the text of a settings file (what Load does after reading it).
    bool LoadFromText(const std::string& file_text);
    // Writes every group; false (and Problems() says why) if the file could not
    // be replaced, in which case the previous file is untouched. A symbolic link
    // is written through to its target; temporaries that earlier saves left
    // behind (killed before the rename) are removed.
    bool Save() override;
    const std::vector<std::string>& Problems() const { return problems_; }
    // Lines of the last load that could not be understood.
    int BadLines() const { return bad_lines_; }

    // The file is there but could not be read (no permission, not a regular file,
    // a loop of links, too large) or is mostly not settings lines. Saving over it
    // would lose what it holds, so Save refuses until it has been moved aside.
    bool Unusable() const { return !unusable_reason_.empty(); }
    const std::string& UnusableReason() const { return unusable_reason_; }
    // Renames the unusable file (the name itself: a link, a FIFO) to
    // "<path>.unreadable-YYYYmmdd-HHMMSS" beside it (local time; "-2", "-3" ...
    // added if that name is taken). On success *moved_to is the new name and the
    // store may be saved; on failure *error says why.
    bool MoveAside(std::string* moved_to, std::string* error);

    // Test hook: Save stops after the temporary file is written and flushed, as if
    // the program died before the rename.
    void FailBeforeRenameForTest(bool fail) { fail_before_rename_ = fail; }

    static std::string Escape(const std::string& s, bool is_name);
    static bool Unescape(const std::string& s, std::string* out);

  private:
    std::string path_;
    std::vector<std::string> problems_;
    int bad_lines_ = 0;
    std::string unusable_reason_;
    bool fail_before_rename_ = false;
};

}  // namespace mt
