// The About sheet: its three pages, the device report built anew at every opening,
// the report's text from plain inputs, and the export to devinfo.txt.
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>

#include "dialog_fixture.h"
#include "ui/dialogs/about_sheet.h"
#include "ui/dialogs/device_info_system.h"
#include "ui_fixture.h"

namespace mt::ui::test {

namespace {

// The hour goes into the UTC time and hour + 1 into the local time, so 14 gives 14 in UTC and 15
// locally. Callers that vary the hour get reports they can tell apart. Nothing wraps at midnight,
// so keep the hour at 22 or below.
DeviceReportInputs SampleInputs(int hour) {
    DeviceReportInputs in;
    in.sysname = "Linux";
    in.release = "6.1.0";
    in.machine = "x86_64";
    in.local = {2026, 3, 2, 5, hour + 1, 7, 9, 250};
    in.utc = {2026, 3, 2, 5, hour, 7, 9, 250};
    in.processors_online = 4;
    in.cpu_model = "Test CPU";
    in.screens.push_back({"offscreen", 0, 0, 800, 600, 0, 0, 800, 560, 32, 96, 96, 96, 96, 1, 60});
    in.colours = {{"Window", 0xef, 0xef, 0xef}, {"Highlight", 0x30, 0x8c, 0xc6}};
    ReportSoundDevice out;
    out.index = 3;
    out.host_api = "ALSA";
    out.name = "USB Audio";
    out.max_channels = 2;
    out.default_rate = 44100;
    out.formats[1] = out.formats[11] = true;  // 11.025 kHz mono 16-bit, 44.1 kHz stereo 16-bit
    // This device has its own index, 4, so that a test can search the report for "Device 4" and
    // prove that nothing of it was written.
    ReportSoundDevice unreadable;
    unreadable.readable = false;
    unreadable.index = 4;
    in.outputs = {out, unreadable};
    return in;
}

// The text is read from the live edit on the third tab, page index 2. The cast is used unchecked,
// so the sheet must already have that page with a plain text edit under this id.
QString EditText(PropertySheet* sheet) {
    return qobject_cast<QPlainTextEdit*>(sheet->page(2)->Item(kDeviceInfoEditId))->toPlainText();
}

// A message box counts only while it is a child of the given widget, at any depth. The last one
// found is returned, or null when there is none, so callers test for null before they read the
// text.
QMessageBox* MessageOf(QWidget* parent) {
    const auto boxes = parent->findChildren<QMessageBox*>();
    return boxes.isEmpty() ? nullptr : boxes.last();
}

}  // namespace

class DialogAboutTest : public QObject {
    Q_OBJECT
  private slots:
    void ReportFromPlainInputs();
    void SheetHasThreePagesAndRebuildsTheReportAtEachOpening();
    void ExportWritesDevinfoOrSaysItCannot();
    void ReportOfThisMachine();
};

void DialogAboutTest::ReportFromPlainInputs() {
    const std::vector<std::string> lines = DeviceReportLines(SampleInputs(14));
    // Gives the index of the first line equal to l, or lines.size() when no line is. A result
    // below lines.size() therefore means that the line is present.
    const auto at = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) - lines.begin(); };
    QVERIFY(lines[0] == "sysname       \tLinux");
    QVERIFY(at("Local time") < at("UTC time"));
    // The hour is the fifth line below its heading. The sample has 14 in UTC and 15 in local time,
    // so reading the wrong block would show here.
    QCOMPARE(lines[size_t(at("UTC time")) + 5], std::string("hour          \t14"));
    QVERIFY(at("processor model       \tTest CPU") < long(lines.size()));
    // No input device: the output section follows the colours directly; the device
    // that could not be read is left out.
    const long highlight = at("Highlight       \t30 \t8c \tc6");
    // A section starts with an empty line, then its heading, the device's details and one line for
    // each supported format. The sample sets formats 1 and 11, so the 11.025 kHz line comes first
    // and the 44.1 kHz line ends the whole report.
    QCOMPARE(lines[size_t(highlight) + 1], std::string(""));
    QCOMPARE(lines[size_t(highlight) + 2], std::string("Sound Output Device 3"));
    QVERIFY(lines[size_t(highlight) + 3].find("name: USB Audio") != std::string::npos);
    QCOMPARE(lines[size_t(highlight) + 4], std::string("11.025 kHz, mono, 16-bit"));
    QCOMPARE(lines.back(), std::string("44.1 kHz, stereo, 16-bit"));
    QVERIFY(std::none_of(lines.begin(), lines.end(),
                         [](const std::string& l) { return l.find("Device 4") != std::string::npos; }));
    QVERIFY(std::none_of(lines.begin(), lines.end(),
                         [](const std::string& l) { return l.find("Input") != std::string::npos; }));

    // The first "model name" wins over later ones, "Hardware" serves when there is no model name,
    // and a text without a usable line gives an empty string.
    struct Case {
        const char* cpuinfo;
        const char* model;
    } cases[] = {
        {"processor\t: 0\nvendor_id\t: X\nmodel name\t: Fast Chip 9000\nmodel name\t: second\n", "Fast Chip 9000"},
        {"processor\t: 0\nBogoMIPS\t: 48.00\nHardware\t: Small Board\n", "Small Board"},
        {"", ""},
        {"model name", ""},  // no colon: no value
    };
    for (const Case& c : cases) QCOMPARE(CpuModelFromCpuinfo(c.cpuinfo), std::string(c.model));
    // Each line ends in CR LF, the last one too. Text is UTF-8 inside the program but one byte a
    // character in the file: the two bytes c3 a9 become the single byte e9, and the tab passes
    // through unchanged.
    QCOMPARE(DeviceReportFileBytes({"a\tb", "\xc3\xa9"}), std::string("a\tb\r\n\xe9\r\n"));
}

void DialogAboutTest::SheetHasThreePagesAndRebuildsTheReportAtEachOpening() {
    int gathered = 0;
    // Every call moves the clock on by an hour: the first opening gets UTC hour 14, the second 15.
    // The counter also shows how often the sheet asked for its inputs.
    DeviceReportSource source = [&] { return SampleInputs(14 + gathered++); };
    for (int opening = 0; opening < 2; ++opening) {
        bool closed = false;
        PropertySheet* sheet = OpenAboutSheet(nullptr, source, nullptr, [&] { closed = true; });
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        // One gathering for each opening: neither a report kept from last time nor a second query
        // while the pages are built.
        QCOMPARE(gathered, opening + 1);
        QCOMPARE(sheet->windowTitle(), QString("Marrowtone - About"));
        QCOMPARE(sheet->tabs()->count(), 3);
        QCOMPARE(sheet->tabs()->tabText(0), QString("About"));
        QCOMPARE(sheet->tabs()->tabText(1), QString("Credits"));
        QCOMPARE(sheet->tabs()->tabText(2), QString("Device Info"));
        // The sheet has no Cancel button, yet Escape must still close it, as the end of the loop
        // checks.
        QVERIFY(!sheet->cancelButton());
        QVERIFY(EditText(sheet).contains(QString("hour          \t%1").arg(14 + opening)));
        if (opening == 0) {
            // Every text line is shown whole and the lines do not overlap.
            QWidget* prev = nullptr;
            // Line i has the id kAboutLineId + i. Ids that hold no label are skipped, and prev
            // stays at the last label seen, so the overlap check spans such gaps.
            for (int i = 0; i < kAboutLineCount; ++i) {
                auto* l = qobject_cast<QLabel*>(sheet->page(0)->Item(kAboutLineId + i));
                if (!l) continue;
                QCOMPARE(l->text(), QString(kAboutLines[i]));
                // A label narrower than its size hint would cut its text off.
                QVERIFY(l->width() >= l->sizeHint().width());
                if (prev) QVERIFY(l->y() >= prev->y() + prev->height());
                prev = l;
            }
            Snapshot(sheet, "dialog-about");
            sheet->tabs()->setCurrentIndex(2);
            auto* edit = qobject_cast<QPlainTextEdit*>(sheet->page(2)->Item(kDeviceInfoEditId));
            QVERIFY(edit->textCursor().hasSelection());  // all selected on activation
            Snapshot(sheet, "dialog-device-info");
            sheet->tabs()->setCurrentIndex(1);
            Snapshot(sheet, "dialog-credits");
        }
        // The closing callback must have run by the time the key click returns, since nothing
        // waits for it before the check.
        QTest::keyClick(sheet, Qt::Key_Escape);
        QVERIFY(closed);
    }
}

// Exports twice, first with a data folder to write to and then with no aids at all. The button's
// click returns while the message box is still open, which lets the test read the box's text and
// the file.
void DialogAboutTest::ExportWritesDevinfoOrSaysItCannot() {
    AidsBench b;
    DeviceReportSource source = [] { return SampleInputs(14); };
    PropertySheet* sheet = CreateAboutSheet(nullptr, source, &b.aids);
    sheet->show();
    QVERIFY(QTest::qWaitForWindowExposed(sheet));
    sheet->tabs()->setCurrentIndex(2);
    qobject_cast<QPushButton*>(sheet->page(2)->Item(kDeviceInfoExportId))->click();
    const QString path = QString::fromStdString(b.DataFolder()) + "/devinfo.txt";
    QMessageBox* box = MessageOf(sheet);
    QVERIFY(box);
    QCOMPARE(box->text(), "Log was saved to a file\r\n" + path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The start shows the CR LF between two lines, and the end shows that the last line has one as
    // well.
    QVERIFY(bytes.startsWith("sysname       \tLinux\r\nrelease"));
    QVERIFY(bytes.endsWith("44.1 kHz, stereo, 16-bit\r\n"));
    box->accept();
    // The sheet was created without a parent, so the test deletes it itself, before the pointer is
    // used for the next one.
    delete sheet;

    sheet = CreateAboutSheet(nullptr, source, nullptr);  // no data folder
    sheet->show();
    qobject_cast<QPushButton*>(sheet->page(2)->Item(kDeviceInfoExportId))->click();
    QVERIFY(MessageOf(sheet));
    QCOMPARE(MessageOf(sheet)->text(), QString("Cannot create log file."));
    delete sheet;
}

// The real values differ between machines, so only what must hold on any Linux system is checked:
// counts above zero, at least one screen, a plausible date. The number of colours is fixed at 20.
void DialogAboutTest::ReportOfThisMachine() {
    // Without the sound system: its device probing keeps memory of its own to the end.
    const DeviceReportInputs in = GatherDeviceReport(nullptr, false);
    QCOMPARE(in.sysname, std::string("Linux"));
    QVERIFY(in.processors_online >= 1);
    QVERIFY(in.page_size > 0);
    QVERIFY(!in.screens.empty());
    QCOMPARE(int(in.colours.size()), 20);
    QVERIFY(in.local.year >= 2024 && in.utc.month >= 1 && in.utc.month <= 12);
}

}  // namespace mt::ui::test

QTEST_MAIN(mt::ui::test::DialogAboutTest)
#include "dialog_about_test.moc"
