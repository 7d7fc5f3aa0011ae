// The transceiver-control dialogs as models without a toolkit: the two-page setup
// sheet, the "Transceiver Control" keypad and the C&AT menu. A front end draws the
// controls listed here (positions in dialog units), mirrors the fields into them,
// asks the model what is enabled, and shows the message a refused validation
// returns in an error box. The sheet edits the live TrxCtrl and restores it on Cancel.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/commands.h"
#include "common/menu_model.h"
#include "trx/trx_ctrl.h"

namespace mt {

struct SndModem;

inline constexpr int kCmdTrxFrequency = CommandId(Command::TrxFrequency);  // "Frequency ..." in the C&AT menu
inline constexpr int kCmdTrxSetup = CommandId(Command::TrxSetup);          // "TRX &Control" in the Setup menu
inline constexpr const char* kTrxErrorCaption = "Marrowtone error";
inline constexpr const char* kTrxSheetCaption = "Marrowtone - TRX control";
inline constexpr const char* kTrxDialogFont = "Tahoma";

// A message box the dialog shows (error icon, OK only).
struct TrxMessage {
    std::string caption, text;
};

struct TrxDialogControl {
    enum Kind { Radio, DropList, Button, Label, Edit, ListBox, ComboEdit };
    int id;
    Kind kind;
    const char* text;
    int x, y, w, h;  // dialog units
    bool right_aligned = false;
    bool digits_only = false;
    int max_chars = 0;        // 0: no limit
    bool stretch = false;     // widened to the page's right edge on resize
    bool keep_right = false;  // moved to stay at the page's right edge on resize
};

// Page 1, "TRX Control" (template caption "Transceiver Control Setup").
inline constexpr int kIdTypeFirst = 101;  // 101 + Type: the five radio buttons
inline constexpr int kIdPortList = 200;
inline constexpr int kIdOffsetLabel = 201;
inline constexpr int kIdOffset = 202;
inline constexpr int kIdTestAts3 = 203;
// Page 2, "Timing".
inline constexpr int kIdTxDelay = 401;
inline constexpr int kIdTxTail = 402;
inline constexpr int kIdPreamble = 403;
inline constexpr int kIdPostamble = 404;
inline constexpr int kIdTxTimeout = 405;
// Page 3, "Hamlib": the rig under CAT control.
inline constexpr int kIdRigSearch = 501;
inline constexpr int kIdRigModels = 502;
inline constexpr int kIdRigPort = 504;
inline constexpr int kIdRigSpeed = 506;

inline constexpr const char* kTrxPage1Title = "TRX Control";
inline constexpr const char* kTrxPage1Caption = "Transceiver Control Setup";
inline constexpr const char* kTrxPage2Title = "Timing";
inline constexpr const char* kTrxPage3Title = "Hamlib";
extern const std::vector<TrxDialogControl> kTrxSetupPage1;
extern const std::vector<TrxDialogControl> kTrxSetupPage2;
extern const std::vector<TrxDialogControl> kTrxSetupPage3;
// The serial speeds page 3 offers; 0 is "Rig default".
extern const std::vector<int> kTrxRigSpeeds;

// One entry of the port list: "COM3:" and the device it maps to.
struct TrxPortEntry {
    int number;         // 1..9
    std::string label;  // "COM3:"
    std::string path;   // "/dev/ttyACM0"
    std::string Text() const { return path.empty() ? label : label + " " + path; }
};
// The ports the platform offers, listed without opening any.
std::vector<TrxPortEntry> TrxListPorts(const SerialPorts* ports);

class TrxSetupSheet {
  public:
    // Takes the backup of the live settings and fills both pages from them.
    TrxSetupSheet(TrxCtrl* live, SndModem* snd, std::vector<TrxPortEntry> ports);

    // Page 1.
    int type = 0;         // the selected radio button, 0..5
    int port_index = -1;  // into ports(); -1: nothing selected (an empty list)
    std::string offset;   // hertz, as the edit shows it ("577.00")
    // Page 2, as the edits show them.
    std::string tx_delay, tx_tail, preamble, postamble, tx_timeout;
    // Page 3: the search text, the chosen model (0: none), the port, the speed (an
    // index into kTrxRigSpeeds).
    std::string rig_search;
    int rig_model = 0;
    std::string rig_port;
    int rig_speed_index = 0;

    const std::vector<TrxPortEntry>& ports() const { return ports_; }
    const std::vector<RigModelInfo>& rig_models() const { return rig_models_; }
    // The models whose number, maker or name contains the search text (any case),
    // as indices into rig_models().
    std::vector<int> RigMatches() const;
    // Whether control `id` of page 1 or 2 is enabled now.
    bool Enabled(int page, int id) const;

    void SelectType(int t);   // a click on a radio button
    void ShowPage(int page);  // the page became active
    // Validation; a refused page stays and *error says why. Values are stored into
    // the live record as they are read.
    bool ValidatePage1(TrxMessage* error);
    bool ValidatePage2(TrxMessage* error);
    bool ValidatePage3(TrxMessage* error);
    bool LeavePage(int page, TrxMessage* error);
    // OK: validates page 1 and, once they have been shown, pages 2 and 3, then opens
    // or closes the CAT rig as the settings now say. On refusal *failed_page names
    // the page to show. true: the sheet closes.
    bool Ok(TrxMessage* error, int* failed_page);
    // Cancel: the live record gets back every setting it had when the sheet opened.
    void Cancel();
    // "Test ATS3" on a page: validate it, then send the test burst. 1 if sent.
    int Test(int page, TrxMessage* error);

  private:
    TrxCtrl* live_;
    SndModem* snd_;
    TrxCtrl backup_;
    std::vector<TrxPortEntry> ports_;
    std::vector<RigModelInfo> rig_models_;
    bool page2_shown_ = false;
    bool page3_shown_ = false;
    bool page2_ats3_ = false;
};

// The "Transceiver Control" keypad.
inline constexpr const char* kTrxKeypadCaption = "Transceiver Control";
inline constexpr int kTrxKeypadFontSize = 12;
inline constexpr int kIdKeypadEdit = 10;
inline constexpr int kKeypadMaxChars = 12;
inline constexpr int kIdKeyPoint = 21, kIdKeyBack = 22, kIdKeyClear = 23, kIdKeySet = 24;
inline constexpr int kIdOk = 1, kIdClose = 2;  // OK in the caption bar; "Close" is Cancel

struct TrxKeypadButton {
    int id;
    const char* text;
};
// Button rows, top to bottom ("1" is id 11 ... "9" id 19, "0" id 20).
extern const TrxKeypadButton kTrxKeypadRows[5][3];

struct TrxRect {
    int x, y, w, h;
    bool operator==(const TrxRect&) const = default;
};
struct TrxKeypadLayout {
    TrxRect edit;
    TrxRect buttons[5][3];
};
// Lays the keypad out in a client area (dialog units) for an edit of height edit_h.
TrxKeypadLayout TrxKeypadLayOut(int client_w, int client_h, int edit_h);

// A dial frequency typed in kilohertz (at most 5 digits before the point and 3
// after) as the four data bytes of the set-frequency command: packed BCD of the
// frequency in hertz, least significant byte first, tens and units of hertz sent
// as 0. false, and nothing to send, for an empty text, anything but digits and
// one point, more than 3 decimals, or more than 8 digits in hertz.
bool TrxDialFrequencyBytes(const std::string& khz, uint8_t out[4]);

class TrxKeypad {
  public:
    enum Result { Stay, CloseOk, CloseCancel };
    TrxKeypad(TrxCtrl* trx, SndModem* snd) : trx_(trx), snd_(snd) {}

    std::string text;  // the edit's text

    // A button (or OK). "Set" sends the frequency and stays; a text that is no dial
    // frequency is refused with *error (nothing is sent).
    Result Press(int id, TrxMessage* error);
    // Whether the last "Set" sent a burst.
    bool Sent() const { return sent_; }

  private:
    TrxCtrl* trx_;
    SndModem* snd_;
    bool sent_ = false;
};

// The C&AT menu: "Frequency ..." for an ATS3 type and for a rig under CAT control
// (greyed outside the receive set), otherwise the disabled "TRX not supported".
void TrxBuildMenu(const TrxCtrl* trx, MenuSet set, Menu* menu);

}  // namespace mt
