// The client side of a dataset on rows made in memory: no engine involved.
#include "platform/db/Dataset.h" // naiveDateTime
#include "platform/db/DbError.h"
#include "platform/db/RowView.h"
#include "platform/db/TextFold.h"

#include <QtTest>

using db::FieldKind;
using db::Row;
using db::RowView;

class TestRowView : public QObject {
    Q_OBJECT

private:
    static QVector<db::FilterColumn> columns()
    {
        return {{"Id", FieldKind::Counter}, {"Cognome", FieldKind::Text}, {"Nato", FieldKind::DateTime}};
    }

    // The cells follow the order of columns(), so 0, 1 and 2 address them in rowAt() and locate().
    // Leaving out born gives an invalid QVariant, which stands for a Null date.
    static Row row(qint64 id, const QVariant &surname, const QVariant &born = {})
    {
        return {QVariant(id), surname, born};
    }

    // Rossi, Bianchi, rossetti, Àlberti, a Null surname, Zeta: in the
    // query's order by Id.
    static RowView sample()
    {
        RowView view;
        std::vector<Row> rows;
        rows.push_back(row(1, "Rossi", db::naiveDateTime(QDate(1980, 1, 1))));
        rows.push_back(row(2, "Bianchi", db::naiveDateTime(QDate(1975, 5, 20))));
        rows.push_back(row(3, "rossetti"));
        rows.push_back(row(4, QString::fromUtf8("Àlberti")));
        rows.push_back(row(5, QVariant()));
        rows.push_back(row(6, "Zeta", db::naiveDateTime(QDate(1975, 5, 20))));
        view.reset(columns(), db::RowStore(3, rows));
        view.rebuild(nullptr, {});
        view.resetCursor();
        return view;
    }

    static QList<qint64> ids(const RowView &view)
    {
        QList<qint64> list;
        for (int i = 0; i < view.count(); ++i)
            list << view.rowAt(i)[0].toLongLong();
        return list;
    }

private Q_SLOTS:
    void sortsFoldingCaseAndAccentsWithNullsFirstAndTiesStable()
    {
        RowView view = sample();
        view.resort(view.parseSort("Cognome"));
        QCOMPARE(ids(view), (QList<qint64>{5, 4, 2, 3, 1, 6}));
        view.resort(view.parseSort("[Cognome] DESC"));
        QCOMPARE(ids(view), (QList<qint64>{6, 1, 3, 2, 4, 5}));
        // Equal dates keep the query's order; the second key breaks the tie.
        view.resort({});
        view.resort(view.parseSort("Nato ASC"));
        QCOMPARE(ids(view), (QList<qint64>{3, 4, 5, 2, 6, 1}));
        // Ids 3, 4 and 5 tie on a Null date, and their surnames descending are rossetti, Àlberti,
        // Null. Ids 6 and 2 tie on 20 May 1975, so Zeta now comes before Bianchi.
        view.resort(view.parseSort("Nato, Cognome DESC"));
        QCOMPARE(ids(view), (QList<qint64>{3, 4, 5, 6, 2, 1}));
        view.resort({});
        QCOMPARE(ids(view), (QList<qint64>{1, 2, 3, 4, 5, 6}));
        QVERIFY_THROWS_EXCEPTION(db::Error, view.parseSort("Manca ASC"));
    }

    // Keys alike in their first sixteen letters, keys equal but for case
    // or accents, letters past Latin-1, an empty text and Null: the order
    // is that of the folded keys, ties in the query's order, both ways.
    void keysSortByTheirWholeFoldedText()
    {
        const QStringList surnames = {
            "Rossettinissimoa", "ROSSETTINISSIMOAB", "Rossettinissimo", "rossettinissimoa", "Rossettinissimoaa",
            "", "rossetti", "ROSSETTI", "Łukasz", "Lukasz", "Ωmega", "ωmega", "Ølsen", "Olsen", "Àlberti",
            "alberti", "Ærø", "Æro", "Zeta", "Ławrynowiczówna", "Ławrynowiczowna", "a\u0301b", "ab", "Ab"};
        std::vector<Row> rows;
        QList<qint64> expected;
        for (const QString &surname : surnames) {
            rows.push_back(row(qint64(rows.size() + 1), surname));
            expected << qint64(rows.size());
        }
        rows.push_back(row(qint64(rows.size() + 1), QVariant()));
        expected.prepend(qint64(rows.size()));
        const auto key = [&](qint64 id) { return db::sortKey(surnames.value(int(id) - 1)); };
        for (const bool descending : {false, true}) {
            RowView view;
            view.reset(columns(), db::RowStore(3, rows));
            view.rebuild(nullptr, view.parseSort(descending ? "Cognome DESC" : "Cognome"));
            QList<qint64> order = expected;
            const auto less = [&](qint64 a, qint64 b) {
                const bool nullA = a == qint64(rows.size()), nullB = b == qint64(rows.size());
                return nullA || nullB ? nullA && !nullB : key(a) < key(b);
            };
            std::stable_sort(order.begin(), order.end(),
                             [&](qint64 a, qint64 b) { return descending ? less(b, a) : less(a, b); });
            QCOMPARE(ids(view), order);
        }
    }

    void filterThenSortAndTheCursorFollowsItsRow()
    {
        RowView view = sample();
        const auto filter = view.compileFilter("Cognome like 'ro*'");
        view.rebuild(filter.get(), view.parseSort("Cognome"));
        QCOMPARE(ids(view), (QList<qint64>{3, 1}));
        view.rebuild(nullptr, {});
        view.setCursor(2); // rossetti
        view.resort(view.parseSort("Cognome DESC"));
        QCOMPARE(view.rowAt(view.current())[0].toLongLong(), 3);
        QVERIFY_THROWS_EXCEPTION(db::Error, view.compileFilter("Cognome like"));
    }

    void cursorEndsAndBookmarks()
    {
        RowView view = sample();
        QVERIFY(view.bof());
        QVERIFY(!view.prior());
        QCOMPARE(view.current(), 0);
        int moves = 0;
        while (view.next())
            ++moves;
        QCOMPARE(moves, 5);
        QVERIFY(view.eof());
        const RowView::Bookmark zeta = view.currentBookmark();
        view.resort(view.parseSort("Cognome"));
        QCOMPARE(view.indexOfBookmark(zeta), 5);
        view.setCursor(99);
        QCOMPARE(view.current(), 5);
        // A row gone from the view, or a bookmark of an earlier opening,
        // is found nowhere.
        view.removeCurrent();
        QCOMPARE(view.indexOfBookmark(zeta), -1);
        QCOMPARE(view.current(), 4);
        const RowView::Bookmark kept = view.currentBookmark();
        view.reset(columns(), db::RowStore(3, {row(1, "Nuovo")}));
        view.rebuild(nullptr, {});
        QCOMPARE(view.indexOfBookmark(kept), -1);
        view.clear();
        QCOMPARE(view.current(), -1);
        QVERIFY(view.eof() && view.bof());
    }

    // Each bookmark is looked up after every kind of change, so that what
    // an earlier lookup learnt of the view is put to the test: the row is
    // found where the view now has it, or nowhere once it has left.
    void bookmarksFollowTheirRowsThroughEveryChange()
    {
        RowView view = sample();
        QHash<qint64, RowView::Bookmark> bookmarks;
        for (int i = 0; i < view.count(); ++i)
            bookmarks.insert(view.rowAt(i)[0].toLongLong(), view.bookmarkAt(i));
        const auto check = [&](const char *step) {
            const QList<qint64> shown = ids(view);
            for (auto it = bookmarks.cbegin(); it != bookmarks.cend(); ++it)
                QVERIFY2(view.indexOfBookmark(it.value()) == shown.indexOf(it.key()),
                         qPrintable(QStringLiteral("%1: row %2").arg(QLatin1String(step)).arg(it.key())));
        };
        check("opened");
        view.resort(view.parseSort("Cognome DESC"));
        check("sorted");
        const auto filter = view.compileFilter("Cognome like 'ro*' or Id = 6");
        view.rebuild(filter.get(), view.parseSort("Cognome"));
        check("filtered");
        view.setCursor(1);
        view.insertAt(1, row(7, "Nuovo"));
        bookmarks.insert(7, view.currentBookmark());
        check("inserted");
        view.setCursor(0);
        view.removeCurrent();
        check("deleted");
        view.rebuild(nullptr, {});
        check("filter off");
        view.resort({});
        check("query order");
        QCOMPARE(view.indexOfBookmark(-1), -1);
        QCOMPARE(view.indexOfBookmark(bookmarks.value(7) + 1), -1); // a row the opening never had
        view.reset(columns(), db::RowStore(3, {row(1, "Rossi")}));
        view.rebuild(nullptr, {});
        for (const RowView::Bookmark bookmark : std::as_const(bookmarks))
            QCOMPARE(view.indexOfBookmark(bookmark), -1); // requeried: an earlier opening's
    }

    void insertedRowsAndLocate()
    {
        RowView view = sample();
        view.setCursor(1);
        view.insertAt(1, row(7, "Nuovo"));
        QCOMPARE(ids(view), (QList<qint64>{1, 7, 2, 3, 4, 5, 6}));
        QCOMPARE(view.current(), 1);
        QCOMPARE(view.locate(1, QString("Rossi")), 0);
        QCOMPARE(view.locate(1, QString("ROSSI")), -1); // exact: case counts
        QCOMPARE(view.locate(0, qint64(6)), 6);
        // Bianchi at 2 and Zeta at 6 share this date; the first match wins.
        QCOMPARE(view.locate(2, db::naiveDateTime(QDate(1975, 5, 20))), 2);
        // A cancelled insert leaves no trace, also after a rebuild.
        view.removeCurrent();
        view.rebuild(nullptr, {});
        QCOMPARE(ids(view), (QList<qint64>{1, 2, 3, 4, 5, 6}));
    }
};

QTEST_GUILESS_MAIN(TestRowView)
#include "tst_rowview.moc"
