// Every dialog of the station, opened as the operator opens it, at UiScale 100
// and 200: no text cut (each label, check box, radio and button at least its size
// hint, inside its dialog), OK and Cancel in the button box, every control named
// for a screen reader; and the station window's controls named as well.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>

#include "aids/aids_commands.h"
#include "dialog_fixture.h"
#include "trx/trx_dialogs.h"
#include "ui/dialogs/about_sheet.h"
#include "ui/dialogs/first_run_dialog.h"
#include "ui/dialogs/property_sheet.h"
#include "ui/dialogs/sound_card_dialog.h"
#include "ui/dialogs/transceiver_dialogs.h"
#include "ui/waterfall_glue.h"
#include "ui/waterfall_widget.h"
#include "ui/window_fit.h"
#include "ui_fixture.h"

using namespace mt;
using namespace mt::ui;
using namespace mt::ui::test;

namespace {

// The newest dialog on screen (message boxes aside).
QDialog* TopDialog() {
    QDialog* top = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && !qobject_cast<QMessageBox*>(d)) top = d;
    return top;
}

// What of the dialog's shown texts does not fit: "class 'text' WxH < hint WxH".
QStringList CutTexts(QDialog* d) {
    QStringList cut;
    auto check = [&](QWidget* w, const QString& text) {
        if (!w->isVisibleTo(d)) return;
        const QSize hint = w->sizeHint();
        const QRect in_dialog(w->mapTo(d, QPoint(0, 0)), w->size());
        if (w->width() < hint.width() || w->height() < hint.height() || !d->rect().contains(in_dialog))
            cut << QString("%1 '%2' %3x%4 at %5,%6 < hint %7x%8")
                       .arg(w->metaObject()->className(), text)
                       .arg(w->width())
                       .arg(w->height())
                       .arg(in_dialog.x())
                       .arg(in_dialog.y())
                       .arg(hint.width())
                       .arg(hint.height());
    };
    for (QLabel* l : d->findChildren<QLabel*>())
        if (!l->text().isEmpty()) check(l, l->text());
    for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
        if (!b->text().isEmpty()) check(b, b->text());
    for (QComboBox* c : d->findChildren<QComboBox*>())
        if (!c->isEditable()) check(c, c->currentText());
    return cut;
}

bool HasRole(QDialog* d, QDialogButtonBox::ButtonRole role) {
    for (QDialogButtonBox* box : d->findChildren<QDialogButtonBox*>())
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == role && b->isVisible()) return true;
    return false;
}

}  // namespace

// The controls an operator uses under the root that a screen reader could not name.
QStringList Unnamed(QWidget* root) {
    QStringList out;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root)) continue;
        const bool control = qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                             qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w) ||
                             qobject_cast<QSlider*>(w) || qobject_cast<QAbstractButton*>(w) ||
                             qobject_cast<QProgressBar*>(w);
        // A combo box's own edit and a list's header belong to their named owners.
        if (!control || qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QHeaderView*>(w)) continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        if (!a || a->text(QAccessible::Name).trimmed().isEmpty())
            out << QString("%1 %2").arg(w->metaObject()->className(), w->objectName());
    }
    return out;
}

class DialogFitTest : public QObject {
    Q_OBJECT
  private slots:
    void everyDialogFitsItsTexts_data() {
        QTest::addColumn<int>("scale");
        QTest::newRow("100 %") << 100;
        QTest::newRow("200 %") << 200;
    }
    void everyDialogFitsItsTexts() {
        QFETCH(int, scale);
        ApplyUiScale(scale);
        {
            UiStation s(nullptr, nullptr, Parts::Assembly);
            s.rt->trx()->Type = TrxAts3Bell202;  // the keypad's type
            struct Family {
                const char* name;
                std::function<void()> open;
                bool cancel = true;  // the About sheet has nothing to undo: OK only
            };
            const Family families[] = {
                {"station-info", [&] { s.window.RunCommand(kCmdStationInfo); }},
                {"qso", [&] { s.window.RunCommand(kCmdQso); }},
                {"macro-editor", [&] { s.window.RunCommand(kCmdMacroEditFirst); }},
                {"sample-rate", [&] { s.window.RunCommand(kCmdSampleRate); }},
                {"trx-setup", [&] { s.window.RunCommand(kCmdTrxSetup); }},
                {"trx-keypad", [&] { s.window.RunCommand(kCmdTrxFrequency); }},
                // Its report from a fixed record: probing this machine's sound cards loads
                // ALSA's plugins, which leak.
                {"about",
                 [&] {
                     OpenAboutSheet(
                         &s.window, [] { return DeviceReportInputs{}; }, s.rt->station()->aids, nullptr);
                 },
                 false},
                {"sound-card", [&] { (new SoundCardDialog(s.rt, &s.window))->show(); }},
                {"first-run", [&] { OpenFirstRunDialog(*s.rt, &s.window); }},
            };
            const QByteArray dir = qgetenv("MT_DIALOG_PNG");
            for (const Family& f : families) {
                f.open();
                s.Settle();
                QDialog* d = TopDialog();
                QVERIFY2(d, f.name);
                QVERIFY2(HasRole(d, QDialogButtonBox::AcceptRole), f.name);
                if (f.cancel) {
                    auto* built = qobject_cast<BuiltDialog*>(d);
                    // The keypad's own "Close" is its Cancel.
                    QVERIFY2(HasRole(d, QDialogButtonBox::RejectRole) || (built && built->cancelButton()), f.name);
                }
                auto* sheet = qobject_cast<PropertySheet*>(d);
                const int pages = sheet ? sheet->tabs()->count() : 1;
                for (int page = 0; page < pages; ++page) {
                    if (sheet) {
                        sheet->tabs()->setCurrentIndex(page);
                        s.Settle();
                        QCOMPARE(sheet->tabs()->currentIndex(), page);
                    }
                    const QStringList unnamed = Unnamed(d);
                    QVERIFY2(
                        unnamed.isEmpty(),
                        qPrintable(QString("%1 page %2 unnamed: %3").arg(f.name).arg(page).arg(unnamed.join("; "))));
                    const QStringList cut = CutTexts(d);
                    QVERIFY2(cut.isEmpty(),
                             qPrintable(QString("%1 page %2: %3").arg(f.name).arg(page).arg(cut.join("; "))));
                    if (!dir.isEmpty())
                        d->grab().save(
                            QString("%1/%2-%3-%4.png").arg(QString::fromLocal8Bit(dir), f.name).arg(page).arg(scale));
                }
                d->reject();
                s.Settle();
                QVERIFY2(TopDialog() != d || !d->isVisible(), f.name);
            }
        }
        ApplyUiScale(100);
    }

    void theWindowsControlsAreNamed() {
        UiStation s(nullptr, nullptr, Parts::Assembly);
        s.rt->Command(CommandId(Command::NewChannel));  // a collapsed channel line besides the active one
        s.Settle();
        s.window.ApplyLayout();
        s.rt->Command(CommandId(Command::SquelchPopup));  // its slider too
        s.Settle();
        const QStringList unnamed = Unnamed(&s.window);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join("; ")));
        // The drawn widgets: the waterfall, the channel lines and their panes.
        QVERIFY(!s.assembly->waterfall()->widget()->accessibleName().isEmpty());
        for (int n : {0, 1}) {
            QCOMPARE(s.Strip(n)->accessibleName(), QString("Channel %1").arg(n));
            QCOMPARE(s.Rx(n)->accessibleName(), QString("Channel %1 receive pane").arg(n));
            QCOMPARE(s.Tx(n)->accessibleName(), QString("Channel %1 transmit pane").arg(n));
        }
        QVERIFY(!s.window.popup()->trackbar()->accessibleName().isEmpty());
    }
};

QTEST_MAIN(DialogFitTest)
#include "dialog_fit_test.moc"
