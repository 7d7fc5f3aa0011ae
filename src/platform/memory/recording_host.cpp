/*
 * Appends the name of each request to one ordered list and keeps any arguments in separate lists,
 * so both the sequence and the details can be checked; only the focus request also acts on a pane.
 */
#include "platform/memory/recording_host.h"

#include <algorithm>

#include "engine/channel.h"
#include "platform/memory/memory_text_pane.h"

namespace mt {

void RecordingHost::ErrorBox(const std::string& caption, const std::string& text) {
    calls.push_back("ErrorBox");
    boxes.push_back({caption, text});
}
void RecordingHost::StartRepeatTimer(int ms) {
    calls.push_back("StartRepeatTimer");
    timer_starts.push_back(ms);
}
void RecordingHost::KillRepeatTimer() {
    calls.push_back("KillRepeatTimer");
    timer_kills++;
}
void RecordingHost::PostCommand(int command) {
    calls.push_back("PostCommand");
    commands.push_back(command);
}
void RecordingHost::RebuildModemMenu() { calls.push_back("RebuildModemMenu"); }
void RecordingHost::RebuildChannelsMenu() { calls.push_back("RebuildChannelsMenu"); }
void RecordingHost::RebuildMacrosMenu() { calls.push_back("RebuildMacrosMenu"); }
void RecordingHost::SwitchMenus(MenuSet set) {
    calls.push_back("SwitchMenus");
    menu_sets.push_back(set);
}
void RecordingHost::RedrawWaterfallMarks() { calls.push_back("RedrawWaterfallMarks"); }
void RecordingHost::LayoutWindow() { calls.push_back("LayoutWindow"); }

void RecordingHost::FocusTxPane(Channel* ch) {
    // Logged before the focus moves, so any host call made while the losing pane reacts comes
    // later in the list; a null channel is logged too.
    calls.push_back("FocusTxPane");
    focus_moves.push_back(ch);
    if (auto* pane = ch ? dynamic_cast<MemoryTextPane*>(ch->TxWindow) : nullptr) pane->TakeFocus();
}

// Compares whole names, so a misspelt one gives 0.
int RecordingHost::Count(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

// Assigning a fresh host also resets members added later.
void RecordingHost::Clear() { *this = RecordingHost(); }

}  // namespace mt
