// The packed report rows give back every value as it went in, and a query
// read straight into rows gives what an opened dataset would have given.
#include "TestDatabase.h"

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/report/RowSource.h"

#include <QDateTime>
#include <QTest>

using report::Column;
using report::TableRowSource;

namespace {

// Same type, same value, a null text still null, a date in the same spec.
bool sameValue(const QVariant &got, const QVariant &expected)
{
    // QVariant equality lets numeric types match across types, so an int 42 equals a qint64 42.
    // Comparing the type ids first is what makes a changed type count as a difference.
    if (got.typeId() != expected.typeId() || got != expected)
        return false;
    // QString treats a null and an empty string as equal, so the null state has to be compared on
    // its own.
    if (expected.typeId() == QMetaType::QString)
        return got.toString().isNull() == expected.toString().isNull();
    // QDateTime equality compares the moment in time, so a UTC value and a local one for the same
    // instant would pass without this check.
    if (expected.typeId() == QMetaType::QDateTime)
        return got.toDateTime().timeSpec() == expected.toDateTime().timeSpec();
    return true;
}

QString describe(const QVariant &value)
{
    // The cut at 40 characters keeps a failure on the texts of a million characters readable. Both
    // arguments go into a single arg() call, so a percent sign inside the value is not taken for a
    // placeholder.
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(value.typeName()), value.toString().left(40));
}

// A failed QCOMPARE or QFAIL returns from this helper only, not from the test that called it.
// Callers must look at QTest::currentTestFailed() before they go on.
void compareRows(const report::RowSource &got, const report::RowSource &expected)
{
    // Both sizes are compared before any cell is read, so the loops below, bounded by the expected
    // side, stay within the other side too.
    QCOMPARE(got.columnCount(), expected.columnCount());
    QCOMPARE(got.rowCount(), expected.rowCount());
    for (int c = 0; c < expected.columnCount(); ++c) {
        QCOMPARE(got.column(c).name, expected.column(c).name);
        QCOMPARE(got.column(c).kind, expected.column(c).kind);
        for (int r = 0; r < expected.rowCount(); ++r) {
            if (!sameValue(got.value(r, c), expected.value(r, c)))
                QFAIL(qPrintable(QStringLiteral("row %1 column %2: %3 instead of %4")
                                     .arg(r).arg(c).arg(describe(got.value(r, c)), describe(expected.value(r, c)))));
        }
    }
}

// The columns are declared as Text although the tests put numbers, booleans, dates and bytes into
// them. The values are expected back in their own types, whatever the column says.
std::vector<Column> threeColumns()
{
    return {{QStringLiteral("A"), db::FieldKind::Text}, {QStringLiteral("B"), db::FieldKind::Text},
            {QStringLiteral("C"), db::FieldKind::Text}};
}

} // namespace

class TestRowSource : public QObject {
    Q_OBJECT
private slots:
    void valuesComeBackAsTheyWentIn_data();
    void valuesComeBackAsTheyWentIn();
    void manyRowsAcrossBlocks();
    void queryReadStraightMatchesOpenedDataset();
};

void TestRowSource::valuesComeBackAsTheyWentIn_data()
{
    QTest::addColumn<QVariant>("value");
    const QDate day(2024, 5, 6);
    QTest::newRow("Null") << QVariant();
    QTest::newRow("null text") << QVariant(QString());
    QTest::newRow("empty text") << QVariant(QStringLiteral(""));
    QTest::newRow("text") << QVariant(QStringLiteral("Rossi Mario"));
    QTest::newRow("accented text") << QVariant(QStringLiteral("àèìòù€"));
    // The closing word shows that the tail survives: a text cut at a size limit would lose it and
    // compare unequal.
    QTest::newRow("text over a block") << QVariant(QString(1'500'000, QChar(u'è')) + QStringLiteral("fine"));
    // Half of a surrogate pair has no valid UTF-8 form, so a lossy trip through UTF-8 would change
    // this text.
    QTest::newRow("lone surrogate") << QVariant(QString(QChar(0xD800)) + QStringLiteral("x"));
    QTest::newRow("zero") << QVariant(qint64(0));
    QTest::newRow("negative") << QVariant(qint64(-1234567));
    // A double cannot hold this number exactly, so storing integers as doubles would show up here.
    QTest::newRow("largest") << QVariant(std::numeric_limits<qint64>::max());
    QTest::newRow("smallest") << QVariant(std::numeric_limits<qint64>::min());
    QTest::newRow("double") << QVariant(-1234.5678);
    QTest::newRow("true") << QVariant(true);
    QTest::newRow("false") << QVariant(false);
    // The 250 milliseconds reveal a format that keeps whole seconds only.
    QTest::newRow("UTC date") << QVariant(QDateTime(day, QTime(8, 30, 15, 250), Qt::UTC));
    QTest::newRow("local date") << QVariant(QDateTime(day, QTime(8, 30), Qt::LocalTime));
    QTest::newRow("int") << QVariant(int(42));
    QTest::newRow("QDate") << QVariant(day);
    // The length is given because the first byte is zero; without it the array would end there and
    // be empty.
    QTest::newRow("bytes") << QVariant(QByteArray("\x00\x01\xff", 3));
}

// Each value between two others, so that skipping it is tested as well as
// reading it.
void TestRowSource::valuesComeBackAsTheyWentIn()
{
    QFETCH(QVariant, value);
    const QVariant before(QStringLiteral("prima"));
    const QVariant after(qint64(7));
    TableRowSource rows(threeColumns());
    rows.addRow({before, value, after});
    rows.addRow({value, value, value});
    rows.addRow({value}); // the missing values are Null
    QCOMPARE(rows.rowCount(), 3);
    const std::vector<std::vector<QVariant>> expected{
        {before, value, after}, {value, value, value}, {value, QVariant(), QVariant()}};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            QVERIFY2(sameValue(rows.value(r, c), expected[r][c]), qPrintable(describe(rows.value(r, c))));
    }
}

// Rows of varying length fill several blocks, an oversize row among them;
// converting them keeps every row in its place.
void TestRowSource::manyRowsAcrossBlocks()
{
    const auto rowOf = [](int i) {
        // The text grows with i % 37 and each fifth row has a Null last, so row lengths differ:
        // row 38 ends in one accented letter, row 37 in none. The cast comes before the product
        // because from row 2148 on it would overflow an int.
        return std::vector<QVariant>{QStringLiteral("Paziente %1 %2").arg(i).arg(QString(i % 37, QChar(u'à'))),
                                     qint64(i) * 1000003, i % 5 ? QVariant(i * 0.25) : QVariant()};
    };
    const QString huge(3'000'000, QChar(u'x'));
    TableRowSource rows(threeColumns());
    constexpr int count = 60'000;
    // The oversize row sits in the middle, so the 29,999 rows after it also depend on its being
    // stored properly.
    for (int i = 0; i < count; ++i)
        rows.addRow(i == 30'000 ? std::vector<QVariant>{huge, qint64(1), QVariant()} : rowOf(i));
    rows.convertRows([](std::vector<QVariant> &values) {
        if (values[2].isValid())
            values[2] = values[2].toDouble() * 2;
    });
    QCOMPARE(rows.rowCount(), count);
    for (int i = 0; i < count; ++i) {
        std::vector<QVariant> expected = i == 30'000 ? std::vector<QVariant>{huge, qint64(1), QVariant()} : rowOf(i);
        if (expected[2].isValid())
            expected[2] = expected[2].toDouble() * 2;
        for (int c = 0; c < 3; ++c) {
            if (!sameValue(rows.value(i, c), expected[c]))
                QFAIL(qPrintable(QStringLiteral("row %1 column %2: %3").arg(i).arg(c).arg(describe(rows.value(i, c)))));
        }
    }
}

// Expression columns take their kinds from what they hold (a column of
// stored dates becomes dates; text that is only sometimes a date stays
// text), with or without rows; a faulty query fails with the same message.
void TestRowSource::queryReadStraightMatchesOpenedDataset()
{
    TestDatabase database;
    database.exec(QStringLiteral(
        "INSERT INTO Calendario (Data, TipologiaCalendario, Note, Paziente_ID, Paziente, Conclusa, Storico) VALUES "
        "('2024-05-06 08:30:00', 'Prelievo', 'àèìòù€', 1, 'Rossi Mario', 0, 0),"
        "('2024-05-07 09:00:00', 'Visita', '2024-01-01 00:00:00', 2, NULL, 1, 0),"
        "(NULL, 'Visita', NULL, NULL, '', 1, 0);"));
    const std::unique_ptr<db::Connection> connection = database.connect();
    // The second query returns no rows, so only the names and kinds of its columns are compared,
    // and those must be found without a value to look at.
    const QStringList queries{
        QStringLiteral("SELECT Data, Paziente, Conclusa, Paziente_ID * 2 AS Doppio, "
                       "(SELECT Max(Data) FROM Calendario) AS Ultima, Note & '' AS Nota, "
                       "Paziente_ID / 4 AS Quarto FROM Calendario"),
        QStringLiteral("SELECT Data, (SELECT Max(Data) FROM Calendario) AS Ultima FROM Calendario WHERE 1 = 0"),
    };
    for (const QString &sql : queries) {
        db::Dataset opened(connection.get());
        opened.SQL().setText(sql);
        opened.Open();
        db::Dataset unopened(connection.get());
        unopened.SQL().setText(sql);
        compareRows(*report::rowsOfQuery(unopened), *report::rowsOfDataset(opened));
        if (QTest::currentTestFailed())
            return;
        // Reading the rows must leave the dataset closed, as it was.
        QVERIFY(!unopened.Active());
    }

    const QString faulty = QStringLiteral("SELECT * FROM TabellaCheNonCe");
    db::Dataset opened(connection.get());
    opened.SQL().setText(faulty);
    QString openMessage;
    try {
        opened.Open();
    } catch (const db::Error &error) {
        openMessage = error.message();
    }
    db::Dataset unopened(connection.get());
    unopened.SQL().setText(faulty);
    QString readMessage;
    try {
        report::rowsOfQuery(unopened);
    } catch (const db::Error &error) {
        readMessage = error.message();
    }
    // Without this check the test would also pass if neither call threw, since two empty messages
    // are equal.
    QVERIFY(!openMessage.isEmpty());
    QCOMPARE(readMessage, openMessage);
}

QTEST_GUILESS_MAIN(TestRowSource)
#include "tst_RowSource.moc"
