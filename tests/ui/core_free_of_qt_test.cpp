// The core never includes Qt: only the station's widgets and program may.
#include <QDirIterator>
#include <QRegularExpression>
#include <QTest>

class CoreFreeOfQtTest : public QObject {
    Q_OBJECT
  private slots:
    void noQtHeaderOutsideTheStation() {
        const QString src = MT_SOURCE_DIR "/src";
        // An include of a Q... or Qt... header, in angle brackets or quotes.
        const QRegularExpression qt_include(QStringLiteral("^\\s*\\x23\\s*include\\s*[<\"](Q[A-Za-z]|Qt)"));
        QStringList offenders;
        int files = 0;
        QDirIterator it(src, {"*.h", "*.cpp", "*.inc"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString rel = path.mid(src.size() + 1);
            if (rel.startsWith("ui/") || rel.startsWith("apps/station/")) continue;
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            ++files;
            int line = 0;
            while (!f.atEnd()) {
                ++line;
                if (qt_include.match(QString::fromUtf8(f.readLine())).hasMatch())
                    offenders << QString("%1:%2").arg(rel).arg(line);
            }
        }
        QVERIFY(files > 50);
        QVERIFY2(offenders.isEmpty(), qPrintable(offenders.join(", ")));
    }
};

QTEST_MAIN(CoreFreeOfQtTest)
#include "core_free_of_qt_test.moc"
