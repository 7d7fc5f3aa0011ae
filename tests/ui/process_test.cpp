// The station program as an operator starts it: one instance per user and
// settings folder, the wake-up request, the settings written at a close, and the
// one-line errors for a missing display, an unknown sound card and an unreadable
// recording.
#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "platform/backends/ini_settings.h"
#include "ui/single_instance.h"

namespace {

const QString kStation = MT_BINARY_DIR "/src/apps/station/marrowtone";

// Waits until the instance of this settings folder answers (it raises its window).
bool WaitRunning(const QString& folder, int timeout_ms = 30000) {
    mt::ui::SingleInstance probe(folder);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeout_ms) {
        if (probe.SendToRunning(mt::ui::kRaiseRequest, 300)) return true;
        QTest::qWait(100);
    }
    return false;
}

void Terminate(QProcess& p) {
    if (p.state() == QProcess::NotRunning) return;
    ::kill(pid_t(p.processId()), SIGTERM);
    if (!p.waitForFinished(20000)) p.kill();
}

QString Run(const QStringList& args, int* code,
            const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(kStation, args);
    if (!p.waitForFinished(30000)) {
        p.kill();
        *code = -1;
        return "did not end";
    }
    *code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardError());
}

}  // namespace

class ProcessTest : public QObject {
    Q_OBJECT
    QTemporaryDir data_;

  private slots:
    // Every station started here keeps its logs and exports in a folder of the test's own.
    void initTestCase() { qputenv("MARROWTONE_DATA", data_.path().toUtf8()); }
    void oneInstanceAndTheWakeupRequest() {
        QTemporaryDir dir;
        QProcess first;
        first.start(kStation, {"--band", "--config", dir.path()});
        QVERIFY(WaitRunning(dir.path()));
        int code = 0;
        Run({"--band", "--config", dir.path()}, &code);
        QCOMPARE(code, 0);  // the second start only raised the first
        QCOMPARE(first.state(), QProcess::Running);
        // The wake-up request comes from a resume hook, which has no display.
        QProcessEnvironment hook = QProcessEnvironment::systemEnvironment();
        for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) hook.remove(v);
        Run({"AppRunAfterWakeup", "--config", dir.path()}, &code, hook);
        QCOMPARE(code, 0);
        QString said;
        QTRY_VERIFY_WITH_TIMEOUT((said += QString::fromUtf8(first.readAllStandardError())).contains("woken up"), 10000);
        // A crashed instance leaves its socket behind: the next start takes it over.
        first.kill();
        first.waitForFinished();
        QString out = Run({"AppRunAfterWakeup", "--config", dir.path()}, &code, hook);
        QCOMPARE(code, 0);  // nothing runs: nothing to wake, and no station is started
        QVERIFY(!WaitRunning(dir.path(), 500));
        QProcess second;
        second.start(kStation, {"--band", "--config", dir.path()});
        QVERIFY(WaitRunning(dir.path()));
        Terminate(second);
        QCOMPARE(second.exitCode(), 0);
    }

    void aCloseWritesTheSettingsAndAHostileFileGivesDefaults() {
        QTemporaryDir dir;
        const QString ini = dir.path() + "/marrowtone.ini";
        QByteArray hostile("[SndModem]\nVolumeTX=dword:999999999999999999\nPrefetchBufs=string:\x01\x02\n"
                           "[[[\n\xff\xfe\x00garbage\n=\nSampleRate=dword:-5\n[Station]\nUiScale=dword:100000\n",
                           110);
        hostile += QByteArray(100000, 'x');
        for (const QString& name : {ini, dir.path() + "/installation.ini"}) {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(hostile);
        }
        QProcess p;
        p.start(kStation, {"--band", "--config", dir.path()});
        QVERIFY(WaitRunning(dir.path()));
        {
            // Mostly not settings lines: kept aside under a dated name, untouched, and
            // nothing is written in its place while the station runs.
            const QStringList kept = QDir(dir.path()).entryList({"marrowtone.ini.unreadable-*"});
            QCOMPARE(kept.size(), 1);
            QFile f(dir.path() + "/" + kept[0]);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), hostile);
            QVERIFY(!QFile::exists(ini));
            // The installation record the same: kept aside, then written anew.
            const QStringList kept_install = QDir(dir.path()).entryList({"installation.ini.unreadable-*"});
            QCOMPARE(kept_install.size(), 1);
            QFile g(dir.path() + "/" + kept_install[0]);
            QVERIFY(g.open(QIODevice::ReadOnly));
            QCOMPARE(g.readAll(), hostile);
        }
        Terminate(p);
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        mt::IniSettingsStore back(ini.toStdString());
        QVERIFY(back.Load());
        QVERIFY(back.Problems().empty());
        // The offscreen screen (800 x 600) holds the layout at 100 %.
        QCOMPARE(back.GetDword("Station", "UiScale").value_or(0), 100u);
        QVERIFY(back.GetDword("SndModem", "PrefetchBufs").has_value());
        QVERIFY(back.GetDword("TrxCtrl", "TxDelay").has_value());
        mt::IniSettingsStore install((dir.path() + "/installation.ini").toStdString());
        QVERIFY(install.Load());
        QCOMPARE(QString::fromStdString(install.GetString("Marrowtone", "ProgramName").value_or("")),
                 QString("marrowtone"));
    }

    void clearErrorsForBadStarts() {
        QTemporaryDir dir;
        int code = 0;
        QProcessEnvironment bare = QProcessEnvironment::systemEnvironment();
        for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) bare.remove(v);
        QString err = Run({"--band", "--config", dir.path()}, &code, bare);
        QCOMPARE(code, 1);
        QCOMPARE(err.count('\n'), 1);
        QVERIFY2(err.contains("no display"), qPrintable(err));

        // Probing the sound cards loads ALSA's plugins, which leak what they allocate
        // before they are unloaded: not ours to find in a sanitizer build.
        QProcessEnvironment probe = QProcessEnvironment::systemEnvironment();
        probe.insert("ASAN_OPTIONS", "detect_leaks=0");
        err = Run({"--device", "no-such-card-anywhere", "--config", dir.path()}, &code, probe);
        QCOMPARE(code, 2);
        QVERIFY2(err.contains("no sound device named \"no-such-card-anywhere\"") && err.contains("input devices:"),
                 qPrintable(err));

        err = Run({"--speed", "fast"}, &code);
        QCOMPARE(code, 2);
        QVERIFY2(err.contains("--speed"), qPrintable(err));

        // A recording that cannot be read is named, and the station runs on.
        QProcess p;
        p.start(kStation, {"--input", dir.path() + "/missing.flac", "--config", dir.path()});
        QVERIFY(WaitRunning(dir.path()));
        QString said;
        QTRY_VERIFY_WITH_TIMEOUT((said += QString::fromUtf8(p.readAllStandardError())).contains("missing.flac"), 10000);
        QCOMPARE(p.state(), QProcess::Running);
        Terminate(p);
        QCOMPARE(p.exitCode(), 0);
    }
};

QTEST_MAIN(ProcessTest)
#include "process_test.moc"
