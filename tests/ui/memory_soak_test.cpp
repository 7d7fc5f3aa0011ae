// The station on the simulated band for an hour of audio, window included: its
// resident memory after 10 and after 60 minutes stays within 1.5 MB (about 0.5 MB
// is the one shown receive pane filling; the collapsed ones hold only the core's
// text, which takes its whole limit at once). (Release builds only: sanitizers
// keep freed memory in quarantine.)
#include <QTest>

#include "station_soak.h"

class MemorySoak : public QObject {
    Q_OBJECT
  private slots:
    void ResidentMemoryStaysFlatOverAnHour() {
        long at10 = 0, at60 = 0;
        mt::soak::RunStationOnBand(3600, 600, [&](const mt::soak::Sample& s) {
            if (s.audio_s >= 600 && at10 == 0) at10 = s.resident_kb;
            at60 = s.resident_kb;
        });
        QVERIFY(at10 > 0);
        qInfo("resident memory after 10 min: %.1f MB, after 60 min: %.1f MB", at10 / 1024.0, at60 / 1024.0);
        QVERIFY2(at60 - at10 <= 1536, qPrintable(QString("grew by %1 kB").arg(at60 - at10)));
    }
};

QTEST_MAIN(MemorySoak)
#include "memory_soak_test.moc"
