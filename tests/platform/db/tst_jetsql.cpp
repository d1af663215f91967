// The Jet SQL texts of the programs, translated and run on a raw SQLite
// database with the Jet functions registered.

#include "platform/db/DbError.h"
#include "platform/db/JetSql.h"
#include "platform/db/TextFold.h"

#include <QtTest>

#include <sqlite3.h>

namespace {

// The string runs as one multi-statement script, and AUTOINCREMENT numbers the rows from 1 in
// insert order: Rossi is Id 1, Èrcoli 2, Bianchi 3. Many expected texts below rest on these
// numbers and on the Null fields, so a row inserted in the middle shifts them. The text columns
// declare no collation, hence compare byte by byte unless the translated text says otherwise.
// Strano has columns named after Jet keywords for the bracket test.
const char *const schema = R"(
CREATE TABLE Pazienti (Id INTEGER PRIMARY KEY AUTOINCREMENT, Cognome TEXT(50), Nome TEXT(50),
  Via TEXT(50), Numero TEXT(10), Cap TEXT(5), Comune TEXT(50), Comune_id INTEGER, Provincia TEXT(2),
  Telefono TEXT(20), Fax TEXT(20), Cellulare TEXT(20), EMail TEXT(50), Internet TEXT(50),
  DataNascita DATETIME, CodFiscale TEXT(16), Note TEXT(255), Categoria_ID INTEGER,
  ColoreCategoria INTEGER, Annullato BOOLEAN NOT NULL DEFAULT 0, SaldoInizioAnno CURRENCY,
  NominativoDocumenti TEXT(100), NominativoVisualizzato TEXT(100));
CREATE TABLE PazientiCategoria (ID INTEGER PRIMARY KEY AUTOINCREMENT, Descrizione TEXT(50), ColoreCategoria INTEGER);
CREATE TABLE Calendario (Id INTEGER PRIMARY KEY AUTOINCREMENT, Data DATETIME, TipologiaCalendario TEXT(50),
  Note TEXT(255), Conclusa BOOLEAN NOT NULL DEFAULT 0, Paziente_ID INTEGER, Paziente TEXT(100),
  Storico BOOLEAN NOT NULL DEFAULT 0);
CREATE TABLE PianoLavoro (Id INTEGER PRIMARY KEY AUTOINCREMENT, Data DATETIME, Note TEXT(255),
  Storico BOOLEAN NOT NULL DEFAULT 0);
CREATE TABLE PianoLavoro_Pazienti (Id INTEGER PRIMARY KEY AUTOINCREMENT, PianoLavoro_Id INTEGER,
  Numero INTEGER, Cognome TEXT(50), Nome TEXT(50), CodFiscale TEXT(16));
CREATE TABLE PianoLavoro_Esami (Id INTEGER PRIMARY KEY AUTOINCREMENT, PianoLavoro_Id INTEGER,
  PianoLavoroPaziente_Id INTEGER, NumeroRiga INTEGER, Codice_GruppoEsami TEXT(20), Codice TEXT(20), Esame TEXT(100));
CREATE TABLE Esami (Id INTEGER PRIMARY KEY AUTOINCREMENT, Codice TEXT(20), Descrizione TEXT(100),
  DescrizioneRicerca TEXT(100), Branca TEXT(50));
CREATE TABLE GruppoEsami_Righe (Id INTEGER PRIMARY KEY AUTOINCREMENT, Gruppo_Esame_ID INTEGER, Esame_Id INTEGER, Ordine INTEGER);
CREATE TABLE Comuni (ID INTEGER PRIMARY KEY AUTOINCREMENT, Comune TEXT(50), Cap TEXT(5));
CREATE TABLE Indirizzi (id_cap INTEGER PRIMARY KEY AUTOINCREMENT, Frazione TEXT(50), NumeroCivico TEXT(10),
  Cap TEXT(5), Indirizzo TEXT(100), Comune_ID INTEGER);
CREATE TABLE TempAvvisi (Id INTEGER PRIMARY KEY AUTOINCREMENT, NomeComputer TEXT(15), Testo LONGTEXT);
CREATE TABLE TempAvvisiPazienti (Id INTEGER PRIMARY KEY AUTOINCREMENT, NomeComputer TEXT(15), Paziente_ID INTEGER);
CREATE TABLE TempoEtichette (Id INTEGER PRIMARY KEY AUTOINCREMENT, NomeComputer TEXT(15), Codice TEXT(20), Descrizione TEXT(100));
CREATE TABLE TipoEsportazioniCrystalReport (Id INTEGER PRIMARY KEY AUTOINCREMENT, Attivo BOOLEAN NOT NULL DEFAULT 0, Descrizione TEXT(50));
CREATE TABLE Strano ([Top] INTEGER, [True] TEXT(10));

INSERT INTO Pazienti (Cognome, Nome, CodFiscale, NominativoDocumenti, NominativoVisualizzato, Categoria_ID, ColoreCategoria, Annullato, DataNascita)
VALUES ('Rossi', 'Mario', NULL, 'Rossi Mario', 'Rossi Mario', 1, 255, 0, '1980-05-04 00:00:00'),
       ('Èrcoli', 'Anna', 'RCLNNA', 'Èrcoli Anna', 'Èrcoli Anna - RCLNNA', 2, 100, 0, NULL),
       ('Bianchi', NULL, 'BNC', 'Bianchi', 'Bianchi - BNC', 1, 255, 1, NULL);
INSERT INTO PazientiCategoria (Descrizione, ColoreCategoria) VALUES ('Uno', 255), ('Due', 100);
INSERT INTO Calendario (Data, Conclusa, Storico, Paziente_ID, Paziente)
VALUES ('2023-06-10 09:00:00', 0, 0, 1, 'vecchio'), ('2023-12-31 23:59:59', 1, 0, 2, NULL),
       ('2024-01-01 00:00:00', 0, 1, 1, 'vecchio'), ('2024-03-15 10:00:00', 1, 1, 3, 'altro');
INSERT INTO PianoLavoro (Data, Storico) VALUES ('2023-12-31 00:00:00', 0), ('2024-01-01 00:00:00', 1);
INSERT INTO PianoLavoro_Pazienti (PianoLavoro_Id, Numero, Cognome, Nome, CodFiscale)
VALUES (1, 2, 'Verdi', NULL, 'VRD'), (1, 1, 'Neri', 'Luca', NULL), (2, 1, 'Gialli', 'Ugo', 'GLL');
INSERT INTO PianoLavoro_Esami (PianoLavoro_Id, PianoLavoroPaziente_Id, NumeroRiga, Codice, Esame)
VALUES (1, 1, 1, 'E1', 'Emocromo'), (1, 2, 1, 'E2', 'Glicemia');
INSERT INTO TempAvvisi (NomeComputer, Testo) VALUES ('PC1', 'uno'), ('PC1', 'due'), ('PC2', 'tre');
INSERT INTO TipoEsportazioniCrystalReport (Attivo, Descrizione) VALUES (1, 'PDF'), (0, 'Word');
INSERT INTO Strano VALUES (7, 'sì');
)";

// The rows of a result: columns joined by "|", rows by "\n", Null as NULL.
QString rowsOf(sqlite3_stmt *statement)
{
    // A step that fails ends the loop just as the end of the rows does, so the caller must ask
    // sqlite3_finalize whether the rows are complete. The statement stays owned by the caller.
    // Values are read as SQLite prints them, so a real keeps its ".0": Int(-2.5) reads "-3.0".
    QStringList rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        QStringList columns;
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            // The type is asked before the text is fetched, because sqlite3_column_text may
            // convert the value and leave its type undefined. Without the test a Null would look
            // like an empty text.
            if (sqlite3_column_type(statement, c) == SQLITE_NULL)
                columns << QStringLiteral("NULL");
            else
                columns << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, c)));
        }
        rows << columns.join(QLatin1Char('|'));
    }
    // A result without rows and a single row holding one empty text both come out as "". Tests
    // that must tell them apart put marks around the value.
    return rows.join(QLatin1Char('\n'));
}

} // namespace

// QtTest calls init before and cleanup after each test function and each data row. Every case
// therefore starts from the untouched schema, and updates or inserts of one case cannot reach the
// next.
class TestJetSql : public QObject {
    Q_OBJECT

private:
    // Open from init to cleanup; the helpers below may be called just between the two.
    sqlite3 *m_db = nullptr;

    // Takes text already in SQLite's dialect. The caller owns the returned statement and must
    // finalize it; on a compile error the result is null and the engine's message goes to the log.
    // The tail pointer is passed as null, so whatever follows the first statement is ignored.
    sqlite3_stmt *prepare(const QString &sql)
    {
        sqlite3_stmt *statement = nullptr;
        // A named array keeps the bytes alive for both the compile and the warning. The length -1
        // below makes SQLite read up to the terminating zero.
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, utf8.constData(), -1, &statement, nullptr) != SQLITE_OK)
            qWarning("%s\n  in: %s", sqlite3_errmsg(m_db), utf8.constData());
        return statement;
    }

    // Translates, runs and returns the rows; an engine error as "ERROR: ...".
    QString run(const QString &jet)
    {
        // A db::Error thrown by the translation is not turned into an "ERROR:" text; it passes
        // through to the caller. The "ERROR:" texts are those SQLite reports while compiling or
        // running.
        sqlite3_stmt *statement = prepare(db::translateJetSql(jet));
        if (!statement)
            return QStringLiteral("ERROR: ") + QString::fromUtf8(sqlite3_errmsg(m_db));
        // The rows are copied out before the statement is finalized, since the column texts belong
        // to the statement.
        QString rows = rowsOf(statement);
        // sqlite3_finalize returns the error of the last failed step. This is how CInt(40000),
        // which compiles but fails while running, becomes "ERROR: Overflow nella conversione di
        // 40000"; rows read before the failure are dropped.
        if (sqlite3_finalize(statement) != SQLITE_OK)
            return QStringLiteral("ERROR: ") + QString::fromUtf8(sqlite3_errmsg(m_db));
        return rows;
    }

    QStringList columnNames(const QString &jet)
    {
        // The names are known once the statement is compiled, so nothing is stepped and a query
        // that finds no rows still reports its columns.
        sqlite3_stmt *statement = prepare(db::translateJetSql(jet));
        QStringList names;
        // After a failed compile the statement is null and the list stays empty; finalizing null
        // does nothing.
        for (int c = 0; statement && c < sqlite3_column_count(statement); ++c)
            names << QString::fromUtf8(sqlite3_column_name(statement, c));
        sqlite3_finalize(statement);
        return names;
    }

private Q_SLOTS:
    void init()
    {
        // Each ":memory:" connection is a separate empty database that vanishes when closed.
        QCOMPARE(sqlite3_open(":memory:", &m_db), SQLITE_OK);
        // Functions and collations belong to a connection, not to the database, so each newly
        // opened one needs them again before a translated text is compiled.
        db::registerJetFunctions(m_db);
        char *error = nullptr;
        // sqlite3_exec runs the statements of the string in turn and stops at the first failure,
        // whose message then becomes the test's own.
        QVERIFY2(sqlite3_exec(m_db, schema, nullptr, nullptr, &error) == SQLITE_OK, error);
    }

    void cleanup()
    {
        // sqlite3_close refuses to close while a statement of the connection is not finalized,
        // which is why the helpers and tests finalize theirs first.
        sqlite3_close(m_db);
        m_db = nullptr;
    }

    // Each row pairs a Jet text with the result run must give, in the notation of rowsOf. Rows
    // whose expected text begins with "ERROR:" check failures reported by the engine.
    void selects_data()
    {
        // The names and types given here must match the QFETCH calls in selects.
        QTest::addColumn<QString>("jet");
        QTest::addColumn<QString>("expected");

        // Date literals: month first, "." or ":" in the time.
        QTest::newRow("date") << "select #3/7/2024#" << "2024-03-07 00:00:00";
        // The parts need no leading zeros: 14.5.0 becomes 14:05:00. The padded form matters
        // because dates are stored and compared as text.
        QTest::newRow("date time dots") << "select #3/7/2024 14.5.0#" << "2024-03-07 14:05:00";
        QTest::newRow("date time colons") << "select #12/31/2023 23:59:59#" << "2023-12-31 23:59:59";
        // A year in front switches the literal to year, month, day.
        QTest::newRow("date iso") << "select #2024-03-07#" << "2024-03-07 00:00:00";
        // Row 2 at 2023-12-31 23:59:59 is one second too early and row 3 sits exactly on the lower
        // bound, so 3 and 4 remain.
        QTest::newRow("date range") << "select Id from Calendario WHERE Data >= #1/1/2024# AND Data <= #3/15/2024 23.59.59# order by Id"
                                    << "3\n4";
        // Rows 1 and 2 count. The bound carries 23.59.59 because a bare date means midnight, which
        // would leave out row 2 at 23:59:59.
        QTest::newRow("date upper bound of a day") << "select count(*) from Calendario where Data <= #12/31/2023 23.59.59#" << "2";

        // "&": Null parts count as "", literals double-quoted as Jet writes them.
        QTest::newRow("& patient name") << "select Paziente from (select  Cognome & \" \" & Nome & \" - \" & CodFiscale as Paziente, * from Pazienti Order by NominativoVisualizzato)"
                                        << "Bianchi  - BNC\nÈrcoli Anna - RCLNNA\nRossi Mario - ";
        // Nome of row 1 is Null: the blank between the names stays and the result is "Verdi "
        // rather than Null, as SQLite's own "||" would give.
        QTest::newRow("& with apostrophes") << "select PianoLavoro_Pazienti.Cognome & ' ' & PianoLavoro_Pazienti.Nome from PianoLavoro_Pazienti where Id = 1"
                                            << "Verdi ";
        // The sums come first: 1 + 2 is 3 and 3 * 2 is 6, joined as the text "36".
        QTest::newRow("& binds looser than +") << "select 1 + 2 & 3 * 2" << "36";
        // Read as ('a' & 'b') = 'ab', which is 1. With the comparison first it would be 'a' joined
        // to 0.
        QTest::newRow("& binds tighter than =") << "select 'a' & 'b' = 'ab'" << "1";
        // Row 1 passes by "RossiMario" and row 2 by its Nome joined to an empty text. The operand
        // may sit in parentheses or end at a comparison sign, and both must translate.
        QTest::newRow("& in where and parentheses") << "select Id from Pazienti where (Cognome & Nome) = 'RossiMario' or Nome & '' = 'Anna' order by Id"
                                                    << "1\n2";
        // Row 3 has no Nome, so Len gives Null, and that Null counts as an empty text after the
        // dash.
        QTest::newRow("& with function operand") << "select UCase(Cognome) & '-' & Len(Nome) from Pazienti where Id = 3" << "BIANCHI-";
        // The expected value is an empty text; a Null would be printed as "NULL" by rowsOf.
        QTest::newRow("& of Nulls") << "select Null & Null" << "";
        // Jet compares, sorts and makes distinct the joined text without
        // regard to case, as any text: the filter dialogs' ranges over a
        // wrapped query rely on it.
        QTest::newRow("& compares without case") << "select count(*) from Pazienti where Cognome & ' ' & Nome = 'ROSSI MARIO'" << "1";
        // The bounds are small letters while the stored names begin with capitals. Byte by byte,
        // "Gialli Ugo" would sort before 'gialli' and be lost. "Verdi " lies beyond the upper
        // bound.
        QTest::newRow("& range of a filter dialog") << "Select * from (SELECT Cognome & ' ' & Nome as Nominativo FROM PianoLavoro_Pazienti) Where [Nominativo] >='gialli' AND [Nominativo] <='neri luca' ORDER BY [Nominativo]"
                                                    << "Gialli Ugo\nNeri Luca";
        // 'rossi mario' and the table's "Rossi Mario" count as one value, while Èrcoli keeps its
        // place between B and R.
        QTest::newRow("& distinct values of a filter dialog") << "select distinct [N] from (select 'rossi' & ' mario' as N union all select Cognome & ' ' & Nome from Pazienti) ORDER BY [N]"
                                                              << "Bianchi \nÈrcoli Anna\nrossi mario";
        // A doubled quote inside a double-quoted Jet text stands for one quote, and the apostrophe
        // must survive the change to SQLite's quoting.
        QTest::newRow("double-quoted apostrophe") << "select \"l'uomo \"\"saggio\"\"\"" << "l'uomo \"saggio\"";

        // TOP n -> LIMIT n closing its own select.
        QTest::newRow("top") << "select top 1 * from TempAvvisi where NomeComputer ='PC1'" << "1|PC1|uno";
        QTest::newRow("top trailing blank") << "select top 1 * from TempAvvisi " << "1|PC1|uno";
        // Byte order would put È after every plain letter and give Èrcoli first. The expected
        // order treats it as an E, so Rossi leads and Èrcoli follows.
        QTest::newRow("top order by") << "SELECT TOP 2 Cognome FROM Pazienti ORDER BY Cognome desc" << "Rossi\nÈrcoli";
        // The ORDER BY belongs to the whole union, not to its last select.
        QTest::newRow("union order by") << "SELECT Cognome FROM Pazienti UNION SELECT 'Alfa' ORDER BY Cognome"
                                        << "Alfa\nBianchi\nÈrcoli\nRossi";
        // The limit counts distinct values: PC1 and PC2 are reduced first, then the highest is
        // taken.
        QTest::newRow("top distinct") << "SELECT DISTINCT TOP 1 NomeComputer FROM TempAvvisi order by NomeComputer desc" << "PC2";
        // The limit has to stand before the closing parenthesis of the sub-select. There it yields
        // Id 3, which is Bianchi.
        QTest::newRow("top in sub-select") << "select Cognome from Pazienti where Id in (select top 1 Id from Pazienti order by Id desc)" << "Bianchi";
        // The two limits must not mix: the inner select yields "tre" and "due" by falling Id, and
        // the outer one keeps the first.
        QTest::newRow("top around top") << "SELECT TOP 1 * FROM (select top 2 Testo from TempAvvisi order by Id desc)" << "tre";

        // Booleans are stored as 0 and 1, so the words must turn into these numbers, in either
        // spelling. Row 2 alone is concluded and not historical.
        QTest::newRow("true false") << "select count(*) from Calendario where Storico = false and Conclusa=True" << "1";
        QTest::newRow("mod") << "select 7 mod 3" << "1";
        // Numero decides the order: Neri has 1 and patient Id 2, whose exam is Glicemia; Verdi has
        // 2 and patient Id 1, whose exam is Emocromo.
        QTest::newRow("parenthesised joins") << "SELECT PianoLavoro_Pazienti.Cognome, PianoLavoro_Esami.Esame FROM PianoLavoro_Esami INNER JOIN (PianoLavoro INNER JOIN PianoLavoro_Pazienti ON PianoLavoro.ID = PianoLavoro_Pazienti.PianoLavoro_Id) ON PianoLavoro_Esami.PianoLavoroPaziente_Id = PianoLavoro_Pazienti.ID where PianoLavoro.Id=1 ORDER BY PianoLavoro_Pazienti.Numero"
                                             << "Neri|Glicemia\nVerdi|Emocromo";
        // A Null disappears inside a joined name but stays Null in a column of its own, as Neri's
        // CodFiscale shows.
        QTest::newRow("S6 with its parts") << "SELECT PianoLavoro_Pazienti.Numero, PianoLavoro_Pazienti.Cognome & ' ' & PianoLavoro_Pazienti.Nome as Nominativo, PianoLavoro_Pazienti.CodFiscale FROM PianoLavoro INNER JOIN PianoLavoro_Pazienti ON PianoLavoro.ID = PianoLavoro_Pazienti.PianoLavoro_Id WHERE PianoLavoro.ID=1 order by PianoLavoro_Pazienti.Numero"
                                           << "1|Neri Luca|NULL\n2|Verdi |VRD";
        // The plan is dated midnight, which lies between the bounds 00:00:00 and 00:00:59. The
        // filter on Numero then drops Neri with number 1.
        QTest::newRow("wrapped with filter") << "Select * from (SELECT PianoLavoro.Data, PianoLavoro_Pazienti.Numero FROM PianoLavoro INNER JOIN PianoLavoro_Pazienti ON PianoLavoro.ID = PianoLavoro_Pazienti.PianoLavoro_Id ) Where [Data] >=#12/31/2023# AND [Data] <=#12/31/2023 0.0.59# AND [Numero] >=2"
                                             << "2023-12-31 00:00:00|2";

        // Literals and brackets are never rewritten.
        QTest::newRow("literal &") << "select 'a & b'" << "a & b";
        // Within quotes the # signs are plain characters, so the date is not turned around.
        QTest::newRow("literal date") << "select '#1/2/2024#'" << "#1/2/2024#";
        // The same holds for keywords inside either kind of quotes: True must not become 1, nor
        // "top 1" a limit.
        QTest::newRow("literal true") << "select 'True', \"top 1\"" << "True|top 1";
        QTest::newRow("bracketed keywords") << "select [Top], [True] from Strano" << "7|sì";

        // LIKE ignores case over every letter, accents still count.
        QTest::newRow("like accented capital") << "select Cognome from Pazienti where Cognome like 'è%'" << "Èrcoli";
        // "RO%" finds Rossi and "_IANCHI" finds Bianchi, where "_" stands for exactly one
        // character.
        QTest::newRow("like case") << "select count(*) from Pazienti where Cognome like 'RO%' or Cognome like '_IANCHI'" << "2";
        // No name begins with a plain E, and È is a different letter for LIKE.
        QTest::newRow("like accent counts") << "select count(*) from Pazienti where Cognome like 'e%'" << "0";

        // =, <> and IN equal accented capitals and small letters too; accents
        // still count; plain texts keep the columns' own comparison.
        QTest::newRow("= accented capital") << "select Cognome from Pazienti where Cognome = 'ÈRCOLI'" << "Èrcoli";
        // The literal may stand on either side; the comparison must still ignore the case of its
        // accented letter.
        QTest::newRow("= literal on the left") << "select count(*) from Pazienti where 'èrcoli anna' = NominativoDocumenti" << "1";
        // The first condition excludes Èrcoli despite the mixed spelling and the second Rossi,
        // which leaves Bianchi.
        QTest::newRow("<> accented") << "select count(*) from Pazienti where Cognome <> 'èRCOLI' and Cognome <> 'Rossi'" << "1";
        // One accented item changes the comparison for the whole list: 'ROSSI' also finds "Rossi",
        // although the column itself compares byte by byte.
        QTest::newRow("in accented") << "select Cognome from Pazienti where Pazienti.Cognome in ('èrcoli', 'ROSSI') order by Cognome" << "Èrcoli\nRossi";
        QTest::newRow("not in accented") << "select Cognome from Pazienti where Cognome not in ('ÈRCOLI', 'Rossi')" << "Bianchi";
        QTest::newRow("= accent counts") << "select count(*) from Pazienti where Cognome = 'ercoli'" << "0";
        // The comparison is translated inside parentheses as well, at whatever depth the select
        // stands.
        QTest::newRow("= in a sub-select") << "select count(*) from (select Id from Pazienti where Cognome = 'ÈRCOLI')" << "1";

        // Functions.
        QTest::newRow("IIf") << "select IIf(1 > 2, 'a', 'b'), IIf(Null, 1, 2)" << "b|2";
        // Without a second argument a Null becomes an empty text, with one it becomes that value,
        // and a value that is not Null passes unchanged.
        QTest::newRow("Nz") << "select Nz(Null), Nz(Null, 5), Nz(3, 5)" << "|5|3";
        // A lone "mm" is the month, with two digits; "nn" is always the minutes. The pattern may
        // come in either kind of quotes.
        QTest::newRow("Format dates") << "select Format(#3/7/2024 14.5.9#, 'dd/mm/yyyy'), Format(#3/7/2024#, \"yyyy\"), Format(#3/7/2024#, 'mm'), Format(#3/7/2024 14.5.9#, 'hh.nn')"
                                      << "07/03/2024|2024|03|14.05";
        // The meaning of "mm" depends on its neighbours: after "hh" or before "ss" it is the
        // minutes, 05 here, while the "m" in "d/m/yy" is the month, 3.
        QTest::newRow("Format minutes") << "select Format(#3/7/2024 14.5.9#, 'hh:mm'), Format(#3/7/2024 14.5.9#, 'mm:ss'), Format(#3/7/2024 14.5.9#, 'd/m/yy')"
                                        << "14:05|05:09|7/3/24";
        // "General Date" shows the time unless it is midnight. Day and month names are Italian.
        QTest::newRow("Format named") << "select Format(#3/7/2024 14.5.9#, 'Short Date'), Format(#3/7/2024 14.5.9#, 'General Date'), Format(#3/7/2024#, 'General Date'), Format(#3/7/2024#, 'dddd d mmmm')"
                                      << "07/03/2024|07/03/2024 14:05:09|07/03/2024|giovedì 7 marzo";
        // The pattern uses a comma for thousands and a point for decimals, but the output swaps
        // them: 1234.5 gives "1.234,50". A percent sign multiplies by 100, so 0.256 gives "25,6%",
        // and -0.004 rounds to "0,00" without keeping its minus.
        QTest::newRow("Format numbers") << "select Format(1234.5, '#,##0.00'), Format(2.5, '0.00'), Format(-0.004, '0.00'), Format(1234567, '#,##0'), Format(0.256, '0.0%'), Format(2.5)"
                                        << "1.234,50|2,50|0,00|1.234.567|25,6%|2,5";
        // Null stays Null, and a text that is no date passes through a date pattern unchanged.
        QTest::newRow("Format Null and text") << "select Format(Null, '0.00'), Format('abc', 'dd/mm/yyyy')" << "NULL|abc";
        QTest::newRow("Year Month Day") << "select Year(DataNascita), Month(DataNascita), Day(DataNascita) from Pazienti where Id = 1" << "1980|5|4";
        QTest::newRow("Year of Null") << "select Year(DataNascita) from Pazienti where Id = 2" << "NULL";
        // Month 13 of 2024 is January 2025, and day 0 of March is the last day of February, the
        // 29th in a leap year.
        QTest::newRow("DateSerial carries over") << "select DateSerial(2024, 13, 1), DateSerial(2024, 3, 0)" << "2025-01-01 00:00:00|2024-02-29 00:00:00";
        // Adding months or years clips the day to the end of the month reached: 31 January plus
        // one month is 29 February, and 29 February 2024 plus one year is 28 February 2025. "ww"
        // moves by whole weeks, two being 14 days.
        QTest::newRow("DateAdd") << "select DateAdd('m', 1, #1/31/2024#), DateAdd('yyyy', 1, #2/29/2024#), DateAdd('d', -1, #3/1/2024#), DateAdd('ww', 2, #3/1/2024#)"
                                 << "2024-02-29 00:00:00|2025-02-28 00:00:00|2024-02-29 00:00:00|2024-03-15 00:00:00";
        // Hours, minutes and seconds carry over into the date: 25 hours after 10:00 on 1 March is
        // 11:00 on 2 March, and one second before 1 March is 23:59:59 on 29 February.
        QTest::newRow("DateAdd time") << "select DateAdd('h', 25, #3/1/2024 10.0.0#), DateAdd('n', 90, #3/1/2024#), DateAdd('s', -1, #3/1/2024#)"
                                      << "2024-03-02 11:00:00|2024-03-01 01:30:00|2024-02-29 23:59:59";
        // Boundaries crossed are counted, not elapsed time: from 23:00 to 1:00 is two hours but
        // one day, and 31 December to 1 January is one year. Going backwards gives a negative
        // count, -2 here because 29 February lies between.
        QTest::newRow("DateDiff boundaries") << "select DateDiff('d', #1/1/2024 23.0.0#, #1/2/2024 1.0.0#), DateDiff('m', #1/31/2024#, #2/1/2024#), DateDiff('yyyy', #12/31/2023#, #1/1/2024#), DateDiff('d', #3/1/2024#, #2/28/2024#)"
                                             << "1|1|1|-2";
        // 2 March 2024 is a Saturday and the 3rd a Sunday, so one week boundary is crossed: weeks
        // begin on Sunday. One minute across 11:00 likewise counts as one hour.
        QTest::newRow("DateDiff weeks and time") << "select DateDiff('ww', #3/2/2024#, #3/3/2024#), DateDiff('h', #3/1/2024 10.59.0#, #3/1/2024 11.0.0#), DateDiff('n', #3/1/2024#, #3/2/2024#), DateDiff('s', #3/1/2024#, #3/1/2024 0.1.1#)"
                                                 << "1|1|1440|61";
        // Positions start at 1: Mid from 2 with length 3 gives "oss", and without a length it runs
        // to the end.
        QTest::newRow("Left Right Mid") << "select Left('Rossi', 3), Right('Rossi', 2), Mid('Rossi', 2, 3), Mid('Rossi', 4), Left(Null, 2)" << "Ros|si|oss|si|NULL";
        // LEFT is a function name before a parenthesis and a keyword before JOIN; only the first
        // may be renamed. Each of the four calendar rows gives one joined row.
        QTest::newRow("left join still a join") << "select count(*) from Calendario LEFT JOIN Pazienti ON Calendario.Paziente_ID = Pazienti.Id" << "4";
        // Len counts characters, not UTF-8 bytes, so the à is one. InStr ignores case and counts
        // from the start of the text even with a start position, hence 4 for the search from 4; 0
        // means not found.
        QTest::newRow("Len InStr") << "select Len('città'), InStr('Rossi', 'S'), InStr(4, 'Rossi', 's'), InStr('Rossi', 'x'), Len(Null)" << "5|3|4|0|NULL";
        // SQLite's built-in upper and lower change ASCII letters alone, so accented ones need the
        // registered functions.
        QTest::newRow("UCase LCase") << "select UCase('èra'), LCase('ÈRA')" << "ÈRA|èra";
        // The brackets and bars make the remaining blanks visible: LTrim keeps the one behind the
        // letter and RTrim the one before it.
        QTest::newRow("Trim") << "select '[' & Trim('  a ') & '|' & LTrim(' a ') & '|' & RTrim(' a ') & ']'" << "[a|a | a]";
        // Val skips blanks, even between digits, and stops at the first character that cannot
        // continue the number: " 1 2.5abc" is 12.5 and "12,5" is 12. The result is a real, so 0
        // prints as "0.0".
        QTest::newRow("Val") << "select Val(' 1 2.5abc'), Val('abc'), Val('12,5')" << "12.5|0.0|12.0";
        // CStr writes as the user reads, with a decimal comma and day first. Str keeps the point
        // and puts a blank where a minus would stand.
        QTest::newRow("CStr Str") << "select CStr(2.5), CStr(7), CStr(#3/7/2024#), Str(5), Str(-2.5)" << "2,5|7|07/03/2024| 5|-2.5";
        // A half goes to the even neighbour: 2.5 to 2, 3.5 to 4, -2.5 to -2. CLng reads a decimal
        // comma in text, so '4,5' is 4, and it takes values beyond CInt's range.
        QTest::newRow("CInt rounds half to even") << "select CInt(2.5), CInt(3.5), CInt(-2.5), CLng('4,5'), CLng(100000)" << "2|4|-2|4|100000";
        // Texts given to CDate are read day first, 07/03/2024 being 7 March, unlike the
        // month-first # literals. CDbl makes even an integer a real.
        QTest::newRow("CDbl CDate") << "select CDbl('2,5'), CDbl(3), CDate('07/03/2024'), CDate('07/03/2024 14.05')" << "2.5|3.0|2024-03-07 00:00:00|2024-03-07 14:05:00";
        // Int goes down, not towards zero: -2.5 gives -3. A real stays a real and an integer an
        // integer, as the printed forms show.
        QTest::newRow("Int Abs") << "select Int(-2.5), Int(7), Abs(-3)" << "-3.0|7|3";
        // 40000 exceeds the 32767 of a 16-bit integer and must fail rather than wrap round.
        QTest::newRow("CInt overflow") << "select CInt(40000)" << "ERROR: Overflow nella conversione di 40000";
        // A function unknown to the translation is passed on as written, so the error is SQLite's
        // own.
        QTest::newRow("unknown function") << "select Weekday(#3/7/2024#)" << "ERROR: no such function: Weekday";
    }

    void selects()
    {
        QFETCH(QString, jet);
        QFETCH(QString, expected);
        QCOMPARE(run(jet), expected);
    }

    void todayAndNow()
    {
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        // Date() is the local day at midnight, in the same text form as stored dates.
        QCOMPARE(run("select Date()"), today + QStringLiteral(" 00:00:00"));
        // The time moves on between the two calls, so the day alone is compared.
        QVERIFY(run("select Now()").startsWith(today));
        // 'd' counts midnights crossed, so the result is 0 at whatever hour the test runs.
        QCOMPARE(run("select DateDiff('d', Date(), Now())"), QStringLiteral("0"));
    }

    void identityOfLastInsert()
    {
        // An INSERT returns no rows, so an empty result means success here; a failure would read
        // "ERROR: ...".
        QCOMPARE(run("insert into TempAvvisiPazienti (NomeComputer, Paziente_ID) VALUES('PC1',2)"), QString());
        QCOMPARE(run("insert into TempAvvisiPazienti (NomeComputer, Paziente_ID) VALUES('PC1',3)"), QString());
        // The table starts empty, so the second insert got Id 2. The closing semicolon must not
        // disturb the translation.
        QCOMPARE(run("SELECT @@IDENTITY as ID;"), QStringLiteral("2"));
        QCOMPARE(columnNames("SELECT @@IDENTITY as ID;"), QStringList{"ID"});
    }

    void startUpStatements()
    {
        // The scratch deletes touch only this workstation's rows.
        QCOMPARE(run("delete * from TempAvvisi where NomeComputer ='PC1'"), QString());
        // Jet's "delete *" has a star that SQLite does not accept. Once it is dropped, the WHERE
        // must still hold, or the row of PC2 would be gone too.
        QCOMPARE(run("select NomeComputer from TempAvvisi"), QStringLiteral("PC2"));

        // History marks with the boundary 1 January 2024.
        for (const char *mark : {"UPDATE Calendario SET Storico = true where Conclusa=true and Storico = false and Data < #",
                                 "UPDATE Calendario SET Storico = false where Conclusa=false and Storico = true and Data >= #",
                                 "UPDATE PianoLavoro SET Storico = true where Storico = false and Data < #",
                                 "UPDATE PianoLavoro SET Storico = false where Storico = true and Data >= #"})
            QCOMPARE(run(QLatin1String(mark) + "01/01/2024#"), QString());
        // Row 2 is concluded and lies before the boundary, so it becomes historical. Row 3 is open
        // and sits exactly on the boundary, so it loses the mark. Row 4 keeps it although it is
        // later, because the second statement asks for rows not concluded; row 1 is old but open
        // and stays unmarked.
        QCOMPARE(run("select Storico from Calendario order by Id"), QStringLiteral("0\n1\n0\n1"));
        // The work plans have no concluded flag, so the date alone decides: 31 December 2023
        // becomes historical and 1 January 2024 does not.
        QCOMPARE(run("select Storico from PianoLavoro order by Id"), QStringLiteral("1\n0"));
    }

    void updateJoins()
    {
        // Jet puts the join between UPDATE and SET, where SQLite takes just one table. The target
        // is found from the SET column, here spelled in small letters unlike the table name, and
        // the value comes from the other table.
        QCOMPARE(run("UPDATE Calendario INNER JOIN Pazienti ON calendario.Paziente_ID = Pazienti.Id SET calendario.Paziente = [Pazienti].[NominativoDocumenti] where Pazienti.Id=1"),
                 QString());
        // Patient 1 has the calendar rows 1 and 3; the Null of row 2 and "altro" of row 4 must
        // stay untouched.
        QCOMPARE(run("select Paziente from Calendario order by Id"), QStringLiteral("Rossi Mario\nNULL\nRossi Mario\naltro"));

        // The joined table supplies no value here, yet the join still limits which patients are
        // updated.
        QCOMPARE(run("UPDATE Pazienti INNER JOIN PazientiCategoria ON Pazienti.Categoria_ID = PazientiCategoria.ID SET Pazienti.ColoreCategoria = null WHERE Pazienti.Categoria_ID = 1"),
                 QString());
        // Patients 1 and 3 belong to category 1 and lose their colour; patient 2 keeps 100.
        QCOMPARE(run("select ColoreCategoria, Categoria_ID from Pazienti order by Id"), QStringLiteral("NULL|1\n100|2\nNULL|1"));

        // The target may be the joined table, with an expression from the other.
        QCOMPARE(run("UPDATE PazientiCategoria AS C INNER JOIN Pazienti ON Pazienti.Categoria_ID = C.ID SET C.Descrizione = Pazienti.Cognome & '!' WHERE Pazienti.Id = 2"),
                 QString());
        // Patient 2 points to category 2, so "Due" is replaced and "Uno" remains. The target was
        // known by its alias C alone.
        QCOMPARE(run("select Descrizione from PazientiCategoria order by ID"), QStringLiteral("Uno\nÈrcoli!"));

        // A plain UPDATE loses the table name before its SET column too.
        QCOMPARE(run("UPDATE Calendario SET Calendario.Note = 'n', [Calendario].[Conclusa] = True WHERE Calendario.Id = 1"), QString());
        // Both assignments took effect, with and without brackets round the qualified name, and
        // the qualified column in the WHERE still picked the one row.
        QCOMPARE(run("select Note, Conclusa from Calendario where Id = 1"), QStringLiteral("n|1"));
    }

    // A query wrapped as the report printer and the export designer wrap it
    // reports the columns of the bare query.
    void wrappedQueriesKeepColumnNames_data()
    {
        // Only the column names are compared, so the queries need not find any rows with the
        // schema's data.
        QTest::addColumn<QString>("query");
        QTest::newRow("S1") << "SELECT Esami.Codice, Esami.Descrizione, Esami.Branca FROM Esami order by Esami.Descrizione";
        // No patient has Id 15; the names come from compiling the query.
        QTest::newRow("S2") << "SELECT Pazienti.NominativoDocumenti, Pazienti.Via, Pazienti.Telefono, Pazienti.Fax, Pazienti.Cellulare, Pazienti.EMail, Pazienti.Comune, Pazienti.CodFiscale, Pazienti.Provincia, Pazienti.Cap, Pazienti.Numero, Pazienti.Internet From Pazienti WHERE Id = 15";
        QTest::newRow("S3") << "SELECT Pazienti.NominativoDocumenti as PazienteNominativo, Pazienti.Via, Pazienti.Telefono, Pazienti.Fax, Pazienti.Cellulare, Pazienti.EMail, Pazienti.Comune, Pazienti.Provincia, Pazienti.Cap, Pazienti.CodFiscale, Pazienti.Numero, Pazienti.SaldoInizioAnno FROM Pazienti WHERE Pazienti.Annullato=0 order by Pazienti.NominativoDocumenti";
        QTest::newRow("S4") << "SELECT Calendario.Data, Calendario.TipologiaCalendario, Calendario.Note, Pazienti.NominativoDocumenti as PazienteNominativo, Pazienti.Via AS PazienteIndirizzo, Pazienti.Telefono AS PazienteTelefono, Pazienti.Cellulare AS PazienteCellulare, Pazienti.Comune AS PazienteComune, Pazienti.Provincia AS PazienteProvincia, Pazienti.Cap AS PazienteCap, Pazienti.CodFiscale AS PazienteCodFiscale, Pazienti.Numero AS PazienteCivico FROM Calendario LEFT JOIN Pazienti ON Calendario.Paziente_ID = Pazienti.Id ORDER BY Calendario.Data, Calendario.Paziente";
        // One column is written without its table, some are renamed, and the first join stands in
        // parentheses.
        QTest::newRow("S5") << "SELECT NominativoDocumenti as PazienteNominativo, Pazienti.Via AS Indirizzo, Pazienti.Telefono, Pazienti.Cellulare, Pazienti.Comune, Pazienti.Provincia, Pazienti.Cap, Pazienti.CodFiscale, Pazienti.Numero AS Civico, TempAvvisi.Testo FROM (TempAvvisiPazienti INNER JOIN Pazienti ON TempAvvisiPazienti.Paziente_ID = Pazienti.Id) INNER JOIN TempAvvisi ON TempAvvisiPazienti.NomeComputer = TempAvvisi.NomeComputer WHERE TempAvvisiPazienti.NomeComputer = 'PC1' ORDER BY Pazienti.NominativoDocumenti";
        QTest::newRow("S6") << "SELECT PianoLavoro_Pazienti.Numero, PianoLavoro_Pazienti.Cognome & ' ' & PianoLavoro_Pazienti.Nome as Nominativo, PianoLavoro_Pazienti.CodFiscale FROM PianoLavoro INNER JOIN PianoLavoro_Pazienti ON PianoLavoro.ID = PianoLavoro_Pazienti.PianoLavoro_Id WHERE PianoLavoro.ID=1 order by PianoLavoro_Pazienti.Numero";
        QTest::newRow("S7") << "SELECT PianoLavoro_Pazienti.Numero, PianoLavoro_Pazienti.Cognome & ' ' & PianoLavoro_Pazienti.Nome AS Nominativo, PianoLavoro_Pazienti.CodFiscale, PianoLavoro.Data, PianoLavoro.Note, PianoLavoro_Esami.Esame, PianoLavoro_Esami.Codice_GruppoEsami, PianoLavoro_Esami.Codice, PianoLavoro_Esami.NumeroRiga FROM PianoLavoro_Esami INNER JOIN (PianoLavoro INNER JOIN PianoLavoro_Pazienti ON PianoLavoro.ID = PianoLavoro_Pazienti.PianoLavoro_Id) ON PianoLavoro_Esami.PianoLavoroPaziente_Id = PianoLavoro_Pazienti.ID where PianoLavoro.Id=1 ORDER BY PianoLavoro_Pazienti.Numero, PianoLavoro_Esami.NumeroRiga";
        // The text ends in a blank, so the wrapping parenthesis follows a space, and the ORDER BY
        // sits within a sub-select.
        QTest::newRow("S8") << "SELECT PianoLavoro.Data, PianoLavoro.Note, PianoLavoro_Pazienti.Numero, PianoLavoro_Pazienti.Cognome & ' ' & PianoLavoro_Pazienti.Nome AS Nominativo, PianoLavoro_Pazienti.CodFiscale, PianoLavoro_Esami.Esame, PianoLavoro_Esami.Codice_GruppoEsami, PianoLavoro_Esami.Codice as CodiceEsame, PianoLavoro_Esami.NumeroRiga FROM PianoLavoro_Esami INNER JOIN (PianoLavoro INNER JOIN PianoLavoro_Pazienti ON PianoLavoro.ID = PianoLavoro_Pazienti.PianoLavoro_Id) ON PianoLavoro_Esami.PianoLavoroPaziente_Id = PianoLavoro_Pazienti.ID  ORDER BY PianoLavoro.Data,PianoLavoro_Pazienti.Numero ";
        QTest::newRow("S9") << "SELECT DISTINCT PianoLavoro_Pazienti.Cognome, PianoLavoro_Pazienti.Nome, PianoLavoro_Pazienti.CodFiscale FROM PianoLavoro_Pazienti order by PianoLavoro_Pazienti.Cognome, PianoLavoro_Pazienti.Nome";
        // A computed column followed by a star: the alias must survive and the star must expand to
        // the same columns in the same order.
        QTest::newRow("patients") << "select  Cognome & \" \" & Nome & \" - \" & CodFiscale as Paziente, * from Pazienti Order by NominativoVisualizzato";
        // This query has its own TOP, so inside the second wrapping there are two limits at
        // different depths.
        QTest::newRow("addresses") << "SELECT top 1 id_cap, Frazione, NumeroCivico, Indirizzi.Cap, Comune_ID, Indirizzo, Comuni.Comune FROM Indirizzi INNER JOIN Comuni ON Indirizzi.Comune_ID = Comuni.ID order by Frazione, Indirizzo";
        QTest::newRow("group rows") << "SELECT TOP 1 Esami.Codice, Esami.Descrizione, GruppoEsami_Righe.Gruppo_Esame_ID, GruppoEsami_Righe.Ordine, GruppoEsami_Righe.Id as Ide FROM GruppoEsami_Righe INNER JOIN Esami ON GruppoEsami_Righe.Esame_Id = Esami.ID ORDER BY GruppoEsami_Righe.Ordine";
        QTest::newRow("active exports") << "select * from TipoEsportazioniCrystalReport where Attivo=true Order by Descrizione";
    }

    void wrappedQueriesKeepColumnNames()
    {
        QFETCH(QString, query);
        const QStringList bare = columnNames(query);
        // A query that fails to compile gives an empty list, and without this check two failures
        // would compare as equal.
        QVERIFY(!bare.isEmpty());
        // The names must come out bare, as "Codice" and not "Esami.Codice", since the outer query
        // can refer to them by bare name only.
        QCOMPARE(columnNames("Select * from (" + query + ")"), bare);
        QCOMPARE(columnNames("SELECT TOP 1 * FROM (" + query + ")"), bare);
        // The last column is then asked for by name, as a list of values to choose from. For S4
        // that is PazienteCivico, an alias that exists just in the inner select.
        QCOMPARE(columnNames("select distinct [" + bare.last() + "] from (" + query + ") ORDER BY [" + bare.last() + "]"),
                 QStringList{bare.last()});
    }

    // Only comparisons with accented texts leave the columns' NOCASE (and
    // their indexes); statements that create schema objects never name the
    // connection's own collation.
    void accentedComparisonsAloneUseTheConnectionsCollation()
    {
        // NOCASE already folds plain ASCII letters, so nothing needs adding.
        QCOMPARE(db::translateJetSql("select * from Pazienti where Cognome = 'ROSSI'"),
                 QStringLiteral("select * from Pazienti where Cognome = 'ROSSI'"));
        // NOCASE leaves À and à apart, so this literal needs the connection's collation.
        QCOMPARE(db::translateJetSql("select * from Pazienti where Comune = 'CITTÀ DI CASTELLO'"),
                 QStringLiteral("select * from Pazienti where Comune = 'CITTÀ DI CASTELLO' COLLATE JETTEXT"));
        // The text of a view is stored in the database file. With JETTEXT in it, a connection that
        // does not register that collation could not use the view.
        QCOMPARE(db::translateJetSql("create view V as select * from Pazienti where Comune = 'Forlì'"),
                 QStringLiteral("create view V as select * from Pazienti where Comune = 'Forlì'"));
    }

    // A prefix of plain letters gets a NOCASE range beside the connection's
    // LIKE, so SQLite walks the column's index; anything else stays as it is.
    void prefixLikesGetARangeTheIndexesServe()
    {
        // The prefix is put in small letters, and the upper bound raises its last letter: 'ro' up
        // to but without 'rp'. The LIKE stays and decides; the range merely narrows the search.
        // The parentheses keep the three conditions together beside an OR or NOT.
        QCOMPARE(db::translateJetSql("select Id from Pazienti P where P.Cognome like 'RO%'"),
                 QStringLiteral("select Id from Pazienti P where (P.Cognome >= 'ro' COLLATE NOCASE AND P.Cognome < "
                                "'rp' COLLATE NOCASE AND P.Cognome LIKE 'RO%')"));
        // None of these allows such a range: NOCASE does not fold è, a negated LIKE wants the rows
        // outside, "%ro%" has no fixed beginning, "r_%" has a wildcard after its first letter, and
        // a sum is not a column with an index.
        for (const char *unchanged : {"select 1 where Cognome like 'è%'", "select 1 where Cognome not like 'ro%'",
                                      "select 1 where Cognome like '%ro%'", "select 1 where Cognome like 'r_%'",
                                      "select 1 where Nome + Cognome like 'ro%'"})
            QCOMPARE(db::translateJetSql(unchanged), QString::fromUtf8(unchanged));
        // Rossi matches the first pattern and Bianchi the second; the OR must not be torn apart by
        // the added ANDs.
        QCOMPARE(run("select count(*) from Pazienti where Cognome like 'RO%' or Cognome like 'bianchi%'"),
                 QStringLiteral("2"));
    }

    // A range over text holds what the lists show between its bounds: the
    // rows come out as the lists' own comparison (the client filter's) finds
    // them, for bounds plain and accented, capitals, beyond every name and
    // before all, on a column with the NOCASE index of the real schema.
    void rangesOverTextHoldWhatTheListsShowBetweenTheBounds()
    {
        char *error = nullptr;
        QVERIFY2(sqlite3_exec(m_db,
                              "CREATE TABLE Nomi (Cognome TEXT(50) COLLATE NOCASE);"
                              "CREATE INDEX NomiCognome ON Nomi (Cognome);"
                              "INSERT INTO Nomi VALUES ('Àlberti'), ('Alberti'), ('ALBERTI'), ('Amato'), ('amato'),"
                              "('Bianchi'), ('Èrcoli'), ('ERCOLI'), ('Ølsen'), ('Zanetti'), ('zzz'), (''), (NULL),"
                              "('D''Amico'), ('Ämato');",
                              nullptr, nullptr, &error) == SQLITE_OK,
                 error);
        // The empty name must survive, so this split keeps empty parts. The Null is left out
        // because no range holds it.
        const QStringList names = run("select Cognome from Nomi where Cognome is not null").split(QLatin1Char('\n'));
        const QStringList bounds = {"Àlberti", "Amato", "AMATO", "zzz", "Ba", "èrcoli", "Ølsen", "a", "D'Amico", "Z"};
        const QStringList operators = {">=", ">", "<=", "<"};
        for (const QString &bound : bounds) {
            // The apostrophe is doubled to stand inside the literal, as in 'D''Amico'. replace
            // changes its text in place, so it works on a copy of the bound.
            const QString literal = QLatin1Char('\'') + QString(bound).replace("'", "''") + QLatin1Char('\'');
            for (const QString &op : operators) {
                QStringList expected;
                for (const QString &name : names) {
                    // The expected rows come from this comparison in C++, not from SQL, so the
                    // engine's answer is checked against an independent one for every bound and
                    // operator.
                    const int c = db::compareFolded(name, bound);
                    if ((op == ">=" && c >= 0) || (op == ">" && c > 0) || (op == "<=" && c <= 0) || (op == "<" && c < 0))
                        expected << name;
                }
                // The marks around the name make the empty name visible as "<>", distinct from a
                // result without rows. Both arguments go into one arg call, so text put in for the
                // first is not searched for placeholders.
                const QString jet = QStringLiteral("select '<' & Cognome & '>' from Nomi where [Cognome] %1 %2")
                                        .arg(op, literal);
                // An empty result splits into one empty part, which is skipped here; marked names
                // are never empty.
                const QStringList got = run(jet).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                QStringList wanted;
                for (const QString &name : expected)
                    wanted << QLatin1Char('<') + name + QLatin1Char('>');
                // The rows come in whatever order the engine walks the table or index, so sets are
                // compared. No spelling occurs twice in the table, so nothing is lost by that.
                QCOMPARE(QSet<QString>(got.begin(), got.end()), QSet<QString>(wanted.begin(), wanted.end()));
            }
        }
        // The dialogs' ranges over accented capitals and BETWEEN alike.
        QCOMPARE(run("select Cognome from (select * from Nomi) where ([Cognome] >= 'Àlberti' AND [Cognome] <= 'Amato') "
                     "order by Cognome"),
                 QString::fromUtf8("Àlberti\nAmato\namato"));
        // BETWEEN includes both bounds. Alberti sorts just before Àlberti and Ämato just after
        // Amato, so all spellings of these two stay out.
        QCOMPARE(run("select Cognome from Nomi where Cognome between 'Àlberti' and 'Amato' order by Cognome"),
                 QString::fromUtf8("Àlberti\nAmato\namato"));
        // Of the 14 names that are not Null, 3 lie inside the range and 11 outside. The Null is in
        // neither count.
        QCOMPARE(run("select count(*) from Nomi where Cognome not between 'Àlberti' and 'Amato'"), QStringLiteral("11"));
        // Ø is a letter of its own that comes after z, not an O with a mark, so Ølsen lies beyond
        // 'zzz'.
        QCOMPARE(run("select Cognome from Nomi where Cognome >= 'zzz' order by Cognome"), QStringLiteral("zzz\nØlsen"));
    }

    // The translation: an index guard in the columns' NOCASE order before
    // the exact comparison where a column opens the condition; the exact
    // comparison alone elsewhere; dates, numbers and texts with their own
    // collation as written.
    void rangesOverTextKeepTheIndex()
    {
        QCOMPARE(db::translateJetSql("select * from (select * from Pazienti) Where ([Cognome] >= 'Àlberti' AND "
                                     "[Cognome] <= 'Amato')"),
                 QString::fromUtf8("select * from (select * from Pazienti) Where (((([Cognome] >= 'alberti' COLLATE "
                                   "NOCASE AND [Cognome] < 'b' COLLATE NOCASE) OR [Cognome] >= '\u0080' COLLATE "
                                   "NOCASE) AND [Cognome] >= 'Àlberti' COLLATE JETRANGE AND [Cognome] <= 'Amato' "
                                   "COLLATE JETRANGE))"));
        // The two columns differ, so each gets its own guard. A lower bound alone needs no OR,
        // because names beginning with an accented letter already lie above 'zeta' in NOCASE
        // order.
        QCOMPARE(db::translateJetSql("select 1 where Cognome <= 'Amato' and Nome >= 'Zeta'"),
                 QString::fromUtf8("select 1 where ((Cognome < 'b' COLLATE NOCASE OR Cognome >= '\u0080' COLLATE "
                                   "NOCASE) AND Cognome <= 'Amato' COLLATE JETRANGE) and (Nome >= 'zeta' COLLATE "
                                   "NOCASE AND Nome >= 'Zeta' COLLATE JETRANGE)"));
        // These get the exact comparison without a guard: Ø has no plain letter to start from, the
        // second condition opens with the literal, and the third with a function call.
        QCOMPARE(db::translateJetSql("select 1 where P.Cognome > 'Ølsen' or 'Rossi' <= Nome or Upper(Nome) < 'Rossi'"),
                 QString::fromUtf8("select 1 where (P.Cognome > 'Ølsen' COLLATE JETRANGE) or 'Rossi' COLLATE JETRANGE "
                                   "<= Nome or Upper(Nome) < 'Rossi' COLLATE JETRANGE"));
        // The blank after the condition stays behind the added parenthesis.
        QCOMPARE(db::translateJetSql("select 1 where Cognome >= 'Ba' "),
                 QStringLiteral("select 1 where (Cognome >= 'ba' COLLATE NOCASE AND Cognome >= 'Ba' COLLATE JETRANGE) "));
        // Date literals, a bound of digits and a condition with its own collation must not receive
        // the range collation.
        for (const char *unchanged : {"select 1 where Data >= #3/7/2024# and Data <= #3/7/2024 0.0.59#",
                                      "select 1 where Eta >= 18 and Numero < '12'",
                                      "select 1 where Cognome >= 'Rossi' collate binary"})
            QCOMPARE(db::translateJetSql(unchanged).contains(QLatin1String("JETRANGE")), false);

        char *error = nullptr;
        // The index must have the NOCASE order of the guards, since SQLite uses an index for a
        // comparison only when their collations agree.
        QVERIFY2(sqlite3_exec(m_db, "CREATE INDEX PazientiCognome ON Pazienti (Cognome COLLATE NOCASE)", nullptr,
                              nullptr, &error) == SQLITE_OK,
                 error);
        for (const char *range : {"Cognome >= 'Ba'", "Cognome <= 'Ba'", "Cognome > 'Àlberti'",
                                  "Cognome between 'Àlberti' and 'Ba'", "(Cognome >= 'Àlberti' and Cognome <= 'Amato')"}) {
            // EXPLAIN QUERY PLAN is put in front after the translation, so the translator sees
            // just the select.
            sqlite3_stmt *plan = prepare(QStringLiteral("EXPLAIN QUERY PLAN ")
                                         + db::translateJetSql(QStringLiteral("select * from Pazienti where ") + range));
            QVERIFY(plan);
            // The plan is read and the statement finalized before the check, so a failing check
            // leaves no open statement behind.
            const QString detail = rowsOf(plan);
            sqlite3_finalize(plan);
            // The plan names an index when it uses one. The message shows the range with its plan,
            // as the loop covers several.
            QVERIFY2(detail.contains(QLatin1String("INDEX PazientiCognome")), qPrintable(range + (" -> " + detail)));
        }
    }

    // ORDER BY orders texts as they are read: a letter with an accent beside
    // its plain letter, then case; ordinals and a term with a collation of
    // its own stay as written, and numbers come before texts as ever.
    void ordersTextsAsTheyAreRead()
    {
        // The collation goes between the term and its direction, for bare, qualified and
        // parenthesised terms alike.
        QCOMPARE(db::translateJetSql("select * from T order by a, T.b desc, 2, c collate nocase, (d) asc"),
                 QStringLiteral("select * from T order by a COLLATE JETORDER, T.b COLLATE JETORDER desc, 2, "
                                "c collate nocase, (d) COLLATE JETORDER asc"));
        // Both ORDER BYs are translated at their own depth, and the limit for the top comes after
        // the outer one.
        QCOMPARE(db::translateJetSql("select top 2 a from (select a from T order by a) order by a"),
                 QStringLiteral("select a from (select a from T order by a COLLATE JETORDER) order by a COLLATE "
                                "JETORDER LIMIT 2"));
        // Letters decide first, then accents, then case: Forlì comes before Forlimpopoli because ì
        // counts as i until the shorter text ends. Among the Alberti spellings the plain ones
        // precede the accented, and capitals precede small letters.
        QCOMPARE(run("select N from (select 'Zeta' as N union all select 'Forlimpopoli' union all select 'Forlì' "
                     "union all select 'Àlberti' union all select 'alberti' union all select 'ALBERTI' "
                     "union all select 'Bianchi' union all select 10 union all select 'ÀLBERTI') order by N"),
                 QString::fromUtf8("10\nALBERTI\nalberti\nÀLBERTI\nÀlberti\nBianchi\nForlì\nForlimpopoli\nZeta"));
    }

    // Texts are grouped and made distinct as Jet compares them: each term
    // of GROUP BY, a DISTINCT's columns (through a GROUP BY, around a
    // DISTINCT of one column or in its place, so that they stay bare
    // columns of their table) and Count(DISTINCT x) get JETTEXT; what
    // SQLite cannot group that way stays as written.
    void groupsTextsAsJet_data()
    {
        // The translated text is compared word for word and not run, so tables such as T need not
        // exist.
        QTest::addColumn<QString>("jet");
        QTest::addColumn<QString>("sqlite");
        QTest::newRow("group by terms")
            << "select Comune, Sesso, count(*) from Pazienti group by Comune, [Sesso] having count(*) > 1 order by Comune"
            << "select Comune, Sesso, count(*) from Pazienti group by Comune COLLATE JETTEXT, [Sesso] COLLATE JETTEXT "
               "having count(*) > 1 order by Comune COLLATE JETORDER";
        // A joined text already carries NOCASE inside; the JETTEXT written after it is the outer
        // collation and decides. The ordinal and the term with its own collation stay.
        QTest::newRow("expressions, ordinals, own collations")
            << "select 1 from T group by Year(d), Cognome & Nome, 2, a collate binary"
            << "select 1 from T group by Year(d) COLLATE JETTEXT, (coalesce(Cognome, '') || coalesce(Nome, '')) "
               "COLLATE NOCASE COLLATE JETTEXT, 2, a collate binary";
        // The inner DISTINCT drops exact repetitions, then the outer GROUP BY merges spellings
        // that differ in case. The outer select knows the column by position, so the ORDER BY term
        // turns into 1.
        QTest::newRow("value list")
            << "select distinct [Comune] from (select * from P) ORDER BY [Comune] desc"
            << "SELECT * FROM (SELECT DISTINCT [Comune] from (select * from P)) GROUP BY 1 COLLATE JETTEXT ORDER BY 1 "
               "COLLATE JETORDER desc";
        // The repeated expression and the alias both become position 1 and get a collation, while
        // the ordinal stays as it was written. Left is renamed because LEFT is a join keyword in
        // SQLite.
        QTest::newRow("one column ordered as written, by its alias, by its ordinal")
            << "SELECT DISTINCT Left(d, 2) AS x FROM T WHERE e = 1 ORDER BY Left(d, 2), x, 1"
            << "SELECT * FROM (SELECT DISTINCT jet_left(d, 2) AS x FROM T WHERE e = 1) GROUP BY 1 COLLATE JETTEXT "
               "ORDER BY 1 COLLATE JETORDER, 1 COLLATE JETORDER, 1";
        // The limit goes outside the GROUP BY. Inside, it would count spellings before they are
        // merged and could return fewer than three values.
        QTest::newRow("distinct top, in a sub-select, without from")
            << "select * from (select distinct top 3 a from T) where x in (select distinct Upper(y))"
            << "select * from (SELECT * FROM (SELECT DISTINCT a from T) GROUP BY 1 COLLATE JETTEXT LIMIT 3) where x in "
               "(SELECT * FROM (SELECT DISTINCT Upper(y)) GROUP BY 1 COLLATE JETTEXT)";
        // The wrapping ends where the first select ends; the union and its second select stay
        // outside.
        QTest::newRow("distinct of a union's first select")
            << "select distinct a from T union select b from U"
            << "SELECT * FROM (SELECT DISTINCT a from T) GROUP BY 1 COLLATE JETTEXT union select b from U";
        // With several columns DISTINCT is replaced by a GROUP BY over each of them, placed after
        // the WHERE. The renamed column is grouped by its expression b, without the alias.
        QTest::newRow("several columns, grouped in place")
            << "SELECT DISTINCT T.a, b AS c FROM T WHERE e = 1 ORDER BY T.a"
            << "SELECT T.a, b AS c FROM T WHERE e = 1 GROUP BY T.a COLLATE JETTEXT, b COLLATE JETTEXT ORDER BY T.a "
               "COLLATE JETORDER";
        // T.c is not among the selected columns, so a wrapping select could not order by it;
        // grouping in place keeps it within reach.
        QTest::newRow("one column ordered by another, grouped in place")
            << "select distinct T.a from T order by T.c desc"
            << "select T.a from T GROUP BY T.a COLLATE JETTEXT order by T.c COLLATE JETORDER desc";
        // Only the form with one argument is changed, as the collation can apply to that one
        // value.
        QTest::newRow("count distinct") << "select count(distinct Comune), count(distinct a, b) from T"
                                        << "select count(distinct Comune COLLATE JETTEXT), count(distinct a, b) from T";
        // A star does not tell which columns to group by, and an aggregate alone gives a single
        // row, so these keep their DISTINCT.
        QTest::newRow("distinct over a star, an aggregate")
            << "select distinct * from T; select distinct T.* from T; select distinct count(*) from T"
            << "select distinct * from T; select distinct T.* from T; select distinct count(*) from T";
        // The existing GROUP BY stays inside with its HAVING, and the DISTINCT is folded by a
        // second one around it. The ORDER BY moves out and refers by position: n becomes 2 and a
        // becomes 1.
        QTest::newRow("beside a group by, around it")
            << "select distinct a, count(*) as n from T group by a, b having count(*) > 1 order by n desc, a"
            << "SELECT * FROM (SELECT DISTINCT a, count(*) as n from T group by a COLLATE JETTEXT, b COLLATE JETTEXT "
               "having count(*) > 1) GROUP BY 1 COLLATE JETTEXT, 2 COLLATE JETTEXT order by 2 COLLATE JETORDER desc, 1 "
               "COLLATE JETORDER";
        // Here the order needs b, which a wrapping select would not see, so the DISTINCT stays and
        // just the grouping and order get collations.
        QTest::newRow("beside a group by, ordered by another column")
            << "select distinct a from T group by a, b order by b"
            << "select distinct a from T group by a COLLATE JETTEXT, b COLLATE JETTEXT order by b COLLATE JETORDER";
        // As with comparisons, a stored text gets no collation of the connection, neither for
        // DISTINCT nor for GROUP BY.
        QTest::newRow("a view is stored plain") << "create view V as select distinct a from T group by a"
                                                << "create view V as select distinct a from T group by a";
        // The collation is put right after the term, not after the direction or at the end of the
        // text, and the blanks survive.
        QTest::newRow("blanks after the last term") << "select a from T order by a desc  "
                                                    << "select a from T order by a COLLATE JETORDER desc  ";
    }

    void groupsTextsAsJet()
    {
        QFETCH(QString, jet);
        QFETCH(QString, sqlite);
        QCOMPARE(db::translateJetSql(jet), sqlite);
    }

    // Grouped and distinct rows over the spellings of one town: accented
    // capitals are their small letters, the plain "CITTA" stays apart;
    // numbers and dates group as stored.
    void groupsAndDistinctRowsFoldAccentedCapitals()
    {
        char *error = nullptr;
        QVERIFY2(sqlite3_exec(m_db,
                              "CREATE TABLE Luoghi (Comune TEXT(50) COLLATE NOCASE, N INTEGER, D DATETIME);"
                              "CREATE INDEX LuoghiComune ON Luoghi (Comune);"
                              "INSERT INTO Luoghi VALUES ('CITTÀ', 1, '2024-01-01 00:00:00'), ('Città', 1.0, "
                              "'2024-01-01 00:00:00'), ('città', 2, '2024-01-02 00:00:00'), ('CITTA', 2, NULL), "
                              "('citta', 3, NULL), ('Forlì', 3, NULL), (NULL, NULL, NULL);",
                              nullptr, nullptr, &error) == SQLITE_OK,
                 error);
        // Which spelling stands for a merged group is up to SQLite, so the results are compared in
        // small letters. The printed NULL becomes "null" as well.
        const auto folded = [this](const char *jet) { return db::foldCase(run(jet)); };
        // CITTA and citta make 2; CITTÀ, Città and città make 3. Forlì and the Null occur once and
        // fail the HAVING.
        QCOMPARE(folded("select Comune, count(*) from Luoghi group by Comune having count(*) > 1 order by Comune"),
                 QString::fromUtf8("citta|2\ncittà|3"));
        // SQLite sorts Null first. Seven rows shrink to four values.
        QCOMPARE(folded("select distinct Comune from Luoghi order by Comune"),
                 QString::fromUtf8("null\ncitta\ncittà\nforlì"));
        // Four rows have N below 3: CITTÀ, Città, città and CITTA. They make two pairs, as both
        // columns are folded.
        QCOMPARE(folded("select distinct Comune, Upper(Comune) & '' as U from Luoghi where N < 3 order by 1"),
                 QString::fromUtf8("citta|citta\ncittà|città"));
        // Ordering by an unselected column of a table under an alias must still give the four
        // distinct values, Null among them.
        QCOMPARE(run("select count(*) from (select distinct L.Comune from Luoghi L order by L.N)"), QStringLiteral("4"));
        // The collation orders as Jet's comparison, ASCII texts compared in place or not.
        const QStringList texts = {"", "a", "A", "ab", "aB_", "à", "À", "àb", "aà", "AÀ", "Z", "_", "é", "e"};
        // Each ordered pair is tried, so both directions and equality are covered. "_" lies
        // between the ASCII capitals and small letters, so its place shows whether letters are
        // compared as small ones.
        for (const QString &x : texts) {
            for (const QString &y : texts) {
                const int expected = x.compare(y, Qt::CaseInsensitive);
                // The difference of the two comparisons gives 1, 0 or -1. A collation after the
                // left operand governs the whole comparison, so the right one needs none.
                const QString got = run(QStringLiteral("select ('%1' COLLATE JETTEXT > '%2') - ('%1' COLLATE JETTEXT < '%2')")
                                            .arg(x, y));
                // QString::compare promises just the sign of its result, hence the reduction to
                // -1, 0 and 1.
                QCOMPARE(got.toInt(), expected < 0 ? -1 : (expected > 0 ? 1 : 0));
            }
        }
        // Counting distinct values leaves out the Null, so 3 towns stand against 7 rows.
        QCOMPARE(run("select count(distinct Comune), count(*) from Luoghi"), QStringLiteral("3|7"));
        // 1 and 1.0 fall into one group: the text collation must not affect numbers.
        QCOMPARE(run("select N, count(*) from Luoghi group by N order by N"), QStringLiteral("NULL|1\n1|2\n2|2\n3|2"));
        QCOMPARE(run("select D, count(*) from Luoghi group by D order by D"),
                 QStringLiteral("NULL|4\n2024-01-01 00:00:00|2\n2024-01-02 00:00:00|1"));
    }

    // An update script keeps its comments as written, quotes in them
    // included, and a trigger's body gets none of the connection's own
    // collations, which the stock tool lacks when the trigger fires there.
    void scriptsKeepCommentsAndStoreTriggersPlain()
    {
        // The comments hold apostrophes and semicolons on purpose: read as SQL, these would open a
        // text or end a statement. The trigger body has semicolons of its own before its "end;".
        const QString script = QString::fromUtf8(
            "-- aggiunge l'avviso; e la data\n"
            "insert into Avvisi (Descrizione, Data) values ('Città', #3/15/2024#); /* l'ultima; */\n"
            "create trigger T after insert on Avvisi when NEW.Descrizione = 'Città' begin\n"
            "  update Avvisi set Testo = 'Forlì' where Descrizione = 'Città' and Id = NEW.Id;\n"
            "end;\n"
            "select * from Avvisi where Descrizione = 'Città' order by Descrizione");
        const QString translated = db::translateJetScript(script);
        QVERIFY2(translated.startsWith(QString::fromUtf8("-- aggiunge l'avviso; e la data\n")), qPrintable(translated));
        // The date literal before the comment is translated while the comment behind the semicolon
        // stays as written.
        QVERIFY2(translated.contains(QLatin1String("'2024-03-15 00:00:00'); /* l'ultima; */")), qPrintable(translated));
        // This marks the end of the trigger. The text before it holds accented comparisons in the
        // WHEN and in the body, which would gain a collation in an ordinary statement.
        const qsizetype end = translated.indexOf(QLatin1String("end;"));
        QVERIFY2(end > 0 && !translated.left(end).contains(QLatin1String("JET")), qPrintable(translated));
        // The same comparison after the trigger belongs to an ordinary select and gets its
        // collation, so the plain treatment ends with the trigger.
        QVERIFY2(translated.mid(end).contains(QLatin1String("COLLATE JETTEXT")), qPrintable(translated));
    }

    void topStaysInsideWithoutTopLevelLimit()
    {
        // The outer "top 1" is left out of the text and the one in the sub-select is kept, which
        // leaves exactly one LIMIT.
        const QString inner = db::translateJetSqlWithoutTopLevelLimit(
            "select top 1 * from TempAvvisi where Id in (select top 2 Id from TempAvvisi order by Id desc)");
        QVERIFY2(inner.count(QLatin1String("LIMIT")) == 1, qPrintable(inner));
        sqlite3_stmt *statement = prepare(inner);
        // The inner limit picks Ids 3 and 2. Both rows come back; with the outer limit there would
        // be one.
        QCOMPARE(rowsOf(statement), QStringLiteral("2|PC1|due\n3|PC2|tre"));
        sqlite3_finalize(statement);
    }

    void untranslatableTextsFail_data()
    {
        // reason is a piece of the expected message, not the whole of it.
        QTest::addColumn<QString>("jet");
        QTest::addColumn<QString>("reason");
        QTest::newRow("open apostrophe") << "select * from Pazienti where Cognome = 'Rossi" << "testo tra virgolette non chiuso";
        QTest::newRow("open double quote") << "select \"abc from Pazienti" << "testo tra virgolette non chiuso";
        QTest::newRow("open bracket") << "select [Cognome from Pazienti" << "parentesi quadre non chiuso";
        QTest::newRow("open date") << "select * from Calendario where Data < #1/1/2024" << "data tra # non chiusa";
        // A first number of 31 is not taken for a day with the parts swapped; the literal is
        // refused.
        QTest::newRow("day first") << "select #31/12/2023#" << "data non valida #31/12/2023#";
        // The form is right but February 2024 ends on the 29th, so the calendar is checked as well
        // as the pattern.
        QTest::newRow("no such day") << "select #2/30/2024#" << "data non valida";
        QTest::newRow("bad time") << "select #1/1/2024 25.0.0#" << "data non valida";
        QTest::newRow("not a date") << "select #abc#" << "data non valida";
        QTest::newRow("open parenthesis") << "select (1 + 2" << "parentesi aperta";
        QTest::newRow("stray parenthesis") << "select 1 + 2)" << "parentesi chiusa";
        QTest::newRow("lonely &") << "select Cognome & from Pazienti" << "operando mancante";
        QTest::newRow("top percent") << "select top 10 percent * from Pazienti" << "PERCENT";
        // In SQLite a LIMIT applies to the whole union, so a top on one of its selects has no
        // direct equivalent.
        QTest::newRow("top in union") << "select top 1 Id from Pazienti union select Id from Calendario" << "UNION";
        QTest::newRow("left join update") << "UPDATE Calendario LEFT JOIN Pazienti ON Calendario.Paziente_ID = Pazienti.Id SET Calendario.Paziente = Pazienti.Cognome" << "solo INNER JOIN";
        // An UPDATE in SQLite changes one table, so assignments to two cannot become one
        // statement.
        QTest::newRow("update two tables") << "UPDATE Calendario INNER JOIN Pazienti ON Calendario.Paziente_ID = Pazienti.Id SET Calendario.Paziente = 'x', Pazienti.Note = 'y'" << "una sola tabella";
        QTest::newRow("letters after a number") << "select 12abc" << "numero non valido";
        // The message must name the character it stopped at.
        QTest::newRow("unknown character") << "select 2 ^ 3" << "carattere non ammesso '^'";
        QTest::newRow("unknown variable") << "select @@ROWCOUNT" << "variabile sconosciuta";
    }

    void untranslatableTextsFail()
    {
        QFETCH(QString, jet);
        QFETCH(QString, reason);
        try {
            db::translateJetSql(jet);
            // Reached only when the translation did not throw.
            QFAIL("translated without error");
        } catch (const db::Error &error) {
            // The full message is printed when the expected piece is missing.
            QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
            QVERIFY2(error.message().contains(jet), "the message names the statement");
        }
    }
};

// The tests need an event loop at most and no display, so a QCoreApplication is enough. The moc
// output is included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestJetSql)
#include "tst_jetsql.moc"
