// Handing a QSO to other programs: the hand-held logger (a seven-line file in its
// folder, then the logger is started) and the ADIF log marrowtone.adi in the data
// folder. The logger's folder and program are the settings InstallDir and
// ProgramName of the group "MobileLog2".
#pragma once
#include <string>

namespace mt {

struct Aids;
struct QsoInfo;

inline constexpr const char* kLoggerGroup = "MobileLog2";
inline constexpr const char* kLoggerExportFile = "marrowtone_log.txt";
inline constexpr const char* kAdifLogFile = "marrowtone.adi";

// Writes <InstallDir>/marrowtone_log.txt (call, name, QTH, TX RST, RX RST, the
// mode's name, notes; CR LF after each; 8-bit) and starts ProgramName in
// InstallDir with an argument list. 1 on success; 0 without a message when the
// logger is not configured, the file cannot be written or the program does not start.
int MobileLogExport(Aids* aids, const QsoInfo* qso, int mode);

// The ADIF record of a QSO (fields and <EOR>, CR LF), ASCII only.
std::string AdifRecord(Aids* aids, const QsoInfo* qso, int mode, int submode);
// The header written when the ADIF log is created.
std::string AdifHeader(Aids* aids);
// Appends the QSO to the ADIF log as one whole record (or nothing). 1 on success;
// 0 after an error box naming the problem (no call, no data folder, a failed write).
int AdifLogAppend(Aids* aids, const QsoInfo* qso, int mode, int submode);

// Text for an ADIF field: ASCII only, as ADIF files require. Accented Latin
// letters lose their accents, line breaks become blanks, anything else becomes '?'.
std::string AdifAscii(const std::u16string& text);

}  // namespace mt
