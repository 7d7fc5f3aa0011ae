/*
 * Provides the row of macro buttons and the help list of macro variables. The buttons are created
 * once, hidden, and Rebuild only relabels, shows or hides them, so a button's place in the array
 * stays its macro's index. A click leaves as a command number through the run callback; no macro
 * text is sent from here. The variable help has one source, Rows, used by both the tree widget and
 * the rich text.
 */
#include "ui/macro_buttons.h"

#include <QHBoxLayout>
#include <QHeaderView>

#include "aids/aids.h"
#include "aids/aids_commands.h"
#include "station_view/macro_labels.h"

namespace mt::ui {

// The header gives buttons_ a plain size of 12 while the loops here run to kMacroCount. A larger
// count would write past the array, so a changed count has to stop the build.
static_assert(kMacroCount == 12);

MacroButtons::MacroButtons(StationRuntime* rt, std::function<void(int)> run, QWidget* parent)
    : QWidget(parent), rt_(rt), run_(std::move(run)) {
    setAccessibleName(tr("Macro buttons"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(3);
    for (int i = 0; i < kMacroCount; ++i) {
        auto* b = new QToolButton(this);
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // The index is captured by value, so each button keeps its own: the third one, i = 2, runs
        // kCmdMacroRunFirst + 2.
        connect(b, &QToolButton::clicked, this, [this, i] {
            if (run_) run_(kCmdMacroRunFirst + i);
        });
        buttons_[i] = b;
        row->addWidget(b);
        b->hide();
    }
    row->addStretch(1);
    Rebuild();
}

// The constructor calls this too, perhaps before the station has started, so the runtime, station,
// aids and channel are each checked. If one is missing, no macro is looked up and the buttons get
// a default label.
void MacroButtons::Rebuild() {
    Station* st = rt_ && rt_->Started() ? rt_->station() : nullptr;
    const Channel* ch = st ? st->ActiveChannel() : nullptr;
    const MacroTable* table = st && st->aids ? &st->aids->Macros : nullptr;
    for (int i = 0; i < kMacroCount; ++i) {
        QToolButton* b = buttons_[i];
        const MacroButtonLabel l = table && ch ? MacroButtonLabelFor(table, i, ch->Mode) : MacroButtonLabel{};
        if (!l.runnable) {
            b->hide();
            continue;
        }
        const QString name = QString::fromStdU16String(l.label);
        // A '&' in a name is text, not an access key.
        b->setText(QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")));
        // Indexes count from 0 and F-keys from 1, so index 2 named CQ reads "Send macro 3 (F3):
        // CQ". The first arg() fills both places of %1. The name goes in without the doubled '&'
        // that only the button text needs.
        b->setToolTip(tr("Send macro %1 (F%1): %2").arg(i + 1).arg(name));
        b->setAccessibleName(tr("Macro %1: %2").arg(i + 1).arg(name));
        b->show();
    }
}

// A layout leaves hidden widgets out of its own hint, so the row would collapse with no macro to
// show. Measuring the first button, hidden or not, keeps the height steady: a 22 pixel button with
// margins of 1 and 1 gives 24.
QSize MacroButtons::sizeHint() const {
    const QMargins m = layout()->contentsMargins();
    return {QWidget::sizeHint().width(), buttons_[0]->sizeHint().height() + m.top() + m.bottom()};
}

// Built anew on each call, so the help texts are translated when they are asked for. The order
// here is the order shown.
std::vector<MacroVariableHelp::Row> MacroVariableHelp::Rows() {
    return {
        {"$tx", tr("Start transmitting the text")},
        {"$rx", tr("Return to receive after the text before it")},
        {"$rxandclear", tr("Return to receive and empty the transmit pane")},
        {"$txtoggle", tr("Start transmitting, or return to receive while transmitting")},
        {"$clearrx", tr("Empty the receive pane")},
        {"$mycall", tr("Your call (Station Info)")},
        {"$myname", tr("Your name")},
        {"$myqth", tr("Your QTH")},
        {"$myloc", tr("Your locator")},
        {"$myemail", tr("Your e-mail address")},
        {"$call", tr("The other station's call (QSO)")},
        {"$name", tr("The other operator's name")},
        {"$qth", tr("The other station's QTH")},
        {"$band", tr("The band of the QSO")},
        {"$txrst", tr("The report you send")},
        {"$rxrst", tr("The report you received")},
        {"$notes", tr("The QSO notes")},
        {"$time", tr("Local time, hh:mm:ss")},
        {"$utctime", tr("UTC time, hh:mm:ss")},
        {"$date", tr("Local date, day.month.year")},
        {"$utcdate", tr("UTC date, day.month.year")},
        {"$ver", tr("The program's name and version")},
        {"${autocq:seconds}", tr("Send the macro again after the given seconds until a key is pressed")},
        {"${$}", tr("A dollar sign")},
        {"$(...)", tr("A comment: not sent")},
    };
}

QString MacroVariableHelp::AsRichText() {
    QString html = QStringLiteral("<table>");
    // Names and translated help are both escaped, so a '<' or '&' in them shows as text and cannot
    // break the table.
    for (const Row& r : Rows())
        html += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>")
                    .arg(QString::fromLatin1(r.name).toHtmlEscaped(), r.help.toHtmlEscaped());
    return html + QStringLiteral("</table>");
}

MacroVariableHelp::MacroVariableHelp(QWidget* parent) : QTreeWidget(parent) {
    setAccessibleName(tr("Macro variables"));
    setColumnCount(2);
    setHeaderLabels({tr("Variable"), tr("What it does")});
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    // The list is only for reading: it takes neither the focus nor a selection.
    setFocusPolicy(Qt::NoFocus);
    for (const Row& r : Rows()) {
        auto* item = new QTreeWidgetItem(this);
        item->setText(0, QString::fromLatin1(r.name));
        item->setText(1, r.help);
        item->setToolTip(1, r.help);  // the whole line where the column cuts it
    }
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header()->setStretchLastSection(true);
}

}  // namespace mt::ui
