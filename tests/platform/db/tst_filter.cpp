/*
 * Checks that a filter typed as text is compiled against a list of columns and then picks the
 * right rows from a RowStore held in memory, with no database involved. Most cases share one small
 * table: columns() describes it, rows() fills it, and matchingIds() turns a compiled filter into
 * the list of ids it lets through, which is compared with the expected list. Dates and prefixes
 * build stores of their own, to try stored forms and letters the shared table lacks. Malformed
 * text must fail while compiling, with a db::Error, before any row is looked at.
 */
#include "platform/db/Dataset.h" // naiveDateTime
#include "platform/db/DbError.h"
#include "platform/db/Filter.h"

#include <QDateTime>
#include <QTest>

using db::CompiledFilter;
using db::FieldKind;
using db::FilterColumn;

namespace {

// The order here is the order of the cells in rows(): a filter finds a value by the position of
// its column. A new column needs a cell in every row, and Id must stay first because matchingIds()
// reads column 0.
const QVector<FilterColumn> &columns()
{
    static const QVector<FilterColumn> list{
        {"Id", FieldKind::Counter},          {"Cognome", FieldKind::Text},
        {"Nome", FieldKind::Text},           {"Data", FieldKind::DateTime},
        {"Annullato", FieldKind::YesNo},     {"Categoria_ID", FieldKind::Integer},
        {"Saldo", FieldKind::Currency},      {"NomeComputer", FieldKind::Text},
        {"NomeGriglia", FieldKind::Text},    {"NomeTabella", FieldKind::Text},
        {"Note", FieldKind::Memo},           {"Logo", FieldKind::Binary},
    };
    return list;
}

// Takes day, month and year in the order the filters write them. The time defaults to midnight, so
// when(1, 3, 2024) equals #01/03/2024#.
QVariant when(int day, int month, int year, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

// Typed as the dataset holds them; QVariant() is Null.
const std::vector<std::vector<QVariant>> &rows()
{
    // The rows are chosen for their edges. Row 2 falls on the last second of March and row 4 on
    // the midnight after it. Row 5 is Null almost throughout but has an empty Nome, and row 4 has
    // an empty Note where rows 2 and 5 have Null. Changing a cell can shift the expected ids of
    // many cases below.
    static const std::vector<std::vector<QVariant>> list{
        {qint64(1), "Rossi", "Mario", when(1, 3, 2024), false, qint64(2), 10.5, "PC1", "frmGrigliaPazienti",
         "Pazienti", "Allergico alla penicillina", QByteArray("BM")},
        {qint64(2), "D'Amico", "Marta", when(31, 3, 2024, 23, 59, 59), true, qint64(3), 0.0, "PC1",
         "frmGrigliaComuni", "Calendario", QVariant(), QVariant()},
        {qint64(3), "ROMANO", "Luca", when(29, 2, 2024, 12), false, QVariant(), -3.25, "PC2",
         "frmGrigliaPazienti", "Pazienti", "nota", QVariant()},
        {qint64(4), "Èrrico", "Àngela", when(1, 4, 2024), false, qint64(2), 100.0, "pc1", "FRMGRIGLIAPAZIENTI",
         "Esami", "", QVariant()},
        {qint64(5), QVariant(), "", QVariant(), false, QVariant(), QVariant(), "PC3", QVariant(), QVariant(),
         QVariant(), QVariant()},
    };
    return list;
}

// The ids (the first column) of the rows that match; of rows() unless told.
QList<qint64> matchingIds(const CompiledFilter &filter,
                          const db::RowStore &store = db::RowStore(int(columns().size()), rows()))
{
    // Ids are gathered in row order, so the expected lists must be written in that order too.
    QList<qint64> ids;
    for (int row = 0; row < store.rowCount(); ++row) {
        if (filter.matches(store, row))
            ids.append(store.value(row, 0).toLongLong());
    }
    return ids;
}

} // namespace

class TestFilter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void matchesRows_data();
    void matchesRows();
    void emptyTextMatchesEveryRow();
    void datesCompareAlikeInEitherStoredForm_data();
    void datesCompareAlikeInEitherStoredForm();
    void prefixesFoldAsQtFolds();
    void rejectsMalformedText_data();
    void rejectsMalformedText();
};

void TestFilter::matchesRows_data()
{
    // Each row gives a filter and the ids it must let through; the names are those matchesRows()
    // fetches.
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QList<qint64>>("ids");

    using Ids = QList<qint64>;
    // Search boxes: like with the wildcard, apostrophes doubled.
    QTest::newRow("prefix") << "Cognome like 'ro*'" << Ids{1, 3};
    // Inside quotes a doubled apostrophe stands for one, so the pattern is D'Amico followed by
    // anything.
    QTest::newRow("apostrophe") << "Cognome like 'D''Amico*'" << Ids{2};
    QTest::newRow("apostrophe, other case") << "Cognome like 'd''a*'" << Ids{2};
    QTest::newRow("wildcard both ends") << "Cognome like '*mic*'" << Ids{2};
    QTest::newRow("wildcard inside") << "Cognome like 'R*i'" << Ids{1};
    QTest::newRow("wildcards in order") << "Cognome like 'r*m*o'" << Ids{3};
    // "mar" uses up the first three letters of Marta, and the "ta" left over cannot hold "rta".
    // The next case leaves exactly "ta", so the wildcard matches nothing at all.
    QTest::newRow("pieces may not overlap") << "Nome like 'mar*rta'" << Ids{};
    QTest::newRow("pieces end to end") << "Nome like 'mar*ta'" << Ids{2};
    // "?" and "_" are characters like any other; "%" is a wildcard too.
    QTest::newRow("question mark is no wildcard") << "Cognome like 'r?ss*'" << Ids{};
    QTest::newRow("underscore is no wildcard") << "Cognome like 'r_ss*'" << Ids{};
    QTest::newRow("percent as wildcard") << "Cognome like 'ro%'" << Ids{1, 3};
    // Without a wildcard the pattern has to cover the whole text, still without regard to case.
    QTest::newRow("no wildcard") << "Nome like 'LUCA'" << Ids{3};
    QTest::newRow("accented capital folded") << "Cognome like 'èrr*'" << Ids{4};
    // like folds case but keeps accents apart: "èrr" finds Èrrico, "err" does not. The ordering
    // test further down treats accents differently.
    QTest::newRow("accent still counts") << "Cognome like 'err*'" << Ids{};
    // Row 5 has a Null Cognome, and even a lone wildcard does not match Null. Its Nome is an empty
    // text, which the next case does match.
    QTest::newRow("only wildcard skips Null") << "Cognome like '*'" << Ids{1, 2, 3, 4};
    QTest::newRow("empty text is not Null") << "Nome like '*'" << Ids{1, 2, 3, 4, 5};
    // The blank is part of the pattern, and no Cognome starts with one.
    QTest::newRow("a blank box") << "Cognome like ' *'" << Ids{};
    QTest::newRow("two boxes") << "Cognome like 'ro*' and Nome like 'ma*'" << Ids{1};
    QTest::newRow("any case of names and words") << "cognome LIKE 'RO*' AnD NOME Like 'lu*'" << Ids{3};
    QTest::newRow("bracketed name") << "[Cognome] like 'ro*'" << Ids{1, 3};
    QTest::newRow("memo") << "Note like '*penicillina'" << Ids{1};

    // Text equality and order, without regard to case.
    QTest::newRow("text equal") << "Cognome = 'rossi'" << Ids{1};
    QTest::newRow("text equal, no blank") << "Cognome ='D''Amico'" << Ids{2};
    QTest::newRow("text not equal skips Null") << "Cognome <> 'Rossi'" << Ids{2, 3, 4};
    // Èrrico has to sort as if it began with E, before F. By character code È comes after F, and
    // row 4 would be lost.
    QTest::newRow("text order ignores accents") << "Cognome < 'F'" << Ids{2, 4};
    QTest::newRow("text order") << "Cognome >= 'r'" << Ids{1, 3};
    QTest::newRow("empty text") << "Note = ''" << Ids{4};
    // Row 4 holds "pc1" and the grid name in capitals, so it matches only because equality ignores
    // case.
    QTest::newRow("grid layout row") << "NomeComputer = 'PC1' and NomeGriglia = 'frmGrigliaPazienti'" << Ids{1, 4};
    QTest::newRow("field defaults") << "NomeTabella = 'Pazienti'" << Ids{1, 3};

    // Numbers.
    QTest::newRow("key") << "Id = 3" << Ids{3};
    QTest::newRow("key, no blanks") << "Id<>3" << Ids{1, 2, 4, 5};
    QTest::newRow("range") << "Id >= 2 and Id <= 4" << Ids{2, 3, 4};
    QTest::newRow("greater") << "Id > 4" << Ids{5};
    QTest::newRow("less") << "Id < 2" << Ids{1};
    QTest::newRow("lookup key") << "Categoria_ID = 2" << Ids{1, 4};
    QTest::newRow("number not equal skips Null") << "Categoria_ID <> 2" << Ids{2};
    // A quoted value is converted to the kind of its column, so '2' compares as the number 2.
    QTest::newRow("number from text") << "Categoria_ID='2'" << Ids{1, 4};
    QTest::newRow("export definition row") << "Categoria_ID=3 and Nome='Marta'" << Ids{2};
    QTest::newRow("decimal") << "Saldo = 10.5" << Ids{1};
    // In quotes the comma is read as the decimal sign: '10,5' becomes 10.5, the Saldo of row 1.
    QTest::newRow("decimal comma in text") << "Saldo = '10,5'" << Ids{1};
    QTest::newRow("negative") << "Saldo < -3" << Ids{3};

    // Yes/no.
    QTest::newRow("False") << "Annullato = False" << Ids{1, 3, 4, 5};
    QTest::newRow("true") << "annullato = true" << Ids{2};
    QTest::newRow("0") << "Annullato = 0" << Ids{1, 3, 4, 5};
    // Both -1 and 1 stand for yes, so a filter may use either number.
    QTest::newRow("-1") << "Annullato = -1" << Ids{2};
    QTest::newRow("1") << "Annullato = 1" << Ids{2};
    QTest::newRow("not False") << "Annullato <> False" << Ids{2};

    // Dates typed day/month/year, as the date boxes and the day picker give them.
    QTest::newRow("from date") << "Data >= #01/03/2024#" << Ids{1, 2, 4};
    QTest::newRow("to date, whole day") << "Data <= #31/03/2024 23.59.59#" << Ids{1, 2, 3};
    // A date without a time means its midnight. Row 2, at 23:59:59 on that day, is therefore left
    // out, while the case above includes it by giving the last second.
    QTest::newRow("to date, midnight") << "Data <= #31/03/2024#" << Ids{1, 3};
    QTest::newRow("both date boxes")
        << "Note like 'nota*' and Data >= #01/02/2024# and Data <= #29/02/2024 23.59.59#" << Ids{3};
    // From one midnight up to, but not including, the next: this takes in row 2 at 23:59:59 and
    // leaves out row 4 at 00:00:00 on 1 April.
    QTest::newRow("picked day") << "Data >= #31/03/2024# and Data <#01/04/2024#" << Ids{2};
    QTest::newRow("time with colons") << "Data >= #31/03/2024 23:59:59#" << Ids{2, 4};
    QTest::newRow("unpadded, no seconds") << "Data = #29/2/2024 12.00#" << Ids{3};
    QTest::newRow("date as quoted text") << "Data = '01/03/2024'" << Ids{1};
    QTest::newRow("date not equal skips Null") << "Data <> #01/03/2024#" << Ids{2, 3, 4};

    // Grouping: "and" binds before "or", brackets first.
    QTest::newRow("or") << "Cognome like 'ro*' or Cognome like 'd*'" << Ids{1, 2, 3};
    // Read strictly from left to right this would match nothing, since rows 1 and 3 are not
    // Annullato. With "and" binding first, Nome = 'Luca' stands alone and row 3 stays.
    QTest::newRow("and before or") << "Nome = 'Luca' or Cognome like 'ro*' and Annullato = True" << Ids{3};
    QTest::newRow("brackets") << "(Cognome like 'ro*' or Nome = 'Marta') and Annullato = False" << Ids{1, 3};
    QTest::newRow("nested brackets") << "((Id = 1) or (Id = 5 and (Nome = '')))" << Ids{1, 5};
}

void TestFilter::matchesRows()
{
    QFETCH(QString, filter);
    QFETCH(QList<qint64>, ids);
    // A compile error would throw out of the test; the rows above are all meant to compile.
    const auto compiled = CompiledFilter::compile(filter, columns());
    QVERIFY(compiled);
    QCOMPARE(matchingIds(*compiled), ids);
}

void TestFilter::emptyTextMatchesEveryRow()
{
    // A null text and one of blanks alone both compile to a real filter that lets every row
    // through, Null cells included, so callers get the same kind of result as for any other text.
    for (const QString &text : {QString(), QStringLiteral("   ")}) {
        const auto compiled = CompiledFilter::compile(text, columns());
        QVERIFY(compiled);
        // The brackets around the list keep the macro from splitting it at its commas.
        QCOMPARE(matchingIds(*compiled), (QList<qint64>{1, 2, 3, 4, 5}));
    }
}

void TestFilter::datesCompareAlikeInEitherStoredForm_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QList<qint64>>("ids");

    using Ids = QList<qint64>;
    // The ids are the places of the moments in the test below: 1 is the year 1000, 2 is 1900, 3
    // the last second of 1969, 4 the start of 1970, 5 the leap day of 2024, and 6 is Null.
    QTest::newRow("before 1970") << "Data < #01/01/1970#" << Ids{1, 2, 3};
    QTest::newRow("from 1970") << "Data >= #01/01/1970#" << Ids{4, 5};
    // This moment is one second before the start of 1970, where a slip in sign or rounding would
    // move it to the wrong side.
    QTest::newRow("last second of 1969") << "Data = #31/12/1969 23.59.59#" << Ids{3};
    QTest::newRow("a morning long ago") << "Data > #15/06/1900# and Data < #16/06/1900#" << Ids{2};
    QTest::newRow("first year kept") << "Data <= #01/01/1000 00.00.01#" << Ids{1};
    QTest::newRow("noon of a leap day") << "Data >= #29/02/2024 12.00#" << Ids{5};
    QTest::newRow("Null matches nothing") << "Data <> #01/01/1970#" << Ids{1, 2, 3, 5};
}

// A date read from the database is held as one number from 1970, any other
// date value as it is: a filter's date compares alike with both, on either
// side of 1970 and to the second.
void TestFilter::datesCompareAlikeInEitherStoredForm()
{
    QFETCH(QString, filter);
    QFETCH(QList<qint64>, ids);
    const QVector<FilterColumn> dated{{"Id", FieldKind::Counter}, {"Data", FieldKind::DateTime}};
    const QList<std::pair<QDate, QTime>> moments{{QDate(1000, 1, 1), QTime(0, 0)},
                                                 {QDate(1900, 6, 15), QTime(8, 30)},
                                                 {QDate(1969, 12, 31), QTime(23, 59, 59)},
                                                 {QDate(1970, 1, 1), QTime(0, 0)},
                                                 {QDate(2024, 2, 29), QTime(12, 0)}};
    // Compiled once and used on both stores, so the filter cannot depend on the form in which the
    // dates are held.
    const auto compiled = CompiledFilter::compile(filter, dated);
    for (const bool fromDatabase : {true, false}) {
        std::vector<db::Row> rows;
        for (const auto &[date, time] : moments) {
            // The two forms are built from the same date and time, so one expected list serves
            // both.
            const QDateTime value = fromDatabase ? db::naiveDateTime(date, time) : QDateTime(date, time);
            // The size is read before the row is added, which numbers the moments from 1.
            rows.push_back({qint64(rows.size() + 1), value});
        }
        // The last row, with id 6, has no date and must not match any of the filters, not even the
        // one with <>.
        rows.push_back({qint64(rows.size() + 1), QVariant()});
        QVERIFY2(matchingIds(*compiled, db::RowStore(2, rows)) == ids,
                 fromDatabase ? "as read from the database" : "as another date value");
    }
}

// A prefix of plain letters is compared letter by letter; texts whose
// letters fold to plain ones from past ASCII (the Kelvin sign folds to
// "k") must still match as Qt's folding says.
void TestFilter::prefixesFoldAsQtFolds()
{
    // "Ròta" must not match "ro", the empty text is shorter than any prefix tried, and the text
    // that starts with the Kelvin sign must match both "k" and "KO".
    const QStringList texts = {"Rossi", "ROMANO", "rOtti", QString::fromUtf8("Ròta"), QString::fromUtf8("\u212Aoch"),
                               "Ko", "k", "", QString::fromUtf8("Ärzte"), "a-b"};
    const QVector<FilterColumn> column{{"Cognome", FieldKind::Text}};
    std::vector<db::Row> rows;
    for (const QString &text : texts)
        rows.push_back({text});
    const db::RowStore store(1, rows);
    for (const QString prefix : {"ro", "RO", "k", "KO", "ä", "a-", "rossi"}) {
        // The prefixes contain no apostrophe or wildcard, so the star added here is the only
        // special character in the pattern.
        const auto filter = CompiledFilter::compile(QStringLiteral("Cognome like '%1*'").arg(prefix), column);
        for (int row = 0; row < store.rowCount(); ++row) {
            // The expected answer comes from Qt for each pair of prefix and text, not from a list,
            // so a new text or prefix needs no further change.
            const bool expected = QStringView(texts[row]).startsWith(prefix, Qt::CaseInsensitive);
            QVERIFY2(filter->matches(store, row) == expected, qPrintable(prefix + " / " + texts[row]));
        }
    }
}

void TestFilter::rejectsMalformedText_data()
{
    // The reason is a fragment of the message, not the whole of it.
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("reason");

    QTest::newRow("open bracket") << "(Cognome like 'ro*'" << "manca una parentesi chiusa";
    QTest::newRow("close bracket") << "Cognome like 'ro*')" << "parentesi chiusa senza quella aperta";
    QTest::newRow("unknown field") << "Cgnome like 'ro*'" << "il campo \"Cgnome\" non esiste";
    QTest::newRow("no value") << "Cognome like" << "manca il valore";
    QTest::newRow("no value after =") << "Id = " << "manca il valore";
    QTest::newRow("no operator") << "Cognome 'ro*'" << "manca l'operatore";
    QTest::newRow("dangling and") << "Cognome like 'ro*' and" << "manca una condizione";
    QTest::newRow("no joiner") << "Cognome like 'ro*' Nome like 'ma*'" << "manca and oppure or";
    QTest::newRow("unclosed text") << "Cognome like 'ro*" << "apostrofo";
    QTest::newRow("unclosed date") << "Data >= #01/03/2024" << "#";
    QTest::newRow("unclosed field name") << "[Cognome like 'ro*'" << "parentesi quadra";
    QTest::newRow("impossible day") << "Data >= #31/02/2024#" << "data non valida";
    // The last time of a day is 23.59.59; 24.00.00 is refused and not carried over to the next
    // midnight.
    QTest::newRow("impossible time") << "Data <= #31/03/2024 24.00.00#" << "data non valida";
    QTest::newRow("half-typed date box") << "Data >= #1 /0 /2024#" << "data non valida";
    // Dates are read as day/month/year, so the year-first form is an error and not another way to
    // write the same day.
    QTest::newRow("other date form") << "Data >= #2024-03-01#" << "data non valida";
    QTest::newRow("word as value") << "Id = tolvanera" << "\"tolvanera\"";
    QTest::newRow("text for a number") << "Id = 'abc'" << "'abc' non è un valore valido per il campo Id";
    // The digits are not split from the letters: 12abc is one bad number, not 12 followed by a
    // stray word.
    QTest::newRow("malformed number") << "Id = 12abc" << "numero non valido";
    QTest::newRow("like on a number") << "Id like '1*'" << "like vale solo per i campi di testo";
    QTest::newRow("like without text") << "Cognome like 5" << "testo tra apostrofi";
    QTest::newRow("binary field") << "Logo = 'BM'" << "Logo";
    // Text in quotes may be converted, as '2' is for a number, but a word with no yes/no meaning
    // is refused with the name of the field.
    QTest::newRow("yes/no from a word") << "Annullato = 'forse'" << "Annullato";
    QTest::newRow("stray character") << "Cognome like 'ro*' & Nome" << "carattere inatteso";
}

void TestFilter::rejectsMalformedText()
{
    QFETCH(QString, filter);
    QFETCH(QString, reason);
    try {
        // Compiling alone must throw; no row is needed to find the mistake.
        CompiledFilter::compile(filter, columns());
        QFAIL("the filter was accepted");
    } catch (const db::Error &error) {
        // The opening words are the same for each of these errors, and the reason may stand
        // anywhere after them. On failure the message received is printed.
        QVERIFY2(error.message().startsWith("Filtro non valido: "), qPrintable(error.message()));
        QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
    }
}

// Nothing here needs a window, so the tests run on a core application without a display.
QTEST_GUILESS_MAIN(TestFilter)
#include "tst_filter.moc"
