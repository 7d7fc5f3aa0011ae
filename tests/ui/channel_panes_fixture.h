// Both panes of one channel as the window builds them (views of the core's text),
// shown in a window of their own, for the panes' Qt tests.
#pragma once
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <string>

#include "engine/channel.h"
#include "engine/station.h"
#include "ui/text_pane_edit.h"

namespace mt::ui::test {

// Both panes of one channel, shown, the focus elsewhere.
struct Panes {
    Channel ch;  // outlives the panes, which flush into it as they lose the focus
    QWidget window;
    PaneEdit* rx = new PaneEdit(PaneEdit::Kind::Receive, &ch, &window);
    PaneEdit* tx = new PaneEdit(PaneEdit::Kind::Transmit, &ch, &window);
    QWidget* elsewhere = new QPlainTextEdit(&window);
    QtViewedPane rx_pane{rx};
    QtViewedPane tx_pane{tx};
    Panes() {
        auto* l = new QVBoxLayout(&window);
        l->addWidget(rx);
        l->addWidget(tx);
        l->addWidget(elsewhere);
        elsewhere->setMaximumHeight(20);
        window.resize(360, 260);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        elsewhere->setFocus();
        ch.Pending = std::make_unique<uint32_t[]>(kPendingCapacity);
        ch.RxWindow = &rx_pane;
        ch.TxWindow = &tx_pane;
        ch.Layout = 2;
    }
    ~Panes() {  // the window goes last; its panes must not reach the core's text then
        rx->DetachChannel();
        tx->DetachChannel();
    }
    void Show(const std::u16string& text, int fromTx) {
        for (char16_t c : text) ChannelShowChar(&ch, c, fromTx);
    }
    // Sends n characters as the modem takes them, echoing each.
    void Send(int n) {
        for (int i = 0; i < n; ++i) {
            const int c = ChannelNextTxChar(&ch);
            if (c >= 0) ChannelShowChar(&ch, c, 1);
        }
    }
};

}  // namespace mt::ui::test
