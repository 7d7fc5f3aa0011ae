// One station per settings folder, as real processes: two starts at once give one
// station; a socket planted in the shared /tmp, or one of another user in the
// runtime folder, neither stops a start nor is believed.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>

#include "ui/single_instance.h"

namespace {

const QString kStation = MT_BINARY_DIR "/src/apps/station/marrowtone";

void Terminate(QProcess& p) {
    if (p.state() == QProcess::NotRunning) return;
    ::kill(pid_t(p.processId()), SIGTERM);
    if (!p.waitForFinished(20000)) p.kill();
}

bool Answers(const QString& folder) {
    mt::ui::SingleInstance probe(folder);
    for (int i = 0; i < 300; ++i) {
        if (probe.SendToRunning(mt::ui::kRaiseRequest, 300)) return true;
        QTest::qWait(100);
    }
    return false;
}

// A process of another user (nobody) that holds the folder's lock and answers
// "ok" to everything on its socket. Returns its pid.
pid_t PlantForeignStation(const QString& key) {
    const QByteArray lock = mt::ui::StationInstance::LockPath(key).toLocal8Bit();
    const QByteArray sock = mt::ui::StationInstance::SocketPath(key).toLocal8Bit();
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t pid = fork();
    if (pid != 0) {
        close(ready[1]);
        char c = 0;
        if (read(ready[0], &c, 1) != 1) c = 0;
        close(ready[0]);
        return c == 1 ? pid : -1;
    }
    int lfd = open(lock.constData(), O_RDWR | O_CREAT, 0600);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, sock.constData(), sizeof addr.sun_path - 1);
    unlink(sock.constData());
    if (lfd < 0 || flock(lfd, LOCK_EX) != 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        setgid(65534) != 0 || setuid(65534) != 0 || listen(fd, 8) != 0)
        _exit(1);
    char c = 1;
    if (write(ready[1], &c, 1) != 1) _exit(1);
    for (;;) {
        int s = accept(fd, nullptr, nullptr);
        if (s < 0) continue;
        if (write(s, "ok\n", 3) != 3) {}
        close(s);
    }
}

}  // namespace

class InstanceTest : public QObject {
    Q_OBJECT
    QTemporaryDir data_, runtime_;

  private slots:
    void initTestCase() {
        qputenv("MARROWTONE_DATA", data_.path().toUtf8());
        // A runtime folder of the test's own, private as the session's is.
        QVERIFY(QFile::setPermissions(runtime_.path(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
    }

    void twoSimultaneousStartsGiveOneStation() {
        for (int round = 0; round < 3; ++round) {
            QTemporaryDir dir;
            QProcess a, b;
            a.start(kStation, {"--band", "--config", dir.path()});
            b.start(kStation, {"--band", "--config", dir.path()});
            QVERIFY(a.waitForStarted() && b.waitForStarted());
            QVERIFY(Answers(dir.path()));
            // One of them has handed over and ended with 0; the other runs.
            QElapsedTimer t;
            t.start();
            while (a.state() != QProcess::NotRunning && b.state() != QProcess::NotRunning && t.elapsed() < 15000)
                QTest::qWait(50);
            const bool a_ended = a.state() == QProcess::NotRunning;
            QProcess& ended = a_ended ? a : b;
            QProcess& running = a_ended ? b : a;
            QVERIFY2(ended.state() == QProcess::NotRunning, "both stations run");
            QCOMPARE(ended.exitCode(), 0);
            QTest::qWait(300);
            QCOMPARE(running.state(), QProcess::Running);
            Terminate(running);
        }
    }

    void aSocketPlantedInTheSharedTmpIsIgnored() {
        QTemporaryDir dir;
        // Where the socket used to live: the shared /tmp, under a name anyone can compute.
        const QByteArray hash =
            QCryptographicHash::hash(dir.path().toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
        QLocalServer planted;
        QLocalServer::removeServer(QString("marrowtone-%1-%2").arg(getuid()).arg(QString::fromLatin1(hash)));
        QVERIFY(planted.listen(QString("marrowtone-%1-%2").arg(getuid()).arg(QString::fromLatin1(hash))));
        connect(&planted, &QLocalServer::newConnection, &planted, [&] {
            while (QLocalSocket* s = planted.nextPendingConnection()) s->write("ok\n");
        });
        QProcess p;
        p.start(kStation, {"--band", "--config", dir.path()});
        QVERIFY(Answers(dir.path()));
        QCOMPARE(p.state(), QProcess::Running);
        Terminate(p);
    }

    void aForeignUsersSocketIsNotBelieved() {
        if (geteuid() != 0) QSKIP("needs root to act as another user");
        QTemporaryDir dir;
        // The other user's process must be able to reach its socket in our folder.
        const QString key = dir.path();
        QVERIFY(QFile::setPermissions(runtime_.path(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        const pid_t planter = PlantForeignStation(key);
        QVERIFY(planter > 0);
        QProcess p;
        p.start(kStation, {"--band", "--config", dir.path()});
        QVERIFY(p.waitForStarted());
        const bool ended = p.waitForFinished(3000);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        ::kill(planter, SIGKILL);
        waitpid(planter, nullptr, 0);
        QVERIFY2(!ended, qPrintable("the station ended: " + err));
        QVERIFY2(err.contains("not believed"), qPrintable(err));
        Terminate(p);
    }
};

QTEST_MAIN(InstanceTest)
#include "instance_test.moc"
