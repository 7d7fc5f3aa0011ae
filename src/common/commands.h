// The station's commands by name, in one table. A command is a number that menus,
// tool buttons, function keys, context menus, slider popups and dialogs send to
// the command handler; the numbers are kept in the settings and in the tests, so
// a command never changes its number. A command that stands for a range (the
// channel slots, the modes, the macros, ...) names its first number; the table
// gives how many follow.
//
// Adding a command: one enumerator below, one row in kCommandTable.
#pragma once
#include <cstddef>

namespace mt {

enum class Command : int {
    WaterfallZoom = 17000,  // + zoom index 0..3 (3 has no item)
    Exit = 17004,
    About = 17005,
    ActivateChannel = 17010,  // + slot 0..9
    CloseChannel = 17020,     // + slot 0..9
    NewChannel = 17030,
    CloseActiveChannel = 17031,
    Send = 17032,
    StartInternal = 17033,  // a transmission started by the station itself (a macro)
    TxStop = 17034,
    TxKill = 17035,
    Reverse = 17036,
    Afc = 17037,
    SquelchToggle = 17038,
    SelectMode = 17040,  // + mode 0..11
    SquelchPopup = 17053,
    SquelchApply = 17054,
    Logging = 17055,
    CwFilter = 17060,        // + filter index 0..5
    CwFilterLength = 17066,  // + length index 0..3
    CwMaxRxSpeed = 17070,    // + speed index 0..6
    CwTxSpeedPopup = 17077,
    CwTxSpeedApply = 17078,
    MacroEdit = 17080,  // + macro 0..11 (Ctrl+F1..F12)
    MacroLoadDefaults = 17092,
    MacroRun = 17100,  // + macro 0..11 (F1..F12)
    StationInfo = 17112,
    Qso = 17113,
    WaterfallSpeed = 17114,  // + speed index 0..3
    MacroSendFile = 17119,
    // The text panes' context menu.
    PaneClear = 17120,
    PaneCopy = 17121,
    PaneCut = 17122,
    PanePaste = 17123,
    PaneSelectAll = 17124,
    PaneCapture = 17125,  // + QSO field 0..7: the selection into that field
    TxVolumePopup = 17133,
    TxVolumeApply = 17134,
    WaterfallThresholdPopup = 17135,
    WaterfallThresholdApply = 17136,
    WaterfallRangePopup = 17137,
    WaterfallRangeApply = 17138,
    TxBuffersPopup = 17139,
    TxBuffersApply = 17140,
    QsoExport = 17142,  // the QSO dialog's "MobileLog2": hand the QSO to the logger
    Tune = 17143,
    TxLock = 17144,
    TrxFrequency = 17150,
    CloseOtherChannels = 17161,
    WaterfallAvc = 17163,
    SampleRate = 17164,
    WaterfallSnap = 17165,
    QsoAdifLog = 18000,  // the QSO dialog's "&ADIF log": append the QSO to marrowtone.adi
    Submode = 33000,     // + 0..35: the submode numbers (modes.h), each its own command
    TrxSetup = 33040,
    Replay = 33041,
    HistoryPopup = 33042,
    HistoryApply = 33043,
    Sync = 33044,  // + SyncSpeed 0..2
    SoundCard = 33060,
    SignalBrowser = 33061,
    RsidRx = 33100,
    RsidContinuous = 33101,
    RsidTx = 33102,
    RsidRange = 33103,  // + RsidRange 0..2
    ReceiverStandard = 33110,
    ReceiverEnhanced = 33111,
};

// Where a command's item sits when its place in the menus is fixed.
enum class MenuPlace {
    None,
    Tools,
    ToolsSetup,
    ToolsWaterfall,
    Channels,
    Modem,
    ModemRsid,
    ModemSync,
    Macros,
    Cat,
    Pane
};

struct CommandInfo {
    Command id;
    int count;          // numbers id .. id + count - 1
    const char* label;  // the item's fixed text, or nullptr (the text follows the state)
    bool refused_while_transmitting;
    MenuPlace place;
};

// In number order.
inline constexpr CommandInfo kCommandTable[] = {
    // clang-format off
    //  command                              count label                 refused place
    {Command::WaterfallZoom,                 4, nullptr,                 false, MenuPlace::ToolsWaterfall},
    {Command::Exit,                          1, "E&xit",                 false, MenuPlace::Tools},
    {Command::About,                         1, "&About",                false, MenuPlace::Tools},
    {Command::ActivateChannel,              10, nullptr,                 true,  MenuPlace::Channels},
    {Command::CloseChannel,                 10, nullptr,                 true,  MenuPlace::None},
    {Command::NewChannel,                    1, "&New Channel",          true,  MenuPlace::Channels},
    {Command::CloseActiveChannel,            1, "&Close Channel",        true,  MenuPlace::Channels},
    {Command::Send,                          1, "&Send",                 false, MenuPlace::Tools},
    {Command::StartInternal,                 1, nullptr,                 false, MenuPlace::None},
    {Command::TxStop,                        1, "TX sto&p",              false, MenuPlace::Tools},
    {Command::TxKill,                        1, "TX &kill",              false, MenuPlace::Tools},
    {Command::Reverse,                       1, "&Reverse",              false, MenuPlace::Modem},
    {Command::Afc,                           1, "A&FC",                  false, MenuPlace::Modem},
    {Command::SquelchToggle,                 1, nullptr,                 false, MenuPlace::None},
    {Command::SelectMode,                   12, nullptr,                 true,  MenuPlace::Modem},
    {Command::SquelchPopup,                  1, nullptr,                 true,  MenuPlace::Modem},
    {Command::SquelchApply,                  1, nullptr,                 false, MenuPlace::None},
    {Command::Logging,                       1, "Lo&gging",              false, MenuPlace::Modem},
    {Command::CwFilter,                      6, nullptr,                 false, MenuPlace::Modem},
    {Command::CwFilterLength,                4, nullptr,                 false, MenuPlace::None},
    {Command::CwMaxRxSpeed,                  7, nullptr,                 false, MenuPlace::Modem},
    {Command::CwTxSpeedPopup,                1, nullptr,                 false, MenuPlace::Modem},
    {Command::CwTxSpeedApply,                1, nullptr,                 false, MenuPlace::None},
    {Command::MacroEdit,                    12, nullptr,                 false, MenuPlace::None},
    {Command::MacroLoadDefaults,             1, "&Load defaults",        false, MenuPlace::Macros},
    {Command::MacroRun,                     12, nullptr,                 false, MenuPlace::None},
    {Command::StationInfo,                   1, "&Station Info",         false, MenuPlace::ToolsSetup},
    {Command::Qso,                           1, nullptr,                 false, MenuPlace::Modem},
    {Command::WaterfallSpeed,                4, nullptr,                 false, MenuPlace::ToolsWaterfall},
    {Command::MacroSendFile,                 1, "Send &file",            false, MenuPlace::Macros},
    {Command::PaneClear,                     1, nullptr,                 false, MenuPlace::Pane},
    {Command::PaneCopy,                      1, nullptr,                 false, MenuPlace::Pane},
    {Command::PaneCut,                       1, nullptr,                 false, MenuPlace::Pane},
    {Command::PanePaste,                     1, nullptr,                 false, MenuPlace::Pane},
    {Command::PaneSelectAll,                 1, nullptr,                 false, MenuPlace::Pane},
    {Command::PaneCapture,                   8, nullptr,                 false, MenuPlace::Pane},
    {Command::TxVolumePopup,                 1, "TX &Volume",            false, MenuPlace::Tools},
    {Command::TxVolumeApply,                 1, nullptr,                 false, MenuPlace::None},
    {Command::WaterfallThresholdPopup,       1, "&Threshold dB",         false, MenuPlace::ToolsWaterfall},
    {Command::WaterfallThresholdApply,       1, nullptr,                 false, MenuPlace::None},
    {Command::WaterfallRangePopup,           1, "&Range dB",             false, MenuPlace::ToolsWaterfall},
    {Command::WaterfallRangeApply,           1, nullptr,                 false, MenuPlace::None},
    {Command::TxBuffersPopup,                1, "TX &Buffers",           false, MenuPlace::ToolsSetup},
    {Command::TxBuffersApply,                1, nullptr,                 false, MenuPlace::None},
    {Command::QsoExport,                     1, nullptr,                 false, MenuPlace::None},
    {Command::Tune,                          1, "&Tune",                 false, MenuPlace::Tools},
    {Command::TxLock,                        1, "TX Loc&k",              false, MenuPlace::Modem},
    {Command::TrxFrequency,                  1, "Frequency ...",         true,  MenuPlace::Cat},
    {Command::CloseOtherChannels,            1, "Close &Others",         false, MenuPlace::Channels},
    {Command::WaterfallAvc,                  1, "&AVC",                  false, MenuPlace::ToolsWaterfall},
    {Command::SampleRate,                    1, "Sample &Rate",          true,  MenuPlace::ToolsSetup},
    {Command::WaterfallSnap,                 1, "Sna&p to signal",       false, MenuPlace::ToolsWaterfall},
    {Command::QsoAdifLog,                    1, nullptr,                 false, MenuPlace::None},
    {Command::Submode,                      36, nullptr,                 true,  MenuPlace::Modem},
    {Command::TrxSetup,                      1, "TRX &Control",          true,  MenuPlace::ToolsSetup},
    {Command::Replay,                        1, "&Replay",               true,  MenuPlace::Tools},
    {Command::HistoryPopup,                  1, "Sound &History",        false, MenuPlace::ToolsSetup},
    {Command::HistoryApply,                  1, nullptr,                 false, MenuPlace::None},
    {Command::Sync,                          3, nullptr,                 false, MenuPlace::ModemSync},
    {Command::SoundCard,                     1, "Sound c&ard",           true,  MenuPlace::ToolsSetup},
    {Command::SignalBrowser,                 1, "Signal &browser",       false, MenuPlace::Tools},
    {Command::RsidRx,                        1, "RSID &RX",              false, MenuPlace::ModemRsid},
    {Command::RsidContinuous,                1, "RSID RX &Continuous",   false, MenuPlace::ModemRsid},
    {Command::RsidTx,                        1, "RSID &TX",              false, MenuPlace::ModemRsid},
    {Command::RsidRange,                     3, nullptr,                 false, MenuPlace::ModemRsid},
    {Command::ReceiverStandard,              1, "&Standard",             true,  MenuPlace::Modem},
    {Command::ReceiverEnhanced,              1, "&Enhanced",             true,  MenuPlace::Modem},
    // clang-format on
};

// The number a command is sent as; with offset, the number of a range's member.
constexpr int CommandId(Command c, int offset = 0) { return static_cast<int>(c) + offset; }

// The row whose range holds the number, or nullptr (not a command of the table).
constexpr const CommandInfo* FindCommand(int id) {
    for (const CommandInfo& row : kCommandTable)
        if (id >= CommandId(row.id) && id < CommandId(row.id, row.count)) return &row;
    return nullptr;
}

// The row of a command (every enumerator has one; a shared number gives the first row).
constexpr const CommandInfo& CommandRow(Command c) { return *FindCommand(CommandId(c)); }
constexpr int CommandCount(Command c) { return CommandRow(c).count; }
constexpr const char* CommandLabel(Command c) { return CommandRow(c).label; }

// Whether the number is the command or a member of its range; *offset gets its place.
constexpr bool InCommandRange(int id, Command c, int* offset = nullptr) {
    const int first = CommandId(c);
    if (id < first || id >= first + CommandCount(c)) return false;
    if (offset) *offset = id - first;
    return true;
}

}  // namespace mt
