/*
 * Checks that sys::StartProgram passes arguments untouched, gives a hidden program an empty input
 * and returns false for what can't be run. writeScript puts a script in the temporary folder, the
 * test starts it, and readWhenWritten waits for the file the script leaves beside itself. The
 * scripts derive that file's name from their own path, so a test finds it by adding \".out\" to
 * the program's path.
 */
#include "platform/system/Programs.h"

#include <QtTest>

// Each stand-in program is a small shell script that writes what it got
// into a file beside it, so the test sees that it really ran and with what.
class TestPrograms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void argumentsArriveUnchanged();
    void hiddenProgramGetsNoInput();
    void unstartableProgramsReportFailure_data();
    void unstartableProgramsReportFailure();

private:
    QString writeScript(const QString &path, const QByteArray &body);
    QString readWhenWritten(const QString &path);

    QTemporaryDir m_folder;
};

void TestPrograms::initTestCase()
{
    QVERIFY(m_folder.isValid());
}

// Returns the path it was given, or an empty string if the file can't be opened for writing. The
// first line names the shell, so the body needs only the commands.
QString TestPrograms::writeScript(const QString &path, const QByteArray &body)
{
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return {};
    script.write("#!/bin/sh\n" + body + "\n");
    script.setPermissions(script.permissions() | QFile::ExeOwner);
    return path;
}

QString TestPrograms::readWhenWritten(const QString &path)
{
    // The script writes to a temporary name and renames it: once the file
    // is there, it is whole.
    QFile file(path);
    // The program runs on its own after StartProgram returns, hence the wait of up to ten seconds.
    if (!QTest::qWaitFor([&] { return file.exists(); }, 10000) || !file.open(QIODevice::ReadOnly))
        return QStringLiteral("(not written)");
    return QString::fromUtf8(file.readAll());
}

void TestPrograms::argumentsArriveUnchanged()
{
    // The blanks in the folder name test the program's path as well as its arguments.
    const QString folder = m_folder.filePath(QStringLiteral("cartella con spazi"));
    QVERIFY(QDir().mkpath(folder));
    // Each argument is printed in brackets on its own line, so a split or joined argument would
    // change the output: \"due parole\" must give one [due parole], not two pairs.
    const QString program = writeScript(folder + QStringLiteral("/MetLabel"),
                                        "printf '[%s]\\n' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.out\"");
    // Blanks, a semicolon, a dollar sign, backquotes and both kinds of quote would all be changed
    // or acted on if a shell read them on the way.
    const QStringList arguments{QStringLiteral("/opt/programma/label_Tolvanera.mld"),
                                QStringLiteral("due parole"), QStringLiteral("a;rm -f x"),
                                QStringLiteral("$HOME `id` \"'")};
    QVERIFY(sys::StartProgram(program, arguments));
    QCOMPARE(readWhenWritten(program + QStringLiteral(".out")),
             QStringLiteral("[/opt/programma/label_Tolvanera.mld]\n[due parole]\n[a;rm -f x]\n[$HOME `id` \"']\n"));
}

void TestPrograms::hiddenProgramGetsNoInput()
{
    // Reading its input must end at once instead of waiting on ours.
    const QString program = writeScript(m_folder.filePath(QStringLiteral("nascosto")),
                                        "n=$(wc -c) && echo \"$n\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.out\"");
    // The true asks for a hidden program. wc counts until its input ends, so with an input left
    // open it would never write its file and the wait would run out.
    QVERIFY(sys::StartProgram(program, {}, true));
    // Trimmed because echo adds a newline and some versions of wc pad the number with blanks.
    QCOMPARE(readWhenWritten(program + QStringLiteral(".out")).trimmed(), QStringLiteral("0"));
}

void TestPrograms::unstartableProgramsReportFailure_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("missing file") << m_folder.filePath(QStringLiteral("Esportazioni"));
    QTest::newRow("not executable") << m_folder.filePath(QStringLiteral("documento.txt"));
    // A folder usually carries the execute bit too, so looking at that bit alone would not be
    // enough to refuse it.
    QTest::newRow("a folder") << m_folder.path();
    QTest::newRow("no name") << QString();
}

void TestPrograms::unstartableProgramsReportFailure()
{
    QFETCH(QString, program);
    // Creates the file for the \"not executable\" row. It is opened and closed without setting an
    // execute bit, so that row fails for its mode and not because the file is missing.
    QFile plain(m_folder.filePath(QStringLiteral("documento.txt")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QVERIFY(!sys::StartProgram(program, {}));
}

QTEST_GUILESS_MAIN(TestPrograms)
#include "tst_programs.moc"
