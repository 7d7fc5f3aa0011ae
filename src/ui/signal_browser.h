// Tools > Signal browser: one line per signal the skimmer copies (frequency, mode,
// S/N, the latest text), spotted calls highlighted; a double-click asks for the
// active channel to be tuned to the signal.
#pragma once
#include <QDialog>
#include <vector>

#include "skimmer/slice_skimmer.h"

class QTableWidget;

namespace mt::ui {

class SignalBrowser : public QDialog {
    Q_OBJECT
  public:
    explicit SignalBrowser(QWidget* parent = nullptr);
    // The signals as the skimmer sees them now (called on a timer by the station).
    void ShowSignals(const std::vector<skim::ReceiverView>& views);
    QTableWidget* Table() const { return table_; }

  signals:
    // mode and submode as the channel takes them; hz in the passband's audio.
    void TuneRequested(double hz, int mode, int submode);

  private:
    void RowActivated(int row);
    QTableWidget* table_;
    std::vector<skim::ReceiverView> shown_;
};

}  // namespace mt::ui
