// Macro expansion: a text with $ variables (station data, QSO fields, time, and
// control of the transmission) expanded into a channel's transmit queue. The same
// expander serves stored macros, "Send &file" and the AutoSend file.
//
// Variables, case-insensitive: tx rx rxandclear txtoggle clearrx mycall myname
// myqth myloc myemail call name qth band txrst rxrst notes time utctime date
// utcdate ver autocq, and ${$} for a dollar sign. $(...) is a comment, ${name} and
// ${name:argument} take a name in braces. A variable alone on a line leaves no
// empty line. Line ends become CR LF.
#pragma once
#include <cstdint>
#include <string>

namespace mt {

struct Aids;
struct Channel;

// The expansion is handed to the transmit queue in pieces of this size.
inline constexpr int kExpandFlushChars = 16384;
// Larger text files are refused rather than read into memory.
inline constexpr int64_t kMaxSendFileBytes = int64_t(16) << 20;

// Expands text onto the channel's transmit queue (everything is queued, however
// long). macro_index is the stored macro 0..11, or -1 for file text (then autocq
// does nothing). Sends the internal start command afterwards when tx or autocq
// occurred. Returns the number of characters queued.
int MacroExpand(Aids* aids, Channel* ch, const std::u16string& text, int macro_index);
// Runs stored macro `index` on the channel: the mode's own entry when the macro
// has one for the channel's mode, else the general text. 0 when there is no text.
int MacroRun(Aids* aids, Channel* ch, int index);
// Timer 1 fired: takes the repeat macro, cancels the repeat and runs the macro
// again on the active channel (a macro with autocq arms the repeat again).
void MacroRepeatTimerFired(Aids* aids);

// Reads the whole file and expands it onto the channel with index -1; false when
// it cannot be opened or read (or is larger than kMaxSendFileBytes).
bool MacroReadFile(Aids* aids, Channel* ch, const std::string& path);
// "Send &file" after the front end's file dialog chose `path`: the file's text
// goes onto the active channel's transmit queue. A file that cannot be read gets
// an error box naming it. Returns MacroReadFile's result.
bool MacroSendFile(Aids* aids, const std::string& path);

// The $ver line: the program's name, version and credit.
std::u16string VersionBanner();

}  // namespace mt
