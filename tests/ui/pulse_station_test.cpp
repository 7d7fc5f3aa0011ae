// The station on a real sound server: a private PulseAudio server of the
// test's own (its own socket, state and home folders in a temporary folder,
// never the user's) with two null sinks, one the station records from and one
// it plays into, reached through PortAudio and ALSA's "pulse" device exactly
// as an operator's card is. An over played into the input reaches the receive
// pane; F1 sends the CQ macro into the output, where the recorded audio decodes
// to it; the over ends by itself, PTT drops, and the next over is received.
// Then the station program itself runs on the same server and says nothing on
// the terminal. Skipped, saying why, only where no server can be started.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "audio/fake_ports.h"
#include "platform/backends/portaudio_sound.h"
#include "trx/trx_ctrl.h"
#include "ui_fixture.h"

using namespace mt;
using namespace mt::ui;
using namespace mt::ui::test;

namespace {

const QString kStation = MT_BINARY_DIR "/src/apps/station/marrowtone";

// A PulseAudio server of the test's own, running while the object lives. The
// environment of this process points at it (the station's PortAudio reads it).
class PrivatePulse {
  public:
    bool Start(QString* why) {
        const QString exe = QStandardPaths::findExecutable("pulseaudio");
        if (exe.isEmpty()) return *why = "pulseaudio is not installed", false;
        const QString root = dir_.path();
        for (const char* sub : {"run", "state", "home", "xdg"}) QDir(root).mkpath(sub);
        socket_ = root + "/run/native";
        QFile script(root + "/server.pa");
        if (!script.open(QIODevice::WriteOnly)) return *why = "cannot write " + script.fileName(), false;
        script.write(QString("load-module module-native-protocol-unix socket=%1 auth-anonymous=1\n"
                             "load-module module-null-sink sink_name=mt_rx rate=8000 channels=1\n"
                             "load-module module-null-sink sink_name=mt_tx rate=8000 channels=1\n"
                             "set-default-source mt_rx.monitor\n"
                             "set-default-sink mt_tx\n")
                         .arg(socket_)
                         .toUtf8());
        script.close();
        for (auto [name, value] : {std::pair{"HOME", root + "/home"},
                                   {"XDG_RUNTIME_DIR", root + "/xdg"},
                                   {"PULSE_RUNTIME_PATH", root + "/run"},
                                   {"PULSE_STATE_PATH", root + "/state"},
                                   {"PULSE_SERVER", "unix:" + socket_}}) {
            qputenv(name, value.toUtf8());
            env_.insert(name, value);
        }
        env_.insert("PATH", qgetenv("PATH"));
        server_.setProcessEnvironment(env_);
        server_.setProcessChannelMode(QProcess::MergedChannels);
        // -n: none of the machine's default modules; running as root needs --system=false.
        server_.start(exe, {"-n", "--daemonize=no", "--exit-idle-time=-1", "--system=false", "--use-pid-file=false",
                            "--log-target=stderr", "-F", script.fileName()});
        if (!server_.waitForStarted(5000)) return *why = "pulseaudio did not start", false;
        QElapsedTimer t;
        t.start();
        while (!QFile::exists(socket_) && t.elapsed() < 10000) {
            if (server_.state() == QProcess::NotRunning) break;
            QTest::qWait(50);
        }
        if (!QFile::exists(socket_))
            return *why = "pulseaudio could not start here: " + QString::fromUtf8(server_.readAll()).right(400), false;
        return true;
    }
    ~PrivatePulse() {
        server_.terminate();
        if (!server_.waitForFinished(5000)) server_.kill();
        for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH", "PULSE_SERVER"})
            if (old_.contains(name))
                qputenv(name, old_[name]);
            else
                qunsetenv(name);
    }
    PrivatePulse() {
        for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH", "PULSE_SERVER"})
            if (qEnvironmentVariableIsSet(name)) old_[name] = qgetenv(name);
    }
    const QProcessEnvironment& Env() const { return env_; }
    QString Path(const QString& name) const { return dir_.path() + "/" + name; }

    // Plays 8000 samples/s mono into the station's input sink.
    void Play(QProcess& p, const std::vector<int16_t>& samples) {
        const QString file = Path(QString("over%1.raw").arg(++plays_));
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(reinterpret_cast<const char*>(samples.data()), qint64(samples.size() * 2));
        f.close();
        p.setProcessEnvironment(env_);
        p.setStandardInputFile(file);
        p.start("pacat", {"--playback", "--device=mt_rx", "--rate=8000", "--channels=1", "--format=s16le", "--raw"});
    }
    // Records the station's output sink into a file until stopped.
    void Record(QProcess& p, const QString& file) {
        p.setProcessEnvironment(env_);
        p.setStandardOutputFile(file);
        p.start("parec", {"--device=mt_tx.monitor", "--rate=8000", "--channels=1", "--format=s16le", "--raw"});
    }

  private:
    QTemporaryDir dir_;
    QProcess server_;
    QString socket_;
    QProcessEnvironment env_;
    QMap<QString, QByteArray> old_;
    int plays_ = 0;
};

std::vector<int16_t> Over(const std::u16string& text) {
    HeadlessStation tx;
    std::vector<int16_t> over;
    tx.Transmit(text, &over);
    return over;
}

std::vector<int16_t> ReadRaw(const QString& file) {
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    const QByteArray b = f.readAll();
    std::vector<int16_t> s(size_t(b.size() / 2));
    std::memcpy(s.data(), b.constData(), s.size() * 2);
    return s;
}

}  // namespace

class PulseStationTest : public QObject {
    Q_OBJECT
  private slots:
    void theStationWorksACardOnARealSoundServer() {
        PrivatePulse pulse;
        QString why;
        if (!pulse.Start(&why)) QSKIP(qPrintable("no private PulseAudio server: " + why));
        QTemporaryDir data;
        qputenv("MARROWTONE_DATA", data.path().toUtf8());
        PortAudioSoundDevice card("pulse", "pulse");
        QVERIFY2(card.HasInput() && card.HasOutput(), card.LastError().c_str());
        MemorySettingsStore settings;
        settings.SetDword("TrxCtrl", "Type", TrxPttCom);
        mt::test::FakePorts ports;
        UiStation s(&card, &settings, Parts::Assembly, &ports);

        const std::vector<int16_t> first = Over(u"CQ DE M0ABC K");
        QProcess play;
        pulse.Play(play, first);
        QVERIFY2(
            s.WaitFor([&] { return s.Rx(0)->toPlainText().contains("CQ DE M0ABC K"); }, int(first.size() / 8) + 10000),
            qPrintable(s.Rx(0)->toPlainText()));
        play.waitForFinished(5000);

        QProcess rec;
        const QString recorded = pulse.Path("sent.raw");
        pulse.Record(rec, recorded);
        QVERIFY(rec.waitForStarted(5000));
        QTest::qWait(300);
        s.Tx(0)->setFocus();
        QTest::keyClick(s.Tx(0), Qt::Key_F1);
        s.Settle();
        QVERIFY(s.Transmitting());
        QVERIFY(s.WaitFor([&] { return !s.Transmitting(); }, 60000));
        QCOMPARE(ports.log.back(), std::string("close"));  // PTT down
        QTest::qWait(500);
        rec.terminate();
        rec.waitForFinished(5000);
        HeadlessStation decoder;
        decoder.Receive(ReadRaw(recorded));
        const QString sent = QString::fromStdU16String(decoder.ReceivedText(0));
        QVERIFY2(sent.contains("cq cq cq de"), qPrintable(sent));

        const std::vector<int16_t> next = Over(u"NEXT OVER K");
        QProcess play_next;  // a player of its own: the first may still be draining on a busy machine
        pulse.Play(play_next, next);
        QVERIFY2(
            s.WaitFor([&] { return s.Rx(0)->toPlainText().contains("NEXT OVER K"); }, int(next.size() / 8) + 10000),
            qPrintable(s.Rx(0)->toPlainText() + " | input open: " +
                       QString::number(s.rt->snd()->InputDevice != nullptr) + " | " + s.window.Errors().join("; ") +
                       " | player: " + QString::fromUtf8(play_next.readAllStandardError())));
        play_next.waitForFinished(5000);
        QVERIFY2(s.window.Errors().isEmpty(), qPrintable(s.window.Errors().join("; ")));
        qunsetenv("MARROWTONE_DATA");
    }

    // The program on the same server: it opens the card, runs, and prints nothing
    // about sound systems that are not running; it lists the server's devices.
    void theProgramRunsOnTheServerQuietly() {
        PrivatePulse pulse;
        QString why;
        if (!pulse.Start(&why)) QSKIP(qPrintable("no private PulseAudio server: " + why));
        QProcessEnvironment env = pulse.Env();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("MARROWTONE_DATA", pulse.Path("data"));
        // Probing the sound cards loads ALSA's plugins, which leak what they allocate
        // before they are unloaded: not ours to find in a sanitizer build.
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(kStation, {"--device", "pulse", "--config", pulse.Path("config"), "--screenshot", pulse.Path("s.png"),
                           "--screenshot-after", "3"});
        QVERIFY(p.waitForFinished(30000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(QFile::exists(pulse.Path("s.png")));
        for (const char* noise : {"jack", "JACK", "Error", "ALSA lib"}) QVERIFY2(!err.contains(noise), qPrintable(err));
    }
};

QTEST_MAIN(PulseStationTest)
#include "pulse_station_test.moc"
