/*
 * Tests the small text helpers with tables of input and expected output: quoting for SQL, dates,
 * check digits, fields in separated lists, paths, and text files. Each slot ending in _data fills
 * the table for the slot of the same name, which QtTest then runs once for each row. The helpers
 * are called directly and mostly return their result; ExtractBlock() also changes the text it is
 * given. The file tests share one temporary folder and use different names in it.
 */
#include "core/helpers/HelperError.h"
#include "core/helpers/TextHelpers.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

class TestTextHelpers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void quoting_data();
    void quoting();
    void jetDate_data();
    void jetDate();
    void jetDateRejectsNonDates_data();
    void jetDateRejectsNonDates();
    void partitaIva_data();
    void partitaIva();
    void nthField_data();
    void nthField();
    void countFields_data();
    void countFields();
    void fileExt_data();
    void fileExt();
    void extractBlock_data();
    void extractBlock();
    void loadTextFile_data();
    void loadTextFile();
    void saveTextFileWritesOneBytePerCharacter();
    void saveTextFileRaisesWhenItCannotCreate();
    void trailingSeparator_data();
    void trailingSeparator();

private:
    // One folder for the whole run, unlike a fixture made anew for each test, so a new test needs
    // a file name of its own.
    QTemporaryDir m_dir;
};

void TestTextHelpers::initTestCase()
{
    // The dates below are written day first, and a fixed locale keeps them from depending on the
    // machine.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QVERIFY(m_dir.isValid());
}

void TestTextHelpers::quoting_data()
{
    QTest::addColumn<bool>("like");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << false << "" << "";
    QTest::newRow("D'Amico") << false << "D'Amico" << "D''Amico";
    QTest::newRow("two apostrophes") << false << "''" << "''''";
    // For LIKE the apostrophe is doubled as usual and the user's * becomes the % of SQL.
    QTest::newRow("like D'Am*") << true << "D'Am*" << "D''Am%";
    // A typed % or _ is not escaped, so in a LIKE it still works as a wildcard.
    QTest::newRow("like keeps % and _") << true << "10%_x" << "10%_x";
}

void TestTextHelpers::quoting()
{
    QFETCH(bool, like);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(like ? QuoteSqlLikeText(text) : QuoteSqlText(text), expected);
}

void TestTextHelpers::jetDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The time is read but left out of the result, and the order changes from day first to month
    // first.
    QTest::newRow("with time") << "31/12/2024 23:59:59" << "12/31/2024";
    // 1 February 2025 becomes 2/1/2025: month first, without leading zeros.
    QTest::newRow("leading zeros") << "01/02/2025" << "2/1/2025";
}

void TestTextHelpers::jetDate()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(JetDateText(text), expected);
}

void TestTextHelpers::jetDateRejectsNonDates_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    // What an input mask holds before anything is typed: only the slashes and blanks.
    QTest::newRow("empty mask") << "  /  /    ";
    QTest::newRow("no such day") << "31/02/2024";
    // Day 12 of month 31 does not exist. The text must be refused and not silently read month
    // first.
    QTest::newRow("month first") << "12/31/2024";
    // The time never appears in the result, yet a wrong one still makes the whole text invalid.
    QTest::newRow("no such hour") << "01/02/2025 25:00";
    QTest::newRow("words") << "domani";
    // The year must be a real four-digit one; 0024 is neither taken as 24 nor moved to 2024.
    QTest::newRow("year of leading zeros") << "15/03/0024";
}

void TestTextHelpers::jetDateRejectsNonDates()
{
    QFETCH(QString, text);
    QVERIFY_THROWS_EXCEPTION(HelperError, JetDateText(text));
}

void TestTextHelpers::partitaIva_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // The last digit is the check digit. The digits in odd places give 1+3+5+7+9 = 25; those in
    // even places are doubled, less 9 when above 9, and give 4+8+3+7+0 = 22. The sum 47 needs 3 to
    // reach the next multiple of ten, so ...03 is right and ...04 is not.
    QTest::newRow("right check digit") << "12345678903" << true;
    QTest::newRow("wrong check digit") << "12345678904" << false;
    // Blanks are not trimmed, so callers must do that before asking.
    QTest::newRow("leading blank") << " 12345678903" << false;
    QTest::newRow("letter") << "1234567890A" << false;
    QTest::newRow("empty") << "" << false;
}

void TestTextHelpers::partitaIva()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(IsValidPartitaIva(text), valid);
}

void TestTextHelpers::nthField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    // Fields are counted from 1, so 2 is the b.
    QTest::newRow("middle") << "a;b;c" << 2 << "b";
    QTest::newRow("last before trailing separator") << "a;b;c;" << 3 << "c";
    QTest::newRow("empty field") << "a;;c" << 2 << "";
    // A field that does not exist gives the same empty string as an empty one. Callers that need
    // to know the difference have to use CountFields().
    QTest::newRow("beyond the fields") << "a;b" << 3 << "";
    QTest::newRow("n = 0") << "a;b" << 0 << "";
    QTest::newRow("empty text") << "" << 1 << "";
}

void TestTextHelpers::nthField()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, expected);
    QCOMPARE(NthField(text, n, ';'), expected);
}

void TestTextHelpers::countFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("empty") << "" << 0;
    // A separator closes a field and does not open another, so a; is one field and a;; two. With
    // that rule a list gives the same count with or without a final separator.
    QTest::newRow("a;") << "a;" << 1;
    QTest::newRow("abc") << "abc" << 1;
    QTest::newRow("a;b") << "a;b" << 2;
    QTest::newRow("a;b;") << "a;b;" << 2;
    QTest::newRow("a;;") << "a;;" << 2;
    // One empty field, closed by the separator, whereas an empty text has none.
    QTest::newRow("single separator") << ";" << 1;
}

void TestTextHelpers::countFields()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(CountFields(text, ';'), expected);
}

void TestTextHelpers::fileExt_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    // The last dot of the whole path decides, even when it belongs to a folder. Callers should
    // pass a path whose file name has a dot.
    QTest::newRow("dot in a folder") << "C:\\foto.2024\\logo" << "2024\\logo";
    QTest::newRow("case kept") << "logo.JPG" << "JPG";
    QTest::newRow("ends in a dot") << "logo." << "";
    QTest::newRow("no dot") << "logo" << "";
}

void TestTextHelpers::fileExt()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(FileExtNoDot(path), expected);
}

void TestTextHelpers::extractBlock_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("remaining");
    const QString card = QStringLiteral("begin:vcard\nA\nend:vcard\nrest");
    // The markers are passed in capitals and found in small letters. The block is what lies
    // between them; the text keeps only what follows the end marker, so the leading "x " is gone
    // as well.
    QTest::newRow("markers in lower case")
        << "x " + card << "\nA\n" << "\nrest";
    // Without an end marker the block is empty and the text stays as it was, the start marker
    // included.
    QTest::newRow("no end marker")
        << "x begin:vcard\nA\n" << "" << "x begin:vcard\nA\n";
    // The limit concerns where the start marker begins, counted from 1. After 5000 letters it
    // begins at 5001 and is not found; after 4999 it begins at 5000 and is.
    const QString after5001 = QString(5000, u'x') + card;
    QTest::newRow("begins at 5001") << after5001 << "" << after5001;
    QTest::newRow("begins at 5000") << QString(4999, u'x') + card << "\nA\n" << "\nrest";
}

void TestTextHelpers::extractBlock()
{
    QFETCH(QString, text);
    QFETCH(QString, block);
    QFETCH(QString, remaining);
    QCOMPARE(ExtractBlock(QStringLiteral("BEGIN:VCARD"), QStringLiteral("END:VCARD"), text, 5000), block);
    // The text is passed by reference, so this looks at what the call left in it.
    QCOMPARE(text, remaining);
}

void TestTextHelpers::loadTextFile_data()
{
    QTest::addColumn<bool>("strip");
    QTest::addColumn<QString>("expected");
    QTest::newRow("as read") << false << QStringLiteral("A\u00E0\r\n");
    QTest::newRow("line breaks stripped") << true << QStringLiteral("A\u00E0");
}

void TestTextHelpers::loadTextFile()
{
    QFETCH(bool, strip);
    QFETCH(QString, expected);
    const QString path = m_dir.filePath(QStringLiteral("latin1.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\x41\xE0\x0D\x0A");
    // Closed before loading, so that the bytes have left the buffer.
    file.close();
    QCOMPARE(LoadTextFile(path, strip), expected);
    // A missing file gives an empty string and does not raise, unlike a failed save.
    QCOMPARE(LoadTextFile(m_dir.filePath(QStringLiteral("missing.txt")), strip), QString());
}

void TestTextHelpers::saveTextFileWritesOneBytePerCharacter()
{
    const QString path = m_dir.filePath(QStringLiteral("citta.txt"));
    // With true as the last argument the line break is not written.
    QVERIFY(SaveTextFile(path, QStringLiteral("Citt\u00E0\r\n"), true));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // One byte for each of the five letters; UTF-8 would need two for the last, C3 A0.
    QCOMPARE(file.readAll(), QByteArray("\x43\x69\x74\x74\xE0"));
}

void TestTextHelpers::saveTextFileRaisesWhenItCannotCreate()
{
    // The folder does not exist and is not created. The failure comes as an exception and not as a
    // false result.
    const QString path = m_dir.filePath(QStringLiteral("no such folder/file.txt"));
    QVERIFY_THROWS_EXCEPTION(HelperError, SaveTextFile(path, QStringLiteral("x"), false));
}

void TestTextHelpers::trailingSeparator_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("share") << "\\\\server\\share" << "\\\\server\\share\\";
    // The path mixes both separators; the first one found, here the slash, decides which is
    // appended.
    QTest::newRow("first separator appended") << "C:/a\\b" << "C:/a\\b/";
    QTest::newRow("already ends in one") << "C:\\" << "C:\\";
    // With no separator in the path there is nothing to go by, so it is left alone.
    QTest::newRow("no separator") << "Dati" << "Dati";
    QTest::newRow("empty") << "" << "";
}

void TestTextHelpers::trailingSeparator()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(IncludeTrailingSeparator(path), expected);
}

QTEST_GUILESS_MAIN(TestTextHelpers)
#include "tst_texthelpers.moc"
