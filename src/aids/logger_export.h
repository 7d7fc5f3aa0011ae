// Handing a QSO to other programs: the hand-held logger (a seven-line file in its
// folder, then the logger is started) and the ADIF log marrowtone.adi in the data
// folder. The logger's folder and program are the settings InstallDir and
// ProgramName of the group "MobileLog2".
#pragma once
#include <cstdint>
#include <string>

namespace mt {

struct Aids;
struct Channel;
struct QsoInfo;

inline constexpr const char* kLoggerGroup = "MobileLog2";
inline constexpr const char* kLoggerExportFile = "marrowtone_log.txt";
inline constexpr const char* kAdifLogFile = "marrowtone.adi";

// Writes <InstallDir>/marrowtone_log.txt (call, name, QTH, TX RST, RX RST, the
// mode's name, notes; CR LF after each; 8-bit) and starts ProgramName in
// InstallDir with an argument list. 1 on success; 0 after an error box saying
// what failed (the logger not set up, the file not written, the program not started).
int MobileLogExport(Aids* aids, const QsoInfo* qso, int mode);

// Where the channel's QSO took place. The frequency is, in this order: the
// transceiver's dial with the channel's receive audio frequency added (upper
// sideband) or subtracted (lower); a frequency in MHz typed in the Band field; the
// remembered "Dial frequency" with the audio frequency added. The band is the
// frequency's ADIF band, or without a frequency the ADIF band typed in the Band field.
struct QsoPlace {
    int64_t freq_hz = 0;  // 0: no frequency
    std::string band;     // "" when there is none
    std::string problem;  // why the QSO cannot be logged ("" when it can)
};
QsoPlace AdifPlace(Aids* aids, const Channel* ch);

// The ADIF record of the channel's QSO (fields and <EOR>, CR LF), ASCII only.
std::string AdifRecord(Aids* aids, const Channel* ch);
// The header written when the ADIF log is created.
std::string AdifHeader(Aids* aids);
// Appends the channel's QSO to the ADIF log as one whole record (or nothing). 1 on
// success, with `warning` (when given) set for a call that does not look like a
// callsign; 0 after an error box naming what is missing or what failed (no call, no
// frequency or band, no data folder, a failed write).
int AdifLogAppend(Aids* aids, const Channel* ch, std::string* warning = nullptr);

// Text for an ADIF field: ASCII only, as ADIF files require. Accented Latin
// letters lose their accents, line breaks become blanks, anything else becomes '?'.
std::string AdifAscii(const std::u16string& text);
// The ADIF band ("20m") of a frequency in Hz, or "" outside every band.
std::string AdifBandOf(int64_t hz);
// A frequency in Hz as ADIF's MHz ("14.0715", at least three decimals).
std::string AdifMhz(int64_t hz);
// MHz as an operator types them ("14.070", "14,070", "7"), in Hz rounded; -1 when
// the text is not a frequency above zero.
int64_t ParseMhz(const std::string& text);

}  // namespace mt
