// The rows of an opening packed in blocks: every value comes back with the
// type and value it went in with, across the blocks' edges.
#include "platform/db/Dataset.h" // naiveDateTime
#include "platform/db/Row.h"

#include <QtTest>

using db::Row;
using db::RowStore;

class TestRowStore : public QObject {
    Q_OBJECT

private:
    static void compareRows(const RowStore &store, const std::vector<Row> &rows)
    {
        QCOMPARE(store.rowCount(), int(rows.size()));
        for (int r = 0; r < int(rows.size()); ++r) {
            for (int c = 0; c < store.columnCount(); ++c) {
                const QVariant got = store.value(r, c);
                const QVariant &put = rows[r][c];
                QCOMPARE(got.typeId(), put.typeId());
                QCOMPARE(got, put);
                if (put.typeId() == QMetaType::QString)
                    QCOMPARE(got.toString().isNull(), put.toString().isNull());
                if (put.typeId() == QMetaType::QDateTime)
                    QCOMPARE(got.toDateTime().timeSpec(), put.toDateTime().timeSpec());
            }
        }
    }

private Q_SLOTS:
    void valuesComeBackWithTheirTypes()
    {
        const QString surrogate = QString(QChar(0xD800)) + QStringLiteral("x"); // a lone surrogate
        const std::vector<Row> rows{
            {QVariant(), QString(), QString(QLatin1String("")), QStringLiteral("Àlberti")},
            {qint64(-5), qint64(1) << 62, 2.5, -0.0},
            {true, false, db::naiveDateTime(QDate(1980, 1, 1), QTime(23, 59, 59)),
             db::naiveDateTime(QDate(1, 1, 1))},
            // Kept aside as they are: local dates, invalid dates, bytes, other types.
            {QDateTime(QDate(2024, 3, 1), QTime(8, 0)), QDateTime(), QByteArray("\x00\x01", 2), int(7)},
            {surrogate, QDate(2024, 2, 29), QVariant(QMetaType::fromType<QString>()), QStringList{"a"}},
        };
        compareRows(RowStore(4, rows), rows);
    }

    // Texts fill their blocks and go on in new ones; one longer than a block
    // has one of its own; cells run past their first chunk.
    void textsAndCellsAcrossBlocks()
    {
        std::vector<Row> rows;
        for (int i = 0; i < 40000; ++i)
            rows.push_back({QString(7 + i % 13, QChar(u'a' + i % 26)), qint64(i)});
        rows[30000][0] = QString(300000, QChar(u'Z'));
        rows[30001][0] = QStringLiteral("dopo");
        RowStore store(2, rows);
        compareRows(store, rows);
    }

    void utf8IsDecodedInPlace()
    {
        RowStore store(2);
        const QByteArray text = QStringLiteral("Città di Castello").toUtf8();
        store.putUtf8(0, text.constData(), text.size());
        store.putUtf8(1, "", 0);
        store.endRow();
        QCOMPARE(store.value(0, 0), QVariant(QStringLiteral("Città di Castello")));
        QCOMPARE(store.value(0, 1).toString(), QString(QLatin1String("")));
        QVERIFY(!store.value(0, 1).toString().isNull());
    }

    // A row written over changes alone; the others keep their values.
    void replacedRowsChangeAlone()
    {
        std::vector<Row> rows{{QStringLiteral("Rossi"), qint64(1)}, {QStringLiteral("Bianchi"), qint64(2)}};
        RowStore store(2, rows);
        rows[0] = {QVariant(), 3.5};
        store.replace(0, rows[0]);
        rows[1][0] = QStringLiteral("Verdi Bianchi");
        store.replaceValue(1, 0, rows[1][0]);
        store.append({QStringLiteral("Nuovo"), QVariant()});
        rows.push_back({QStringLiteral("Nuovo"), QVariant()});
        compareRows(store, rows);
    }
};

QTEST_GUILESS_MAIN(TestRowStore)
#include "tst_rowstore.moc"
