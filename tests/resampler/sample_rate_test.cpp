// Device-rate settings: which converters exist, the stored set, the ppm edits and
// the dialog's copy for Cancel.
#include <gtest/gtest.h>

#include <new>

#include "audio/resampler/resampler.h"
#include "resampler/memory_settings.h"

namespace mt::test {

// While set, the non-throwing allocations of this program fail: the way to reach
// the paths that handle a full memory.
bool g_fail_nothrow_new = false;

}  // namespace mt::test

// Replaces the program-wide non-throwing form only, so plain new keeps working while the flag is
// set. Forwarding to the throwing form keeps both on one allocator, and the catch turns its
// exception into the null that callers of this form test for.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (mt::test::g_fail_nothrow_new) return nullptr;
    try {
        return ::operator new(n);
    } catch (...) { return nullptr; }
}

namespace mt::test {
namespace {

// Releases the converters when the scope ends, including when a failed ASSERT returns from the
// test early.
struct Settings {
    SampleRateSettings s;
    ~Settings() { SampleRateRelease(&s); }
};

// Negative corrections wrap modulo 2^32 on the way in: -34 is stored as 4294967262, and loading
// has to turn it back into -34.
void Store(MapSettings& m, int rate, int rx8, int tx8, int rx11, int tx11) {
    m.SetDword("SampleRate", "SampleRate", static_cast<uint32_t>(rate));
    m.SetDword("SampleRate", "PPM8000RX", static_cast<uint32_t>(rx8));
    m.SetDword("SampleRate", "PPM8000TX", static_cast<uint32_t>(tx8));
    m.SetDword("SampleRate", "PPM11025RX", static_cast<uint32_t>(rx11));
    m.SetDword("SampleRate", "PPM11025TX", static_cast<uint32_t>(tx11));
}

// 0 stands for "no converter".
double FactorOf(const Resampler* r) { return r ? ResamplerFactor(r) : 0.0; }

TEST(SampleRateBuild, ConvertersExistWhereTheRateOrACorrectionNeedsThem) {
    // The last three numbers are the expected factors. A receive correction of r ppm scales by 1 -
    // r/1e6 and a transmit correction of t ppm by 1 + t/1e6, so 100 gives 0.9999 and -50 gives
    // 0.99995. RSID reception follows the receive correction. Only the pair belonging to the
    // current rate counts: the 7s in the second row have no effect at 8000.
    struct Case {
        int rate, rx8, tx8, rx11, tx11;
        double rx, rsid, tx;
    } cases[] = {
        // Defaults: only the RSID path converts, 8000 -> 11025.
        {8000, 0, 0, 0, 0, 0, 1.378125, 0},
        {8000, 100, -50, 7, 7, 0.9999, 0.9999 * 1.378125, 0.99995},
        // 11025 without corrections: RSID takes the raw samples, receive and transmit convert.
        {11025, 0, 0, 0, 0, 8000.0 / 11025, 0, 1.378125},
        {11025, 5, 5, -200, 300, 1.0002 * 8000 / 11025, 1.0002, 1.0003 * 1.378125},
        // A rate the device cannot run: nothing converts.
        {9600, 10, 10, 10, 10, 0, 0, 0},
    };
    for (auto& c : cases) {
        Settings t;
        t.s.SampleRate = c.rate;
        t.s.PPM8000RX = c.rx8, t.s.PPM8000TX = c.tx8, t.s.PPM11025RX = c.rx11, t.s.PPM11025TX = c.tx11;
        SampleRateBuild(&t.s);
        EXPECT_NEAR(FactorOf(t.s.RxResampler), c.rx, 1e-12) << c.rate << " rx";
        EXPECT_NEAR(FactorOf(t.s.RsidResampler), c.rsid, 1e-12) << c.rate << " rsid";
        EXPECT_NEAR(FactorOf(t.s.TxResampler), c.tx, 1e-12) << c.rate << " tx";
        // Without corrections at 11025 there is no RSID converter, so the receive one is asked
        // instead. At 9600 both are null, and the size expected for a null converter is 0.
        EXPECT_EQ(ResamplerMaxBlock(t.s.RsidResampler ? t.s.RsidResampler : t.s.RxResampler),
                  c.rate == 9600 ? 0 : 4000);
    }
}

TEST(SampleRateLoad, AcceptsOnlyACompleteValidSet) {
    // Corrections are accepted up to 99999 either way. Each rejected row spoils one value only,
    // and the 100000 sits in the 11025 pair while the rate is 8000: a bad value for the rate not
    // in use still rejects the set.
    struct Case {
        const char* what;
        int rate, rx8, tx8, rx11, tx11;
        bool accepted;
    } cases[] = {
        {"valid", 11025, -99999, 99999, 12, -34, true},
        {"rate 9600", 9600, 0, 0, 0, 0, false},
        {"correction 100000", 8000, 0, 0, 100000, 0, false},
        {"correction -100000", 8000, -100000, 0, 0, 0, false},
    };
    for (auto& c : cases) {
        MapSettings m;
        Store(m, c.rate, c.rx8, c.tx8, c.rx11, c.tx11);
        Settings t;
        SampleRateInit(&t.s, 4000, &m);
        if (c.accepted) {
            EXPECT_EQ(t.s.SampleRate, c.rate) << c.what;
            EXPECT_EQ(t.s.PPM8000RX, c.rx8) << c.what;
            EXPECT_EQ(t.s.PPM8000TX, c.tx8) << c.what;
            EXPECT_EQ(t.s.PPM11025RX, c.rx11) << c.what;
            EXPECT_EQ(t.s.PPM11025TX, c.tx11) << c.what;
        } else {
            EXPECT_EQ(t.s.SampleRate, 8000) << c.what;
            // The OR is 0 only when all four corrections are 0, negative ones included.
            EXPECT_EQ(t.s.PPM8000RX | t.s.PPM8000TX | t.s.PPM11025RX | t.s.PPM11025TX, 0) << c.what;
        }
    }
    // One value missing, or stored as a string: the whole set falls back.
    MapSettings m;
    Store(m, 11025, 1, 2, 3, 4);
    // The integer has to go before the string is stored, or a valid value would still be found
    // under this key. The text "4" would be in range if strings were read.
    m.dwords.erase({"SampleRate", "PPM11025TX"});
    m.SetString("SampleRate", "PPM11025TX", "4");
    Settings t;
    SampleRateInit(&t.s, 4000, &m);
    EXPECT_EQ(t.s.SampleRate, 8000);
    // A valid 1 was stored here, so 0 shows that good values are dropped along with the bad one.
    EXPECT_EQ(t.s.PPM8000RX, 0);
}

TEST(SampleRateSave, WritesTheFiveValuesThatLoadBack) {
    MapSettings m;
    Settings a;
    a.s.SampleRate = 11025, a.s.PPM8000RX = -7, a.s.PPM8000TX = 8, a.s.PPM11025RX = -99999, a.s.PPM11025TX = 42;
    SampleRateSave(&a.s, &m);
    EXPECT_EQ(m.dwords.size(), 5u);
    const std::pair<std::string, std::string> key{"SampleRate", "PPM11025RX"};
    // -99999 is held as 4294867297.
    EXPECT_EQ(m.dwords[key], static_cast<uint32_t>(-99999));
    EXPECT_GE(m.saves, 1);
    Settings b;
    SampleRateInit(&b.s, 4000, &m);
    EXPECT_EQ(b.s.SampleRate, 11025);
    EXPECT_EQ(b.s.PPM8000RX, -7);
    EXPECT_EQ(b.s.PPM11025RX, -99999);
    EXPECT_EQ(b.s.PPM11025TX, 42);
    // At 11025 the RSID converter exists only because PPM11025RX is not 0.
    EXPECT_TRUE(b.s.RxResampler && b.s.TxResampler && b.s.RsidResampler);
}

TEST(SampleRateParsePpm, ReadsTheEditAndKeepsItLoadable) {
    const std::pair<const char*, int> cases[] = {
        {"0", 0},
        {"123", 123},
        {"-45", -45},
        {"  17", 17},
        {"+8", 8},
        {"12abc", 12},
        {"", 0},
        {"abc", 0},
        // 100000 would be used this run but make the stored set fail at the next start.
        {"100000", 99999},
        {"-100000", -99999},
        {"99999999999999999999", 99999},
    };
    // Leading blanks and a sign are read, parsing stops at the first other character, and text
    // without digits gives 0. Numbers too large for an int must end at the limit too, not wrap.
    for (auto [text, v] : cases) EXPECT_EQ(SampleRateParsePpm(text), v) << '"' << text << '"';
}

TEST(SampleRateDialog, NoConverterWhileOpenAndCancelRestoresTheSet) {
    Settings t;
    SampleRateInit(&t.s, 4000, nullptr);
    ASSERT_NE(t.s.RsidResampler, nullptr);
    // Cancel has to come first: it puts the defaults back, so the second pass starts from the same
    // set. After an accepted pass the rate would stay 11025 and the check for 8000 would fail.
    for (bool cancel : {true, false}) {
        Measurement* m = SampleRateDialogBegin(&t.s);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(t.s.RxResampler, nullptr);
        EXPECT_EQ(t.s.RsidResampler, nullptr);
        EXPECT_EQ(t.s.TxResampler, nullptr);
        // The rate is set before the correction because SampleRateRxPpm picks the field by the
        // current rate: at 11025 the 250 lands in PPM11025RX.
        t.s.SampleRate = 11025;
        *SampleRateRxPpm(&t.s) = 250;
        SampleRateDialogEnd(&t.s, cancel);
        EXPECT_EQ(t.s.Measure, nullptr);
        if (cancel) {
            EXPECT_EQ(t.s.SampleRate, 8000);
            EXPECT_EQ(t.s.PPM11025RX, 0);
            EXPECT_EQ(t.s.RxResampler, nullptr);
            EXPECT_NE(t.s.RsidResampler, nullptr);
        } else {
            EXPECT_EQ(t.s.SampleRate, 11025);
            EXPECT_EQ(t.s.PPM11025RX, 250);
            // 250 ppm gives 0.99975 * 8000 / 11025, about 0.72544.
            EXPECT_NEAR(FactorOf(t.s.RxResampler), (1 - 250e-6) * 8000 / 11025, 1e-12);
            EXPECT_NE(t.s.RsidResampler, nullptr);
        }
    }
}

// Without memory for the dialog's record the dialog does not open, and the
// converters the settings need are still there: 11025 keeps being converted.
TEST(SampleRateDialog, ADialogThatCannotOpenLeavesTheConvertersRunning) {
    Settings t;
    SampleRateInit(&t.s, 4000, nullptr);
    t.s.SampleRate = 11025;
    // The defaults create only the RSID converter, so the set is built again after the rate change
    // to get the receive and transmit converters this test watches.
    SampleRateBuild(&t.s);
    Resampler* rx = t.s.RxResampler;
    Resampler* tx = t.s.TxResampler;
    ASSERT_NE(rx, nullptr);
    ASSERT_NE(tx, nullptr);
    g_fail_nothrow_new = true;
    Measurement* m = SampleRateDialogBegin(&t.s);
    // Cleared right after the one call under test, before any check can leave the function, since
    // the flag is global and would make later tests fail.
    g_fail_nothrow_new = false;
    EXPECT_EQ(m, nullptr);
    EXPECT_EQ(t.s.Measure, nullptr);
    EXPECT_EQ(t.s.RxResampler, rx);
    EXPECT_EQ(t.s.TxResampler, tx);
}

}  // namespace
}  // namespace mt::test
