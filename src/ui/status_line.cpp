/*
 * Shows the state of the active channel as a row of labels, one per Field value. Refresh takes a
 * snapshot from the runtime, turns each value into text and passes it to Set, which hides a label
 * whose text is empty. The note is the exception: it comes from SetNote and Refresh leaves it
 * alone. FieldText and Text read the line back from the labels.
 */
#include "ui/status_line.h"

#include <QHBoxLayout>

#include "aids/aids.h"
#include "station_view/status_fields.h"

namespace mt::ui {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

StatusLine::StatusLine(StationRuntime* rt, QWidget* parent) : QWidget(parent), rt_(rt) {
    setAccessibleName(tr("Status line"));
    setAutoFillBackground(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 6, 2);
    row->setSpacing(14);
    // The names are matched to the fields by index, so their order must follow the Field enum.
    const QString names[FieldCount] = {tr("Active channel"),
                                       tr("Mode"),
                                       tr("Frequency"),
                                       tr("TX frequency"),
                                       tr("S/N"),
                                       tr("AFC"),
                                       tr("Squelch"),
                                       tr("Receive or transmit"),
                                       tr("Logging"),
                                       tr("Note"),
                                       tr("Audio lost")};
    for (int i = 0; i < FieldCount; ++i) {
        auto* l = new QLabel(this);
        l->setAccessibleName(names[i]);
        l->setTextFormat(Qt::PlainText);
        l->setFocusPolicy(Qt::NoFocus);
        fields_[i] = l;
        if (i == Lamp) {
            l->setAlignment(Qt::AlignCenter);
            l->setMargin(1);
        }
        row->addWidget(l);
    }
    // Adding a widget to the layout again moves it, so the two labels re-added after the stretch
    // leave the left group.
    row->addStretch(1);
    // The note and the losses stand at the right end, apart from the channel's own state.
    row->addWidget(fields_[Note]);
    row->addWidget(fields_[AudioLoss]);
    Refresh();
}

void StatusLine::Set(Field f, const QString& text) {
    QLabel* l = fields_[f];
    l->setText(text);  // QLabel repaints only when the text changes
    l->setVisible(!text.isEmpty());
}

void StatusLine::SetNote(const QString& text) { Set(Note, text); }

void StatusLine::Refresh() {
    StatusFields s;
    if (rt_ && rt_->Started()) {
        Station* st = rt_->station();
        s = ReadStatusFields(st, rt_->snd(), st && st->aids ? &st->aids->Dial : nullptr);
    }
    // With no valid snapshot each field but the note is emptied and so hidden.
    if (!s.valid) {
        for (int i = 0; i < FieldCount; ++i)
            if (i != Note) Set(Field(i), QString());
        return;
    }
    Set(Channel, tr("Ch %1").arg(s.channel));
    Set(Mode, Q(s.mode));
    Set(Frequency,
        s.rf.empty() ? tr("RX %1 Hz").arg(Q(s.rx_audio)) : tr("RX %1 Hz (%2 MHz)").arg(Q(s.rx_audio), Q(s.rf)));
    Set(TxFrequency, s.tx_audio.empty() ? QString() : tr("TX Lock %1 Hz").arg(Q(s.tx_audio)));
    // The figure of what is received: none while this station transmits.
    if (!snr_ || s.transmitting) {
        Set(SignalToNoise, QString());
    } else {
        const std::optional<double> snr = snr_();
        Set(SignalToNoise, snr ? tr("S/N %1 dB").arg(qRound(*snr)) : tr("S/N --"));
    }
    Set(Afc, s.afc == SwitchState::Absent ? QString() : s.afc == SwitchState::On ? tr("AFC on") : tr("AFC off"));
    Set(Squelch, s.squelch == SwitchState::Absent ? QString()
                 : s.squelch == SwitchState::On   ? tr("SQL %1%").arg(s.squelch_level)
                                                  : tr("SQL off"));
    const int lamp = s.transmitting ? 1 : 0;
    // The stored state starts at -1, so the first pass always sets a style. The timer starts only
    // on the change to transmit; restarting it on each refresh would hold the elapsed time near
    // zero.
    if (lamp != lamp_state_) {
        if (lamp) over_.start();
        lamp_state_ = lamp;
        fields_[Lamp]->setStyleSheet(
            lamp ? QStringLiteral("QLabel { background: #c00000; color: white; padding: 0 6px; }")
                 : QStringLiteral("QLabel { background: #006000; color: white; padding: 0 6px; }"));
    }
    Set(Lamp, lamp ? tr("TX %1").arg(Q(FormatElapsed(over_.elapsed()))) : tr("RX"));
    Set(Logging, s.logging ? tr("Log on") : tr("Log off"));
    // Stays empty when both counts are zero, which hides the field.
    QString loss;
    if (s.overruns) loss = tr("Input overruns: %1").arg(s.overruns);
    if (s.underruns) {
        if (!loss.isEmpty()) loss += QStringLiteral("   ");
        loss += tr("Output underruns: %1").arg(s.underruns);
    }
    Set(AudioLoss, loss);
}

// The added 2 covers the lamp label's margin of 1 above and below: a font height of 16 gives 16 +
// 2 + 2 + 2 = 22.
QSize StatusLine::sizeHint() const {
    const QMargins m = layout()->contentsMargins();
    return {QWidget::sizeHint().width(), fontMetrics().height() + 2 + m.top() + m.bottom()};
}

// isVisibleTo asks about the label relative to this widget, so the text can be read even before
// the window is shown.
QString StatusLine::FieldText(Field f) const { return fields_[f]->isVisibleTo(this) ? fields_[f]->text() : QString(); }

QString StatusLine::Text() const {
    QStringList parts;
    for (int i = 0; i < FieldCount; ++i)
        if (!FieldText(Field(i)).isEmpty()) parts << FieldText(Field(i));
    return parts.join(QStringLiteral("  "));
}

}  // namespace mt::ui
