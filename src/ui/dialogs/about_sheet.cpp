// The About sheet's pages.
#include "ui/dialogs/about_sheet.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>

#include "aids/aids.h"
#include "aids/data_folder.h"

namespace mt::ui {

// The lines are dialog texts: the builder shows them translated ("Dialog" context).
const char* const kAboutLines[kAboutLineCount] = {
    "",
    QT_TRANSLATE_NOOP("Dialog", "Marrowtone: a multi-mode digital-mode station"),
    QT_TRANSLATE_NOOP("Dialog", "for keyboard-to-keyboard amateur radio"),
    "Version " MT_VERSION,
    "",
    QT_TRANSLATE_NOOP("Dialog", "Written by the Marrowtone developers"),
    QT_TRANSLATE_NOOP("Dialog", "Reports and improvements are welcome"),
    "",
    QT_TRANSLATE_NOOP("Dialog", "Integer signal processing, the same on every machine"),
    QT_TRANSLATE_NOOP("Dialog", "PSK, RTTY, CW, MFSK, THROB, OLIVIA, CONTESTIA,"),
    QT_TRANSLATE_NOOP("Dialog", "RTTYM and FELDHELL, up to ten channels at once,"),
    QT_TRANSLATE_NOOP("Dialog", "with RSID mode identification"),
};

// An empty string stands for a blank line. The number of entries has to match kCreditsLineCount:
// more would not compile, and fewer would leave null pointers that TextPageTemplate dereferences.
const char* const kCreditsLines[kCreditsLineCount] = {
    "",
    QT_TRANSLATE_NOOP("Dialog", "RSID detection and tone tables: Marrowtone's own"),
    QT_TRANSLATE_NOOP("Dialog", "CONTESTIA and RTTYM: built on its OLIVIA block code"),
    QT_TRANSLATE_NOOP("Dialog", "Modems, filters and resampler: its own integer code"),
};

namespace {

DialogBuilder TextPageTemplate(const std::u16string& title, const char* const* lines, int n) {
    DialogBuilder b;
    DlgBegin(&b, title, kDlgPage, 0, 0, 0, 160, 120, u"Tahoma", 9);
    for (int i = 0; i < n; ++i)
        if (lines[i][0])
            DlgAddStatic(&b, FromUtf8(lines[i]), kItemAlignCenter | kItemStretch, 5, 5 + 9 * i, 150, 10,
                         kAboutLineId + i);
    return b;
}

// Writes the report into the data folder and tells the user the outcome. Without aids or a data
// folder the path is empty, which counts as a failed write.
void Export(QWidget* sheet, Aids* aids, const std::vector<std::string>& lines) {
    const std::string folder = aids ? GetDataFolder(aids) : "";
    const std::string path = folder.empty() ? "" : folder + "/" + kDeviceInfoFile;
    // The order of the tests matters: a non-empty path implies that aids is not null, so
    // aids->Files may be read after it.
    const bool ok = !path.empty() && aids->Files && aids->Files->WriteFile(path, DeviceReportFileBytes(lines));
    auto* box = new QMessageBox(
        ok ? QMessageBox::Information : QMessageBox::Warning,
        DialogText(FromUtf8(QT_TRANSLATE_NOOP("Dialog", "Device Info"))),
        ok ? QCoreApplication::translate("Dialog", "Log was saved to a file\r\n%1").arg(QString::fromStdString(path))
           : QCoreApplication::translate("Dialog", "Cannot create log file."),
        QMessageBox::Ok, sheet);
    // open() returns at once, so the box has to delete itself when the user closes it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

}  // namespace

// Builds the three pages but does not show the sheet. The last page's procedure keeps the aids
// pointer, so aids has to outlive the sheet.
PropertySheet* CreateAboutSheet(QWidget* parent, const DeviceReportSource& source, Aids* aids) {
    auto* sheet =
        new PropertySheet(DialogText(FromUtf8(QT_TRANSLATE_NOOP("Dialog", "Marrowtone - About"))), false, parent);
    sheet->AddPage(TextPageTemplate(FromUtf8(QT_TRANSLATE_NOOP("Dialog", "About")), kAboutLines, kAboutLineCount),
                   nullptr);
    sheet->AddPage(TextPageTemplate(FromUtf8(QT_TRANSLATE_NOOP("Dialog", "Credits")), kCreditsLines, kCreditsLineCount),
                   nullptr);

    // The report is gathered once and shared with the page procedure, so the export writes the
    // same lines that are on screen. An empty source gives a report of default values.
    auto lines =
        std::make_shared<std::vector<std::string>>(DeviceReportLines(source ? source() : DeviceReportInputs{}));
    DialogBuilder b;
    DlgBegin(&b, FromUtf8(QT_TRANSLATE_NOOP("Dialog", "Device Info")), kDlgPage, 0, 0, 0, 160, 120, u"Tahoma", 9);
    DlgAddEdit(&b, u"", kItemMultiLine | kItemReadOnly | kItemBorder | kItemVScroll, 0, 0, 160, 100, kDeviceInfoEditId);
    DlgAddButton(&b, FromUtf8(QT_TRANSLATE_NOOP("Dialog", "Export to file")), kItemTabStop | kItemKeepRight, 100, 104,
                 60, 14, kDeviceInfoExportId);
    // A result of -1 leaves the event to the default page handling; 1 and 0 end it here.
    sheet->AddPage(b, [lines, aids, sheet](DialogSurface& d, const DlgEvent& e) -> int {
        auto* edit = qobject_cast<QPlainTextEdit*>(d.Item(kDeviceInfoEditId));
        switch (e.msg) {
        case DlgMsg::Init: {
            QString text;
            for (const std::string& l : *lines) text += QString::fromStdString(l) + "\n";
            edit->setPlainText(text);
            edit->setAccessibleName(QCoreApplication::translate("Dialog", "Device report"));
            // Replaces the wrapping that DialogSurface sets on multi-line edits, so each report
            // entry stays on one row.
            edit->setLineWrapMode(QPlainTextEdit::NoWrap);
            // The labels are padded with blanks: a fixed-width font keeps the columns.
            QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            // The system's fixed font brings its own size; the page's size keeps it in step with
            // the rest of the dialog.
            mono.setPointSizeF(d.font().pointSizeF());
            edit->setFont(mono);
            // Tab stops every 8 characters: a label padded to 14 characters puts its value at
            // column 16, one padded to 22 at column 24.
            edit->setTabStopDistance(QFontMetricsF(mono).horizontalAdvance(QLatin1Char(' ')) * 8);
            // Background and text colour are set together, so the text stays readable under a dark
            // desktop palette.
            QPalette p = edit->palette();
            p.setColor(QPalette::Base, Qt::white);
            p.setColor(QPalette::Text, Qt::black);
            edit->setPalette(p);
            return 1;
        }
        case DlgMsg::Size: return 0;
        case DlgMsg::Activate:
            // With the whole text selected and focused, one copy command takes the full report.
            edit->selectAll();
            edit->setFocus();
            return 0;
        case DlgMsg::Command:
            if (e.id == kDeviceInfoExportId) {
                Export(sheet, aids, *lines);
                return 1;
            }
            return -1;
        }
        return -1;
    });
    return sheet;
}

// Returns while the sheet is still open. The closing result is dropped, and closed may be empty.
PropertySheet* OpenAboutSheet(QWidget* parent, const DeviceReportSource& source, Aids* aids,
                              std::function<void()> closed) {
    PropertySheet* sheet = CreateAboutSheet(parent, source, aids);
    OpenSheet(sheet, [closed](int) {
        if (closed) closed();
    });
    return sheet;
}

}  // namespace mt::ui
