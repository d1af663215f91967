/*
 * Checks how a document or an address is handed to the desktop's handler, and what comes back when
 * that fails. The tests set PATH to a folder with or without the handler, call open(), then look
 * at the record file, which is the only trace a handler run leaves. initTestCase() writes the
 * handler script and must come first. cleanup() deletes the record after each data row, since
 * open() and openedBy() take an existing record as the answer to the current call.
 */
#include "platform/system/Desktop.h"

#include <QtTest>

// The desktop's handler is reached through xdg-open; the test puts a
// stand-in of it alone on the search path, which writes down what it was
// asked to open instead of starting a browser or a player.
class TestDesktop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void noHandlerReportsFailure();
    void opensWithTheDefaultHandler_data();
    void opensWithTheDefaultHandler();
    void nothingToOpen_data();
    void nothingToOpen();
    void cleanup();

private:
    bool open(bool document, const QString &target);
    QString openedBy(bool opened);

    QTemporaryDir m_folder;
    QString m_record;
};

void TestDesktop::initTestCase()
{
    QVERIFY(m_folder.isValid());
    m_record = m_folder.filePath(QStringLiteral("aperto.txt"));
    QFile handler(m_folder.filePath(QStringLiteral("bin/xdg-open")));
    QVERIFY(QDir().mkpath(m_folder.filePath(QStringLiteral("bin"))));
    QVERIFY(handler.open(QIODevice::WriteOnly));
    // The script writes one argument per line to a side file and then renames it, so a record that
    // exists is complete. mv needs its full path because PATH holds nothing but the test's folder.
    handler.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + QFile::encodeName(m_record) + ".tmp\" && /bin/mv \""
                  + QFile::encodeName(m_record) + ".tmp\" \"" + QFile::encodeName(m_record) + "\"\n");
    handler.setPermissions(handler.permissions() | QFile::ExeOwner);
}

// Opens the target as the programs do; an address is opened without
// waiting, and false once the opener has refused it.
bool TestDesktop::open(bool document, const QString &target)
{
    if (document)
        return sys::OpenDocument(target);
    bool refused = false;
    sys::OpenAddressOrTell(target, [&refused] { refused = true; });
    // Whichever comes first ends the wait: the refusal callback or the record. Neither within ten
    // seconds counts as not opened.
    const bool settled = QTest::qWaitFor([&] { return refused || QFile::exists(m_record); }, 10000);
    return settled && !refused;
}

QString TestDesktop::openedBy(bool opened)
{
    // The bracketed texts show in a failed comparison which step went wrong.
    if (!opened)
        return QStringLiteral("(not opened)");
    QFile record(m_record);
    if (!QTest::qWaitFor([&] { return record.exists(); }, 10000) || !record.open(QIODevice::ReadOnly))
        return QStringLiteral("(handler not run)");
    // Drops the newline that printf adds. A target split into two arguments would still hold a
    // newline here and so not match.
    return QString::fromUtf8(record.readAll()).chopped(1);
}

void TestDesktop::noHandlerReportsFailure()
{
    qputenv("PATH", QFile::encodeName(m_folder.filePath(QStringLiteral("nessuno"))));
    QVERIFY(!open(false, QStringLiteral("https://example.com/")));
    // The folder does exist, so the missing handler is what makes this fail.
    QVERIFY(!sys::OpenDocument(m_folder.path()));
}

void TestDesktop::opensWithTheDefaultHandler_data()
{
    QTest::addColumn<bool>("document");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("expected");
    const QString folder = m_folder.filePath(QStringLiteral("Cartella di lavoro"));
    QTest::newRow("folder with blanks") << true << folder << folder;
    const QString video = m_folder.filePath(QStringLiteral("Tolvanera_Introduzione.mp4"));
    QTest::newRow("local video") << true << video << video;
    // The query must arrive unchanged, with its slashes and question mark not percent-encoded.
    QTest::newRow("video address as written")
        << false << "https://video.example.it/FilmatoLocale.php?Video=/Video/Griglie.mp4"
        << "https://video.example.it/FilmatoLocale.php?Video=/Video/Griglie.mp4";
    QTest::newRow("mailto") << false << "mailto:info@example.it" << "mailto:info@example.it";
    QTest::newRow("relative path made absolute") << true << "LogoDorn.bmp"
                                                 << QDir::current().filePath(QStringLiteral("LogoDorn.bmp"));
}

void TestDesktop::opensWithTheDefaultHandler()
{
    QFETCH(bool, document);
    QFETCH(QString, target);
    QFETCH(QString, expected);
    qputenv("PATH", QFile::encodeName(m_folder.filePath(QStringLiteral("bin"))));
    QCOMPARE(openedBy(open(document, target)), expected);
}

void TestDesktop::nothingToOpen_data()
{
    QTest::addColumn<bool>("document");
    QTest::addColumn<QString>("target");
    QTest::newRow("no path") << true << "";
    QTest::newRow("no address") << false << "";
    QTest::newRow("address without a scheme") << false << "www.example.it";
}

void TestDesktop::nothingToOpen()
{
    QFETCH(bool, document);
    QFETCH(QString, target);
    qputenv("PATH", QFile::encodeName(m_folder.filePath(QStringLiteral("bin"))));
    QVERIFY(!open(document, target));
    // Gives a handler started by mistake time to write its record; checked at once, the file would
    // be missing either way.
    QTest::qWait(100);
    QVERIFY(!QFile::exists(m_record));
}

void TestDesktop::cleanup()
{
    QFile::remove(m_record);
}

QTEST_GUILESS_MAIN(TestDesktop)
#include "tst_desktop.moc"
