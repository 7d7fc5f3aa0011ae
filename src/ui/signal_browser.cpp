/*
 * Shows received signals in a table, sorted by audio frequency, and asks for tuning when a row is
 * double-clicked. ShowSignals keeps its own sorted copy of the views and fills the table from it;
 * RowActivated uses the row number as an index into that copy, so the two must stay in the same
 * order.
 */
#include "ui/signal_browser.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "common/modes.h"

namespace mt::ui {

namespace {

constexpr int kColumns = 5;
const QColor kSpottedBackground(255, 236, 150);

// Maps a signal kind to the mode and submode to tune to. A kind outside the switch leaves both
// outputs as the caller set them.
void ModeOf(skim::SignalKind k, int* mode, int* submode) {
    switch (k) {
    case skim::SignalKind::Bpsk31: *mode = ModePsk, *submode = SubBpsk31; return;
    case skim::SignalKind::Bpsk63: *mode = ModePsk, *submode = SubBpsk63; return;
    case skim::SignalKind::Rtty: *mode = ModeRtty, *submode = SubRttyHam45_170; return;
    case skim::SignalKind::Cw: *mode = ModeCw, *submode = 0; return;
    }
}

}  // namespace

SignalBrowser::SignalBrowser(QWidget* parent) : QDialog(parent), table_(new QTableWidget(0, kColumns, this)) {
    setWindowTitle(tr("Signal browser"));
    table_->setHorizontalHeaderLabels({tr("Frequency"), tr("Mode"), tr("S/N"), tr("Call"), tr("Text")});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    resize(720, 360);
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { RowActivated(row); });
}

void SignalBrowser::ShowSignals(const std::vector<skim::ReceiverView>& views) {
    shown_ = views;
    // Sorting the copy rather than the widget keeps row n equal to shown_[n].
    std::sort(shown_.begin(), shown_.end(), [](const auto& a, const auto& b) { return a.audio_hz < b.audio_hz; });
    table_->setRowCount(int(shown_.size()));
    for (int row = 0; row < int(shown_.size()); ++row) {
        const skim::ReceiverView& s = shown_[size_t(row)];
        // int() drops the fraction, so 12.7 would show as 12 dB.
        const QString cells[kColumns] = {tr("%1 Hz").arg(QString::number(s.audio_hz, 'f', 1)), skim::KindName(s.kind),
                                         tr("%1 dB").arg(int(s.snr_db)), QString::fromStdString(s.spotted),
                                         QString::fromStdString(s.text)};
        for (int col = 0; col < kColumns; ++col) {
            auto* item = new QTableWidgetItem(cells[col]);
            if (!s.spotted.empty()) item->setBackground(kSpottedBackground);
            // The table takes ownership of the item and deletes the one it replaces.
            table_->setItem(row, col, item);
        }
    }
}

void SignalBrowser::RowActivated(int row) {
    // A row without an entry in shown_ is ignored.
    if (row < 0 || row >= int(shown_.size())) return;
    int mode = 0, submode = 0;
    ModeOf(shown_[size_t(row)].kind, &mode, &submode);
    emit TuneRequested(shown_[size_t(row)].audio_hz, mode, submode);
}

}  // namespace mt::ui
