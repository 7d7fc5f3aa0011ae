// The status line under the panes: what the active channel is doing, always in
// view — its number, mode and submode, receive audio (and RF, when the rig's dial
// is known) frequency, transmit frequency under TX Lock, the signal's S/N, AFC and
// squelch, an RX/TX lamp with the over's elapsed time, logging, a note (a
// recording that ended), and the audio device's losses when there were any. The window calls Refresh after each pumped
// input block and each command; a field is redrawn only when its text changed.
#pragma once
#include <QElapsedTimer>
#include <QLabel>
#include <QWidget>
#include <functional>
#include <optional>

#include "station/station_runtime.h"

namespace mt::ui {

class StatusLine : public QWidget {
    Q_OBJECT
  public:
    enum Field {
        Channel,
        Mode,
        Frequency,
        TxFrequency,
        SignalToNoise,
        Afc,
        Squelch,
        Lamp,
        Logging,
        Note,
        AudioLoss,
        FieldCount
    };
    // The active channel's S/N in dB, or nothing (no figure: "S/N --").
    using SnrSource = std::function<std::optional<double>()>;

    explicit StatusLine(StationRuntime* rt, QWidget* parent = nullptr);

    // Reads the runtime's active channel again (nothing when it has not started).
    void Refresh();
    // Where the S/N comes from (the waterfall's spectrum); without one the field is hidden.
    void SetSnrSource(SnrSource source) { snr_ = std::move(source); }
    // A message that stays in the line until replaced (empty: none), e.g. that a
    // recording has ended.
    void SetNote(const QString& text);
    // A field's text as shown ("" when hidden), and the whole line as one text.
    QString FieldText(Field f) const;
    QString Text() const;
    QLabel* FieldLabel(Field f) const { return fields_[f]; }
    // One text line high, whichever fields are shown, so the window's layout holds still.
    QSize sizeHint() const override;

  private:
    void Set(Field f, const QString& text);

    StationRuntime* rt_;
    SnrSource snr_;
    QLabel* fields_[FieldCount] = {};
    QElapsedTimer over_;
    int lamp_state_ = -1;  // -1 not drawn yet, 0 receiving, 1 transmitting
};

}  // namespace mt::ui
