// The "&About" sheet: "About" (what Marrowtone is, its version and authorship),
// "Credits", and "Device Info", a report of this machine rebuilt at every
// opening, with "Export to file" writing it to devinfo.txt in the data folder.
#pragma once
#include <QWidget>
#include <functional>

#include "ui/dialogs/device_report.h"
#include "ui/dialogs/property_sheet.h"

namespace mt {
struct Aids;
}

namespace mt::ui {

inline constexpr int kAboutLineCount = 12;
inline constexpr int kCreditsLineCount = 4;
extern const char* const kAboutLines[kAboutLineCount];
extern const char* const kCreditsLines[kCreditsLineCount];

// Ids on the pages: text line i is 101 + i; the report edit and the export button.
inline constexpr int kAboutLineId = 101;
inline constexpr int kDeviceInfoEditId = 100;
inline constexpr int kDeviceInfoExportId = 110;
inline constexpr const char* kDeviceInfoFile = "devinfo.txt";

using DeviceReportSource = std::function<DeviceReportInputs()>;

// Builds the sheet with the report gathered now from `source`; aids gives the data
// folder and the file access for the export (null: the export reports it cannot
// create the file).
PropertySheet* CreateAboutSheet(QWidget* parent, const DeviceReportSource& source, Aids* aids);
// Creates and opens the sheet modal to parent without waiting.
PropertySheet* OpenAboutSheet(QWidget* parent, const DeviceReportSource& source, Aids* aids,
                              std::function<void()> closed);

}  // namespace mt::ui
