// The OLIVIA family modem of a channel: the receiver, the encoder and the RTTYM
// shift states between them.
#pragma once
#include <cstdint>
#include <memory>

#include "modems/modem.h"
#include "modems/olivia/olivia_params.h"
#include "modems/olivia/olivia_rx.h"
#include "modems/olivia/olivia_tx.h"

namespace mt {

class OliviaModem final : public Modem {
  public:
    OliviaModem(const ModemLink& link, const OliviaParams& params);

    void ReceiveBlock(const int16_t* samples, int count) override;
    void ResetReceiver() override;
    void StartTransmit() override;
    int TransmitStep() override;
    // The receiver follows the channel's frequency, reverse and squelch settings.
    void ConfigureReceiver();

    // The channel's settings, the receive sink and the transmit text.
    ModemLink link;
    OliviaParams p{};
    std::unique_ptr<OliviaEncoder> tx;
    std::unique_ptr<OliviaReceiver> rx;
    int tx_shift = kShiftLetters;  // RTTYM shift of the codes being queued
    int rx_shift = kShiftLetters;  // RTTYM shift for decoding and for the echo

  private:
    OliviaTxContext TxContext();
};

}  // namespace mt
