// What the enhanced receivers' tests share: a channel of the whole modem set with
// the chosen receiver (squelch 50, AFC on), built the way a station builds it when
// the mode is set; our own transmitter's over with band noise around it; and the
// copy of it.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fnmatch.h>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/channel.h"
#include "headless/headless_station.h"
#include "modems/registry.h"
#include "support/rx_multi_tools.h"
#include "testkit/bare_channel.h"
#include "testkit/rx_situations.h"
#include "testkit/signal_tools.h"

namespace mt::test {

struct Station {
    int mode;
    ModemConstructor ctor;
    int submode = 0;
};

struct ReceiverChannel : BareChannel {
    ReceiverChannel(const Station& st, ReceiverKind kind, int freq) : BareChannel(st.mode, st.ctor, st.submode) {
        ch.LoneModems = &AllModems();
        ch.Receiver = kind;
        ch.RxFreq = ch.TxFreq = freq;
        ch.SquelchOn = 1;
        ch.SquelchLevel = 50;
        ch.Afc = 1;
        ChannelSetMode(&ch);
    }
};

// The over of `text` at tx_freq (1/16 Hz), with `pad` seconds of band noise before
// and after it; snr_db over the keyed part, in 2500 Hz.
inline std::vector<int16_t> NoisyOver(const Station& st, const std::string& text, int tx_freq, double snr_db,
                                      uint32_t seed, double pad) {
    BareChannel tx(st.mode, st.ctor, st.submode);
    tx.ch.TxFreq = tx_freq;
    const std::vector<int16_t>& keyed = tx.Transmit(std::u16string(text.begin(), text.end()));
    const size_t lead = size_t(pad * 8000);
    std::vector<int16_t> s(lead, 0);
    s.insert(s.end(), keyed.begin(), keyed.end());
    s.resize(s.size() + lead, 0);
    AddNoise(s, snr_db, seed, lead, lead + keyed.size());
    return s;
}

// What the receiver prints of s, and where its AFC left the channel.
inline std::u16string CopyOf(const Station& st, ReceiverKind kind, int rx_freq, const std::vector<int16_t>& s,
                             int* final_freq = nullptr) {
    ReceiverChannel rx(st, kind, rx_freq);
    rx.Receive(s);
    if (final_freq) *final_freq = rx.ch.RxFreq;
    return rx.RxText();
}

// The receive tests run on both receivers: a test suite takes the receiver as its
// value parameter, and a mode without an enhanced receiver skips that half.
inline const char* NameOf(ReceiverKind kind) { return kind == ReceiverKind::Enhanced ? "Enhanced" : "Standard"; }
inline auto BothReceivers() { return ::testing::Values(ReceiverKind::Standard, ReceiverKind::Enhanced); }
inline std::string ReceiverName(const ::testing::TestParamInfo<ReceiverKind>& info) { return NameOf(info.param); }

// Under the sanitizers the enhanced receivers run many times slower than the
// standard ones: there the slowest tests run their enhanced half on fewer cases.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
inline bool FewerCases(ReceiverKind kind) { return kSanitized && kind == ReceiverKind::Enhanced; }

// Whether the receiver exists for the mode and submode: the standard one always does.
inline bool HasReceiver(ReceiverKind kind, int mode, int submode) {
    if (kind == ReceiverKind::Standard) return true;
    Channel ch;
    ch.LoneModems = &AllModems();
    ch.Mode = mode;
    ch.Submode = submode;
    return ChannelHasEnhancedReceiver(&ch);
}

// test::Hear with the chosen receiver: the standard one is test::Hear itself; the
// enhanced one is installed on the same bare channel as the Modem menu installs it.
inline std::u16string HearOn(ReceiverKind kind, const ModemKind& k, const std::vector<int16_t>& samples,
                             const RxSettings& s, int* end_freq = nullptr) {
    if (kind == ReceiverKind::Standard) return Hear(k, samples, s, end_freq);
    BareChannel rx(k.mode, k.ctor, k.submode);
    rx.ch.LoneModems = &AllModems();
    rx.ch.RxFreq = rx.ch.TxFreq = s.freq;
    rx.ch.SquelchOn = s.squelch;
    rx.ch.SquelchLevel = s.level;
    rx.ch.Afc = s.afc;
    rx.ch.Receiver = kind;
    ChannelSetMode(&rx.ch);
    EXPECT_TRUE(rx.ch.enhanced) << k.name << ": no enhanced receiver built";
    rx.Receive(samples);
    if (end_freq) *end_freq = rx.ch.RxFreq;
    return rx.RxText();
}

// test::ReceiveWith (a whole station) with the chosen receiver, selected as the
// Modem menu selects it.
inline std::u16string ReceiveWithOn(ReceiverKind kind, const RxSetup& s, const std::vector<int16_t>& samples,
                                    int* final_freq = nullptr) {
    if (kind == ReceiverKind::Standard) return ReceiveWith(s, samples, final_freq);
    HeadlessStation rx;
    Channel* ch = rx.Active();
    rx.SetMode(ch, s.mode, s.submode);
    ChannelSelectReceiver(ch, kind);
    EXPECT_TRUE(ch->enhanced) << s.mode << "/" << s.submode << ": no enhanced receiver built";
    ch->RxFreq = ch->TxFreq = s.freq;
    ch->SquelchOn = s.squelch >= 0 ? 1 : 0;
    if (s.squelch >= 0) ch->SquelchLevel = s.squelch;
    ch->Afc = s.afc;
    if (s.reverse) ch->Reverse = 1;
    rx.Receive(samples, {}, s.flush);
    if (final_freq) *final_freq = rx.Active()->RxFreq;
    return rx.ReceivedText(0);
}

// Cases where an enhanced receiver fails a check the standard one passes, each a
// pattern of case names ("Enhanced <mode>, <situation>", * for any text) with its
// reason: the lead decides on them. A listed case still runs and its failure is
// printed, not counted; an entry whose cases ran in a test and none failed fails
// that test, so that the list says what is true. (A list may serve several tests.)
struct KnownFailure {
    const char* cases;
    const char* reason;
};

class KnownFailures {
  public:
    // The list holds for the enhanced receiver; the standard one has none.
    KnownFailures(ReceiverKind kind, std::initializer_list<KnownFailure> list) {
        if (kind == ReceiverKind::Enhanced) list_.assign(list.begin(), list.end());
        seen_.assign(list_.size(), false);
        failed_.assign(list_.size(), false);
    }
    KnownFailures(const KnownFailures&) = delete;
    KnownFailures& operator=(const KnownFailures&) = delete;
    ~KnownFailures() {
        for (size_t i = 0; i < list_.size(); ++i)
            if (seen_[i] && !failed_[i])
                ADD_FAILURE() << "\"" << list_[i].cases << "\" passes now: take it off the known failures";
    }

    // The check `ok` of the case `name`; `printed` says what the receiver did (line
    // breaks and other control characters escaped: one line of the log a case).
    void Check(const std::string& name, bool ok, const std::string& printed) {
        std::string what;
        for (char c : printed) {
            if (c == '\r')
                what += "\\r";
            else if (c == '\n')
                what += "\\n";
            else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                what += std::string("\\x") + "0123456789abcdef"[(c >> 4) & 15] + "0123456789abcdef"[c & 15];
            else
                what += c;
        }
        for (size_t i = 0; i < list_.size(); ++i) {
            if (fnmatch(list_[i].cases, name.c_str(), 0) != 0) continue;
            seen_[i] = true;
            if (!ok) {
                failed_[i] = true;
                std::printf("KNOWN FAILURE %s (%s): %s\n", name.c_str(), list_[i].reason, what.c_str());
            }
            return;
        }
        EXPECT_TRUE(ok) << name << ": " << what;
    }

  private:
    std::vector<KnownFailure> list_;
    std::vector<bool> seen_, failed_;
};

}  // namespace mt::test
