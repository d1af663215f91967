#include "platform/system/Programs.h"
#include "platform/system/SingleInstance.h"

#include <QtTest>

#include <csignal>
#include <cstdio>
#include <unistd.h>

// The test program doubles as the other copy of the program: started with
// "--hold" it takes the lock, says whether it got it and keeps it until its
// input closes; with "--hold-and-start" it also starts a lingering program
// and ends at once.
namespace {

int HoldLock(bool startLingeringProgram)
{
    sys::SingleInstance instance(QStringLiteral("Tolvanera"));
    std::printf("%s\n", instance.alreadyRunning() ? "refused" : "held");
    std::fflush(stdout);
    if (startLingeringProgram)
        return sys::StartProgram(QStringLiteral("sleep"), {QStringLiteral("5")}, true) ? 0 : 1;
    char line[16];
    while (std::fgets(line, sizeof line, stdin)) {
    }
    return 0;
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void secondInstanceRefused();
    void freedWhenTheHolderEnds();
    void staleLockOfACrashedRunTakenOver_data();
    void staleLockOfACrashedRunTakenOver();
    void startedProgramsDoNotKeepTheLock();
    void lockFolder();
    void cleanup();

private:
    // Starts another copy holding the lock and returns what it said.
    QString startHolder(QProcess &holder, const QString &mode = QStringLiteral("--hold"));

    QTemporaryDir m_runtime;
    QTemporaryDir m_temp;
};

void TestSingleInstance::initTestCase()
{
    QVERIFY(m_runtime.isValid());
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    // The children inherit it, so the test never meets a real running copy.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    // The fallback lock folder lies in the temporary folder: one of the
    // test's own, so a suite run elsewhere on the machine at the same time
    // never holds the lock this test takes over.
    QVERIFY(m_temp.isValid());
    qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
}

QString TestSingleInstance::startHolder(QProcess &holder, const QString &mode)
{
    holder.start(QCoreApplication::applicationFilePath(), {mode});
    if (!holder.waitForStarted() || !holder.waitForReadyRead())
        return QStringLiteral("no answer");
    return QString::fromLatin1(holder.readLine()).trimmed();
}

void TestSingleInstance::secondInstanceRefused()
{
    QProcess first;
    QCOMPARE(startHolder(first), QStringLiteral("held"));

    sys::SingleInstance here(QStringLiteral("Tolvanera"));
    QVERIFY(here.alreadyRunning());
    QProcess second;
    QCOMPARE(startHolder(second), QStringLiteral("refused"));
    second.closeWriteChannel();
    QVERIFY(second.waitForFinished());

    sys::SingleInstance otherProgram(QStringLiteral("Esportazioni"));
    QVERIFY(!otherProgram.alreadyRunning());

    first.closeWriteChannel();
    QVERIFY(first.waitForFinished());
}

void TestSingleInstance::freedWhenTheHolderEnds()
{
    {
        sys::SingleInstance earlier(QStringLiteral("Tolvanera"));
        QVERIFY(!earlier.alreadyRunning());
    }
    QProcess holder;
    QCOMPARE(startHolder(holder), QStringLiteral("held"));
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished());

    sys::SingleInstance next(QStringLiteral("Tolvanera"));
    QVERIFY(!next.alreadyRunning());
}

void TestSingleInstance::staleLockOfACrashedRunTakenOver_data()
{
    QTest::addColumn<bool>("runtimeFolder");
    QTest::newRow("runtime folder") << true;
    QTest::newRow("no runtime folder") << false;
}

void TestSingleInstance::staleLockOfACrashedRunTakenOver()
{
    QFETCH(bool, runtimeFolder);
    if (!runtimeFolder)
        qputenv("XDG_RUNTIME_DIR", "/nonexistent/runtime");
    QProcess holder;
    QCOMPARE(startHolder(holder), QStringLiteral("held"));
    ::kill(pid_t(holder.processId()), SIGKILL);
    QVERIFY(holder.waitForFinished());
    QCOMPARE(holder.exitStatus(), QProcess::CrashExit);
    QVERIFY(QFile::exists(sys::SingleInstance::lockFilePath(QStringLiteral("Tolvanera"))));

    sys::SingleInstance next(QStringLiteral("Tolvanera"));
    QVERIFY(!next.alreadyRunning());
    QProcess later;
    QCOMPARE(startHolder(later), QStringLiteral("refused"));
}

void TestSingleInstance::startedProgramsDoNotKeepTheLock()
{
    QProcess holder;
    QCOMPARE(startHolder(holder, QStringLiteral("--hold-and-start")), QStringLiteral("held"));
    QVERIFY(holder.waitForFinished());
    QCOMPARE(holder.exitCode(), 0);

    // The program it started is still running; the lock must not be.
    sys::SingleInstance next(QStringLiteral("Tolvanera"));
    QVERIFY(!next.alreadyRunning());
}

void TestSingleInstance::lockFolder()
{
    const QString inRuntime = sys::SingleInstance::lockFilePath(QStringLiteral("Tolvanera"));
    QCOMPARE(inRuntime, QDir(m_runtime.path()).filePath(QStringLiteral("Tolvanera.lock")));

    // One lock for each display: a program on another display is another desk.
    qputenv("DISPLAY", "localhost:10.0");
    QCOMPARE(QFileInfo(sys::SingleInstance::lockFilePath(QStringLiteral("Tolvanera"))).fileName(),
             QStringLiteral("Tolvanera-localhost_10.0.lock"));
    qunsetenv("DISPLAY");

    // Without a runtime folder: a folder of the user's own, closed to the
    // others, in the temporary folder.
    qputenv("XDG_RUNTIME_DIR", "/nonexistent/runtime");
    const QString fallback = sys::SingleInstance::lockFilePath(QStringLiteral("Tolvanera"));
    const QFileInfo folder(QFileInfo(fallback).absolutePath());
    QCOMPARE(folder.absoluteFilePath(), QDir(QDir::tempPath()).filePath(QStringLiteral("tolvanera-%1").arg(getuid())));
    QCOMPARE(folder.ownerId(), getuid());
    QCOMPARE(int(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther)), 0);
    QCOMPARE(QFileInfo(fallback).fileName(), QStringLiteral("Tolvanera.lock"));
}

void TestSingleInstance::cleanup()
{
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
}

int main(int argc, char **argv)
{
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "--hold" || mode == "--hold-and-start")
        return HoldLock(mode == "--hold-and-start");
    QCoreApplication app(argc, argv);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"
