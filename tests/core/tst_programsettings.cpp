/*
 * Tests the helpers that find the program folder and read the small settings files in it:
 * percorso.txt with the path of the database, and Tolvanera.ini with the account and the video
 * site. A test writes the bytes of a file into a temporary folder of its own, calls the helper
 * with that folder and compares the answer. A missing path or site gives an empty string, while a
 * missing account raises HelperError. The check of the installed settings differs: it reads the
 * folder named by the environment variable PROGRAM_FOLDER.
 */
#include "core/helpers/HelperError.h"
#include "core/helpers/ProgramSettings.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

class TestProgramSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void readDatabasePath_data();
    void readDatabasePath();
    void missingDatabasePathFile();
    void writtenPathIsOneLineReadBackUnchanged();
    void accountMissing_data();
    void accountMissing();
    void accountPresent();
    void installedSettingsAreOwnerOnly();
    void videoSite();
    void programFolderFromEnvironment();

private:
    // Replaces a file of the same name completely, so a test can call it twice to try two
    // contents.
    void writeFile(const QString &name, const QByteArray &bytes);

    std::unique_ptr<QTemporaryDir> m_dir;
    // Ends in a slash, as the helpers are given it; file names are appended to it directly.
    QString m_folder;
};

void TestProgramSettings::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
}

// Every test gets a program folder of its own.
void TestProgramSettings::init()
{
    // Assigning the new folder destroys the previous one, which QTemporaryDir deletes from the
    // disk with its files.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_folder = m_dir->path() + u'/';
}

void TestProgramSettings::writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(m_folder + name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file is closed when it goes out of scope, so the bytes are on disk before the helper
    // reads them.
    file.write(bytes);
}

void TestProgramSettings::readDatabasePath_data()
{
    // The content is given as bytes, because line ends and encoding are part of what is tested.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    QTest::newRow("CR LF") << QByteArray("/srv/dati/archivio.mdb\r\n") << "/srv/dati/archivio.mdb";
    QTest::newRow("trailing line break") << QByteArray("/srv/dati/archivio.mdb\n") << "/srv/dati/archivio.mdb";
    QTest::newRow("leading and trailing blanks")
        << QByteArray("  \t/srv/dati/archivio.mdb   \r\n\r\n") << "/srv/dati/archivio.mdb";
    QTest::newRow("inner blanks kept") << QByteArray("/srv/dati studio/archivio.mdb") << "/srv/dati studio/archivio.mdb";
    QTest::newRow("UTF-8") << QByteArray("/srv/citt\xC3\xA0/archivio.mdb\r\n") << QStringLiteral("/srv/citt\u00E0/archivio.mdb");
    QTest::newRow("only the first line counts")
        << QByteArray("/srv/dati/archivio.mdb\r\nsecond line\r\n") << "/srv/dati/archivio.mdb";
    // What counts is the first line that is not blank. Here two blank lines are passed over, the
    // blanks after the path are cut off and the old path below is ignored.
    QTest::newRow("first line after blank ones, blanks after it")
        << QByteArray("\r\n  \r\n/srv/dati/archivio.mdb  \nC:\\vecchio\\archivio.mdb") << "/srv/dati/archivio.mdb";
    // A file with nothing but blanks gives the same answer as an empty or missing one, so callers
    // have a single case of "no path".
    QTest::newRow("only blanks") << QByteArray("   \r\n ") << "";
    QTest::newRow("empty") << QByteArray() << "";
}

void TestProgramSettings::readDatabasePath()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    writeFile(QStringLiteral("percorso.txt"), content);
    QCOMPARE(ReadDatabasePath(m_folder), expected);
}

void TestProgramSettings::missingDatabasePathFile()
{
    QCOMPARE(ReadDatabasePath(m_folder), QString());
    // A folder of that name exists but cannot be opened as a file, which must count as missing
    // too. Null and empty strings are equal to QCOMPARE.
    QVERIFY(QDir(m_folder).mkdir(QStringLiteral("percorso.txt"))); // there, but not a readable file
    QCOMPARE(ReadDatabasePath(m_folder), QString());
}

void TestProgramSettings::writtenPathIsOneLineReadBackUnchanged()
{
    // The old content is longer than one line, so anything left of it after the write would show
    // in the comparison of the whole file.
    writeFile(QStringLiteral("percorso.txt"), "/old/path/archivio.mdb\r\nsecond line\r\n");
    const QString path = QStringLiteral("/srv/citt\u00E0 dati/archivio.mdb");
    WriteDatabasePath(m_folder, path);
    QFile file(m_folder + QStringLiteral("percorso.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Compared as bytes: UTF-8 and a single CR LF at the end, the form ReadDatabasePath() takes
    // back unchanged.
    QCOMPARE(file.readAll(), path.toUtf8() + "\r\n");
    QCOMPARE(ReadDatabasePath(m_folder), path);
}

void TestProgramSettings::accountMissing_data()
{
    QTest::addColumn<QByteArray>("settings");
    // Needed because an empty content could also mean an empty file; false means that no file is
    // written at all.
    QTest::addColumn<bool>("writeSettings");
    QTest::newRow("no settings file") << QByteArray() << false;
    QTest::newRow("no Account") << QByteArray("[Database]\nAltro=1\n") << true;
    QTest::newRow("empty Account") << QByteArray("[Database]\nAccount=\n") << true;
    QTest::newRow("Account in another section") << QByteArray("[Altro]\nAccount=x\n[Database]\n") << true;
}

void TestProgramSettings::accountMissing()
{
    QFETCH(QByteArray, settings);
    QFETCH(bool, writeSettings);
    if (writeSettings)
        writeFile(QStringLiteral("Tolvanera.ini"), settings);
    try {
        // The call must throw; reaching the next line is the failure. The message has to name both
        // the missing entry and the full path of the file, so that the user knows where to add it.
        WorkgroupAccount(m_folder);
        QFAIL("a missing account must raise");
    } catch (const HelperError &error) {
        QVERIFY2(error.message().contains(QStringLiteral("Account")), qPrintable(error.message()));
        QVERIFY(error.message().contains(m_folder + QStringLiteral("Tolvanera.ini")));
    }
}

void TestProgramSettings::accountPresent()
{
    // Taken as written: blanks inside, and characters an ini reader might
    // treat as escapes or list separators.
    writeFile(QStringLiteral("Tolvanera.ini"),
              "; installation\r\n[Altro]\r\nAccount=no\r\n[database]\r\naccount = utente, di\\prova \r\n");
    // Section and key are found whatever their letter case, the comment line and the account of
    // [Altro] are passed over, and blanks around the value are cut off. The comma, the inner blank
    // and the backslash stay.
    QCOMPARE(WorkgroupAccount(m_folder), QStringLiteral("utente, di\\prova"));
}

void TestProgramSettings::installedSettingsAreOwnerOnly()
{
    // The test needs PROGRAM_FOLDER to name an installed program folder; the temporary one is not
    // used here.
    const QString installed = qEnvironmentVariable("PROGRAM_FOLDER") + QStringLiteral("/Tolvanera.ini");
    QVERIFY2(QFile::exists(installed), qPrintable(installed));
    // Qt reports owner and current user as separate bits. The mask drops the owner's, so what is
    // left must be read and write for the user and nothing for group and others.
    QCOMPARE(QFile::permissions(installed) & 0x0777 /* user, group, others */,
             QFileDevice::ReadUser | QFileDevice::WriteUser);
    QVERIFY(!WorkgroupAccount(qEnvironmentVariable("PROGRAM_FOLDER") + u'/').isEmpty());
    QCOMPARE(VideoSite(qEnvironmentVariable("PROGRAM_FOLDER") + u'/'), QStringLiteral("https://www.tolvanera.example"));
}

// The video site of its own section; none without the section.
void TestProgramSettings::videoSite()
{
    // Sito stands in the wrong section here and must not be picked up.
    writeFile(QStringLiteral("Tolvanera.ini"), "[Database]\r\nAccount=a b\r\nSito=no\r\n");
    QCOMPARE(VideoSite(m_folder), QString());
    writeFile(QStringLiteral("Tolvanera.ini"), "[Database]\r\nAccount=a b\r\n[Video]\r\nSito = https://v.example \r\n");
    QCOMPARE(VideoSite(m_folder), QStringLiteral("https://v.example"));
}

void TestProgramSettings::programFolderFromEnvironment()
{
    // The variable is set without a final slash, and the helper has to add it.
    qputenv("TOLVANERA_PROGRAM_FOLDER", m_dir->path().toUtf8());
    QCOMPARE(ProgramFolder(), m_folder);
    // The second answer differs from the first, so the helper must look at the environment at each
    // call and not remember the folder. Without the variable, the folder of the executable is
    // used.
    qunsetenv("TOLVANERA_PROGRAM_FOLDER");
    QCOMPARE(ProgramFolder(), QCoreApplication::applicationDirPath() + u'/');
}

QTEST_GUILESS_MAIN(TestProgramSettings)
#include "tst_programsettings.moc"
