/*
 * Checks the text WriteVEvent makes of an iCal record and the UTC stamp FormatICalDateTime makes
 * of a local time. Both are table tests: the function ending in _data fills named rows, and Qt
 * Test runs the function of the same name once for each row, which compares whole strings. The
 * expected events are put together by veventText, so a row states just what its record adds. The
 * time rows count on initTestCase having set the zone of the process first.
 */
#include "core/codecs/ICalendar.h"

#include <QtTest>
#include <ctime>

namespace {

// Follows the record's own properties in the expected events, even that of an empty record. Whole
// strings are compared, so order and spelling count.
const QString FixedLines = QStringLiteral("X-MICROSOFT-CDO-BUSYSTATUS:BUSY\n"
                                          "X-MICROSOFT-CDO-IMPORTANCE:1\n"
                                          "X-MICROSOFT-DISALLOW-COUNTER:FALSE\n"
                                          "X-MS-OLK-ALLOWEXTERNCHECK:TRUE\n"
                                          "X-MS-OLK-AUTOFILLLOCATION:FALSE\n"
                                          "X-MS-OLK-CONFTYPE:0\n");

// The lines as written here with LF, in the file each ended by CR LF.
QString veventText(const QString &properties)
{
    // Each LF is replaced, also one that already follows a CR in properties: such a CR LF comes
    // out as CR CR LF, which the folding row has to undo.
    return QString(QStringLiteral("BEGIN:VEVENT\n") + properties + FixedLines + QStringLiteral("END:VEVENT\n"))
        .replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}

// Marked as UTC so that Qt keeps the parts as given. 31 March 2024 at 2:30 does not exist in
// Italian local time, and a QDateTime built as local time could not hold it unchanged.
QDateTime wallClock(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0)
{
    // As the database layer hands dates over: parts only, no zone.
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), Qt::UTC);
}

} // namespace

// Lets a record travel through the QVariant-like columns of a Qt Test table.
Q_DECLARE_METATYPE(iCal)

class TestICalendar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The clinic's own zone, whatever the machine running the tests.
        qputenv("TZ", "Europe/Rome");
        // The C library takes the zone from TZ here; without the call a zone read earlier in the
        // process could stay in force.
        tzset();
    }

    void vevent_data()
    {
        QTest::addColumn<iCal>("record");
        QTest::addColumn<QString>("text");
        iCal empty;
        QTest::newRow("empty record: begin, fixed lines, end") << empty << veventText(QString());
        iCal summary;
        summary.Summary = QStringLiteral("Rossi Anna - Visita / digiuno");
        QTest::newRow("summary only") << summary
                                      << veventText(QStringLiteral("SUMMARY;LANGUAGE=it-IT:Rossi Anna - Visita / digiuno\n"));
        // Three kinds of line end in one value: LF before e, CR LF before f and CR alone before g
        // must each give a single escaped n.
        iCal escaped;
        escaped.Summary = QStringLiteral("a;b,c\\d\ne\r\nf\rg");
        escaped.Description = QStringLiteral("x;y");
        escaped.Location = QStringLiteral("Via Roma, 3");
        QTest::newRow("free texts escaped")
            << escaped
            << veventText(QStringLiteral("DESCRIPTION:x\\;y\nLOCATION:Via Roma\\, 3\n"
                                    "SUMMARY;LANGUAGE=it-IT:a\\;b\\,c\\\\d\\ne\\nf\\ng\n"));
        iCal dated;
        dated.DtStart = QStringLiteral("2024;X");
        QTest::newRow("other values written as given") << dated << veventText(QStringLiteral("DTSTART:2024;X\n"));
        // The expected fold is written with CR LF, which veventText turns into CR CR LF; the last
        // replace brings it back to one CR.
        iCal longSummary;
        longSummary.Summary = QString(52, QLatin1Char('a')) + QStringLiteral("€€");
        // "SUMMARY;LANGUAGE=it-IT:" and 52 letters are 75 octets; the "€"
        // (three octets) starts the continuation line.
        QTest::newRow("folded at 75 octets, never inside a character")
            << longSummary
            << veventText(QStringLiteral("SUMMARY;LANGUAGE=it-IT:") + QString(52, QLatin1Char('a'))
                          + QStringLiteral("\r\n €€\n"))
                   .replace(QStringLiteral("\r\r"), QStringLiteral("\r"));
        // A letter of its own for each field makes two swapped fields show.
        iCal all;
        all.Created = "c";
        all.Description = "d";
        all.DtStart = "s";
        all.DtEnd = "e";
        all.DtStamp = "t";
        all.LastModified = "m";
        all.Location = "l";
        all.Priority = "p";
        all.Sequence = "q";
        all.Summary = "y";
        all.Opaque = "o";
        all.Uid = "u";
        QTest::newRow("every field, in the fixed order")
            << all
            << veventText(QStringLiteral("CREATED:c\nDESCRIPTION:d\nDTEND:e\nDTSTAMP:t\nDTSTART:s\nLAST-MODIFIED:m\n"
                                    "LOCATION:l\nPRIORITY:p\nSEQUENCE:q\nSUMMARY;LANGUAGE=it-IT:y\nOPAQUE:o\nUID:u\n"));
    }
    void vevent()
    {
        QFETCH(iCal, record);
        QFETCH(QString, text);
        QCOMPARE(WriteVEvent(record), text);
    }

    void dateTime_data()
    {
        QTest::addColumn<QDateTime>("local");
        QTest::addColumn<QString>("utc");
        QTest::newRow("winter midnight: the day before in UTC") << wallClock(2024, 3, 5) << "20240304T230000Z";
        QTest::newRow("summer: two hours") << wallClock(2024, 7, 5, 9, 30) << "20240705T073000Z";
        QTest::newRow("milliseconds dropped, not rounded") << wallClock(2024, 3, 7, 9, 5, 3, 900) << "20240307T080503Z";
        QTest::newRow("new year's midnight") << wallClock(2025, 1, 1) << "20241231T230000Z";
        QTest::newRow("last second of the year") << wallClock(2024, 12, 31, 23, 59, 59, 999) << "20241231T225959Z";
        // This row and the next are one minute apart in UTC: 1:59 less one hour is 0:59, 3:00 less
        // two hours is 1:00.
        QTest::newRow("last Sunday of March, before the change") << wallClock(2024, 3, 31, 1, 59) << "20240331T005900Z";
        QTest::newRow("last Sunday of March, after the change") << wallClock(2024, 3, 31, 3, 0) << "20240331T010000Z";
        QTest::newRow("last Sunday of October, after the change") << wallClock(2024, 10, 27, 3, 0) << "20241027T020000Z";
        // 2:30 is taken with the winter offset of one hour, giving 1:30 UTC, which a clock in Rome
        // shows as 3:30.
        QTest::newRow("a time the change to summer time skips moves forward")
            << wallClock(2024, 3, 31, 2, 30) << "20240331T013000Z";
        // The first 2:30 is still summer time, so two hours come off; the second would be 01:30
        // UTC.
        QTest::newRow("the first of the hour the change back makes twice")
            << wallClock(2024, 10, 27, 2, 30) << "20241027T003000Z";
        QTest::newRow("a zone given is ignored: the parts are local")
            << QDateTime(QDate(2024, 3, 5), QTime(0, 0), Qt::LocalTime) << "20240304T230000Z";
    }
    void dateTime()
    {
        QFETCH(QDateTime, local);
        QFETCH(QString, utc);
        QCOMPARE(FormatICalDateTime(local), utc);
    }
};

QTEST_GUILESS_MAIN(TestICalendar)
#include "tst_icalendar.moc"
