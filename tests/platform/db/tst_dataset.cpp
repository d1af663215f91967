/*
 * Drives datasets, fields and commands against a database file that is built anew for each test
 * and filled with the same four patients. A test usually opens a dataset on the shared connection,
 * edits through its fields, and then asks the test database for the stored value, so that what the
 * dataset holds in memory is told apart from what was written. Further connections to the same
 * file play the other workstation. Many expected values rest on the patients having Ids 1 to 4 in
 * the order they are inserted.
 */
#include "TestDatabase.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/TextFold.h"

#include <QProcess>
#include <QSignalSpy>
#include <QtTest>
#include <thread>

using db::Dataset;
using db::DatasetState;

// The members are the fixture: init() fills them before a test and cleanup() empties them after
// it, also when the test failed. Datasets are locals of the test, so they are gone before
// cleanup() runs.
class TestDataset : public QObject {
    Q_OBJECT

private:
    // Declared before the connection, so that it is also destroyed after it.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<db::Connection> m_connection;

    // Opens a dataset on the shared connection with the statement as its only SQL line. Filtering
    // is switched on before the opening, so a later setFilter() takes effect without any further
    // step.
    std::unique_ptr<Dataset> open(const QString &sql)
    {
        auto ds = std::make_unique<Dataset>(m_connection.get());
        ds->SQL().Add(sql);
        ds->setFiltered(true);
        ds->Open();
        return ds;
    }

    // Collects one column as display text by row number, without moving the cursor, since a move
    // would post a pending edit. The row numbers follow the current filter and sort, which is how
    // the filter tests see the order of the rows.
    static QStringList column(Dataset &ds, const QString &field)
    {
        QStringList values;
        for (int i = 0; i < ds.RecordCount(); ++i)
            values << db::valueToText(ds.valueAt(i, ds.FieldByName(field)->Index()), ds.FieldByName(field)->Kind());
        return values;
    }

private Q_SLOTS:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        // The rows differ on purpose: "rossetti" has a small initial, "Àlberti" an accented one,
        // two fiscal codes and two birth dates are Null, and Numero holds numbers as text. They
        // get Ids 1 to 4 in this order.
        m_db->exec(QStringLiteral(
            "insert into Pazienti (Cognome, Nome, CodFiscale, DataNascita, NominativoVisualizzato, Numero) values"
            " ('Rossi', 'Mario', 'RSSMRA80A01H501U', '1980-01-01 00:00:00', 'Rossi Mario', '9'),"
            " ('Bianchi', 'Anna', NULL, '1975-05-20 00:00:00', 'Bianchi Anna', '10'),"
            " ('rossetti', 'Luca', 'RSSLCU90B02F205X', NULL, 'rossetti Luca', '2'),"
            " ('Àlberti', 'Eva', NULL, NULL, 'Àlberti Eva', '1')"));
        m_connection = m_db->connect();
    }
    void cleanup()
    {
        // The connection goes first, while the database it is connected to still exists.
        m_connection.reset();
        m_db.reset();
    }

    void opensWithDeclaredNamesKindsAndComputedColumn()
    {
        // The & operator takes Null as an empty text. Were Null to spread through the expression,
        // the whole name of a patient without a fiscal code would be lost; here Bianchi gives
        // "Bianchi Anna - ".
        auto ds = open(QStringLiteral(
            "select  Cognome & \" \" & Nome & \" - \" & CodFiscale as Paziente, * from Pazienti Order by NominativoVisualizzato"));
        QCOMPARE(ds->RecordCount(), 4);
        QCOMPARE(ds->Fields(0)->FieldName(), QStringLiteral("Paziente"));
        QVERIFY(ds->Fields(0)->ReadOnly());
        QCOMPARE(ds->Fields(0)->Kind(), db::FieldKind::Text);
        // A field is found whatever the letter case of the name asked for, and answers with the
        // name its table declares.
        QCOMPARE(ds->FieldByName("id")->FieldName(), QStringLiteral("Id"));
        QCOMPARE(ds->FieldByName("Id")->DataType(), 14);
        QCOMPARE(ds->FieldByName("Cognome")->AdoType(), 202);
        QCOMPARE(ds->FieldByName("DataNascita")->DataType(), 11);
        QCOMPARE(ds->FieldByName("Annullato")->DataType(), 5);
        // A patient without a fiscal code still has a display name.
        QVERIFY(ds->Locate("Cognome", "Bianchi"));
        QCOMPARE(ds->FieldByName("Paziente")->AsString(), QStringLiteral("Bianchi Anna - "));
        // A computed column has no place in the table to be written to, so setting it is refused
        // at once and not at the post.
        QVERIFY_THROWS_EXCEPTION(db::Error, ds->FieldByName("Paziente")->SetValue("x"));
    }

    void readEachRowHandsOverEveryRowAndKeepsNone()
    {
        db::Dataset ds(m_connection.get());
        ds.SQL().Add(QStringLiteral("select Cognome, DataNascita, Id * 2 as Doppio from Pazienti order by Id"));
        QStringList seen;
        // The callback gets the values of one row in select order, and the call returns the number
        // of rows. A Null date leaves its part empty: Id 3 has no birth date and 3 * 2 is 6, hence
        // "rossetti||6".
        const int rows = ds.ReadEachRow([&](const QVariant *values) {
            seen << values[0].toString() + QLatin1Char('|') + values[1].toDateTime().toString("yyyy")
                    + QLatin1Char('|') + values[2].toString();
        });
        QCOMPARE(rows, 4);
        QCOMPARE(seen, (QStringList{"Rossi|1980|2", "Bianchi|1975|4", "rossetti||6", "Àlberti||8"}));
        // The dataset is not left open, yet its fields stay described, so a caller can still ask
        // for names and types after the rows have gone by.
        QVERIFY(!ds.Active());
        QCOMPARE(ds.FieldCount(), 3);
        QCOMPARE(ds.Fields(1)->DataType(), 11);
        QVERIFY(ds.Fields(2)->ReadOnly());

        // Add() appends a line, so the old statement has to be cleared before a new one is set.
        ds.SQL().Clear();
        ds.SQL().Add(QStringLiteral("select Nessuna from Pazienti"));
        QVERIFY_THROWS_EXCEPTION(db::Error, ds.ReadEachRow([](const QVariant *) {}));
        // The local variable hides the method of the same name even in its own initializer, hence
        // this->. A dataset that is already open refuses to be read this way.
        auto open = this->open(QStringLiteral("select * from Pazienti"));
        QVERIFY_THROWS_EXCEPTION(db::Error, open->ReadEachRow([](const QVariant *) {}));
    }

    void insertPostFillsCounterAndDefaults()
    {
        auto ds = open(QStringLiteral("select * from Pazienti"));
        ds->Insert();
        QCOMPARE(ds->State(), DatasetState::Insert);
        ds->FieldByName("Cognome")->SetValue("Verdi");
        ds->Post();
        QCOMPARE(ds->State(), DatasetState::Browse);
        // The fixture uses Ids 1 to 4, so a larger one shows that the counter given by the
        // database was read back into the row after the post.
        QVERIFY(ds->FieldByName("Id")->AsInteger() > 4);
        QCOMPARE(ds->FieldByName("Annullato")->AsBoolean(), false);
        QCOMPARE(ds->RecordCount(), 5);
        QCOMPARE(m_db->scalar("select count(*) from Pazienti where Cognome = 'Verdi'"), QStringLiteral("1"));
        // An empty new row is posted too (forms fill it afterwards).
        ds->Insert();
        ds->Post();
        // Four patients from the fixture, Verdi and the empty row make six.
        QCOMPARE(m_db->scalar("select count(*) from Pazienti"), QStringLiteral("6"));
    }

    void failedPostWritesNothingAndKeepsTypedValues()
    {
        // The trigger makes the database itself refuse the update, at a point where the dataset
        // has already sent it.
        m_db->exec(QStringLiteral("create trigger no_boom before update on Pazienti when new.Cognome = 'BOOM' "
                                  "begin select raise(abort, 'rifiutato'); end"));
        auto ds = open(QStringLiteral("select * from Pazienti order by Id"));
        // Setting a field puts a browsing dataset into edit state; no call of Edit() is needed
        // first.
        ds->FieldByName("Nome")->SetValue("Giulio");
        ds->FieldByName("Cognome")->SetValue("BOOM");
        QVERIFY_THROWS_EXCEPTION(db::Error, ds->Post());
        QCOMPARE(ds->State(), DatasetState::Edit);
        QCOMPARE(ds->FieldByName("Cognome")->AsString(), QStringLiteral("BOOM"));
        QCOMPARE(ds->FieldByName("Nome")->AsString(), QStringLiteral("Giulio"));
        // Both fields belong to one post, so the refusal of Cognome must keep Nome from being
        // stored too.
        QCOMPARE(m_db->scalar("select Nome from Pazienti where Id = 1"), QStringLiteral("Mario"));
        // A requery drops the rejected edit; one the database accepts is written.
        ds->Requery();
        QCOMPARE(ds->State(), DatasetState::Browse);
        QCOMPARE(ds->FieldByName("Cognome")->AsString(), QStringLiteral("Rossi"));
        ds->FieldByName("Nome")->SetValue("Giulia");
        ds->Requery();
        QCOMPARE(m_db->scalar("select Nome from Pazienti where Id = 1"), QStringLiteral("Giulia"));
    }

    // A post that did not write says so, with the reason, and keeps what
    // the user typed.
    void failedPostsTellTheReason()
    {
        auto ds = open(QStringLiteral("select * from Pazienti order by Id"));
        auto other = m_db->connect();
        // The dataset read its rows before this delete, so it still shows Id 1 and can edit it;
        // only the post finds out that the row is gone.
        other->Execute(QStringLiteral("delete * from Pazienti where Id = 1"));
        ds->FieldByName("Nome")->SetValue("Giulio");
        try {
            ds->Post();
            // Leaves the test when the post raised nothing; otherwise the checks in the catch
            // block would simply be skipped.
            QFAIL("a post of a row another workstation deleted should fail");
        } catch (const db::Error &e) {
            QVERIFY2(e.message().contains(QStringLiteral("eliminato")), qPrintable(e.message()));
        }
        QCOMPARE(ds->State(), DatasetState::Edit);
        QCOMPARE(ds->FieldByName("Nome")->AsString(), QStringLiteral("Giulio"));
        // The edit has to be dropped here, because the Next() below would post it again and fail.
        ds->Cancel();

        // The engine itself undid the transaction (as on a full disk): its
        // reason reaches the user.
        m_db->exec(QStringLiteral("create trigger undo before update on Pazienti when new.Cognome = 'BOOM' "
                                  "begin select raise(rollback, 'annullato dal motore'); end"));
        ds->Next();
        ds->FieldByName("Cognome")->SetValue("BOOM");
        try {
            ds->Post();
            QFAIL("the post should fail");
        } catch (const db::Error &e) {
            QVERIFY2(e.message().contains(QStringLiteral("annullato dal motore")), qPrintable(e.message()));
        }
        QCOMPARE(ds->FieldByName("Cognome")->AsString(), QStringLiteral("BOOM"));
        // The connection must notice that the engine ended the transaction; if it still believed
        // in one, later work on it would start from a wrong state.
        QVERIFY(!m_connection->inTransaction());
        QCOMPARE(m_db->scalar("select Cognome from Pazienti where Id = 2"), QStringLiteral("Bianchi"));
    }

    // Two workstations on one file: a save never overwrites unseen a value
    // the other saved in between; saves of different fields both land.
    void lostUpdatesBetweenWorkstations()
    {
        // Stored without a time, unlike the dates of the fixture, so that the check for changes by
        // others has to compare the date as a value and not as text.
        m_db->exec(QStringLiteral("update Pazienti set DataNascita = '1975-05-20' where Id = 2"));
        auto mine = open(QStringLiteral("select * from Pazienti order by Id"));
        auto theirConnection = m_db->connect();
        Dataset theirs(theirConnection.get());
        theirs.SQL().Add(QStringLiteral("select * from Pazienti order by Id"));
        theirs.Open();

        // A comparison that ignores letter case would take "MARIO" for the "Mario" that the other
        // dataset read, and the change would be overwritten unseen.
        theirs.FieldByName("Nome")->SetValue("MARIO"); // letter case alone counts too
        theirs.Post();
        mine->FieldByName("Nome")->SetValue("Giulio");
        try {
            mine->Post();
            QFAIL("a save over another workstation's change should fail");
        } catch (const db::Error &e) {
            QVERIFY2(e.message().contains(QStringLiteral("Il record è stato modificato da un'altra postazione")),
                     qPrintable(e.message()));
            // The message names the field in conflict, so the user knows which value to look at
            // after reloading.
            QVERIFY2(e.message().contains(QStringLiteral("Nome")), qPrintable(e.message()));
        }
        QCOMPARE(mine->State(), DatasetState::Edit);
        QCOMPARE(mine->FieldByName("Nome")->AsString(), QStringLiteral("Giulio"));
        QCOMPARE(m_db->scalar("select Nome from Pazienti where Id = 1"), QStringLiteral("MARIO"));
        // Reloaded, the other's value shows and a new save lands.
        mine->Cancel();
        mine->Requery();
        QCOMPARE(mine->FieldByName("Nome")->AsString(), QStringLiteral("MARIO"));
        mine->FieldByName("Nome")->SetValue("Giulio");
        mine->Post();
        QCOMPARE(m_db->scalar("select Nome from Pazienti where Id = 1"), QStringLiteral("Giulio"));

        // Different fields of one row: both land, and mine shows theirs
        // once written. The stored date without its time and the yes/no
        // are the values read, not a change by someone else.
        theirs.Next();
        // The other dataset read row 2 at its requery, before this change, so it still holds
        // "Bianchi". It does not touch Cognome below, and so the difference is no conflict.
        theirs.FieldByName("Cognome")->SetValue("Bianchini");
        theirs.Post();
        mine->Next();
        mine->Edit();
        mine->Post(); // nothing changed: nothing checked, nothing written
        mine->FieldByName("Note")->SetValue("allergie");
        mine->FieldByName("DataNascita")->SetValue("21/05/1975");
        mine->FieldByName("Annullato")->SetValue(true);
        // Three fields are written and the row is then read again, which is how "Bianchini"
        // arrives in this dataset. The stored text shows the result: the date has moved from 20 to
        // 21 May with its time added, and the yes/no value is 1.
        mine->Post();
        QCOMPARE(mine->FieldByName("Cognome")->AsString(), QStringLiteral("Bianchini"));
        QCOMPARE(m_db->scalar("select Cognome || ' ' || Note || ' ' || DataNascita || ' ' || Annullato "
                              "from Pazienti where Id = 2"),
                 QStringLiteral("Bianchini allergie 1975-05-21 00:00:00 1"));
        // Theirs still holds the Note it read before mine was written.
        theirs.FieldByName("Note")->SetValue("dieta");
        // It read Note as Null and the row now holds "allergie", so this save has to fail,
        // although its own last post to the same row succeeded.
        QVERIFY_THROWS_EXCEPTION(db::Error, theirs.Post());
        theirs.Cancel();
        // The form's sequence Edit, Post, Edit, UpdateRecord over a row the
        // other workstation changed meanwhile writes nothing and fails not.
        theirs.Requery();
        QVERIFY(theirs.Locate("Id", 2));
        theirs.FieldByName("Telefono")->SetValue("0755550101");
        theirs.Post();
        // This dataset has not seen the new Telefono. Were all fields written back from memory,
        // the number would be wiped; the stored text below shows that it survives.
        mine->Edit();
        mine->UpdateRecord();
        mine->Post();
        QCOMPARE(m_db->scalar("select Note || ' ' || Telefono from Pazienti where Id = 2"),
                 QStringLiteral("allergie 0755550101"));
    }

    // Accented capitals equal their small letters in the programs' SQL,
    // while the file stays plain for the stock sqlite3 tool after the
    // programs wrote to it.
    void accentedCapitalsCompareAsSmallLettersAndTheFileStaysPlain()
    {
        // Two of the four rows get the town in mixed case; the query then asks for it in capitals,
        // including the accented À, which plain SQLite does not treat as equal to à.
        m_db->exec(QStringLiteral("update Pazienti set Comune = 'Città di Castello' where Id in (1, 3)"));
        auto ds = open(QStringLiteral("select * from Pazienti where Comune = 'CITTÀ DI CASTELLO' order by Id"));
        QCOMPARE(column(*ds, "Cognome"), (QStringList{"Rossi", "rossetti"}));
        ds->FieldByName("Comune")->SetValue(QStringLiteral("CITTÀ DI CASTELLO"));
        ds->Post();
        ds->Insert();
        ds->FieldByName("Cognome")->SetValue(QStringLiteral("Èrcoli"));
        ds->FieldByName("Comune")->SetValue(QStringLiteral("città di castello"));
        ds->Post();
        // Counts rows 1 and 3 and the inserted one, now spelled in three ways, and shows that an
        // IN list compares like the equals sign does.
        QCOMPARE(m_connection->Execute(QStringLiteral("update Pazienti set Note = 'umbro' where Comune IN ('CITTÀ DI CASTELLO')")), 3);
        ds->Requery();
        QCOMPARE(ds->RecordCount(), 3);

        // The command-line tool knows none of the functions or collations a program registers for
        // itself. A table or index that needed one would give an error here instead of "ok". The
        // tool has to be installed and on the search path.
        QProcess tool;
        tool.start(QStringLiteral("sqlite3"), {m_db->path(), QStringLiteral("PRAGMA integrity_check;"),
                                                QStringLiteral("select count(*) from Pazienti where Note = 'umbro';")});
        // Also false when the tool could not be started, not only when it ran longer than ten
        // seconds.
        QVERIFY(tool.waitForFinished(10000));
        QCOMPARE(tool.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(tool.readAllStandardOutput()), QStringLiteral("ok\n3\n"));
        QCOMPARE(tool.readAllStandardError(), QByteArray());
    }

    // A value list (DISTINCT) and a count by town (GROUP BY) show one row
    // for the spellings of one town that differ only in the case of an
    // accented letter; the plain "CITTA" stays apart. The distinct columns
    // keep the kinds their table declares.
    void groupsAndDistinctRowsTakeAccentedCapitalsAsOne()
    {
        // Ids 1 to 4 get CITTÀ, Città, città and CITTA, and Annullato becomes 1, 0, 1, 0.
        m_db->exec(QStringLiteral("update Pazienti set Comune = case Id when 1 then 'CITTÀ' when 2 then 'Città' "
                                  "when 3 then 'città' else 'CITTA' end, Annullato = Id % 2"));
        // Row 2 is left out because its Annullato is 0: with it, Città would form a row apart from
        // the other two spellings. What remains is (città, 1) twice and (CITTA, 0) once, so two
        // rows.
        auto values = open(QStringLiteral("select distinct [Comune], Annullato from (select * from Pazienti "
                                          "where Id <> 2) ORDER BY [Comune]"));
        QCOMPARE(values->RecordCount(), 2);
        QCOMPARE(values->FieldByName("Annullato")->DataType(), 5);
        const auto table = open(QStringLiteral("select Comune from Pazienti"));
        // The declared size of the column must come through DISTINCT and the inner select, as its
        // type does.
        QCOMPARE(values->FieldByName("Comune")->Size(), table->FieldByName("Comune")->Size());
        // The plain CITTA sorts first with one patient, the three accented spellings follow as one
        // group of three.
        auto towns = open(QStringLiteral("select Comune, count(*) as Pazienti from Pazienti group by Comune order by Comune"));
        QCOMPARE(column(*towns, "Pazienti"), (QStringList{"1", "3"}));
        // Which spelling stands for a group is not fixed, so the texts are folded to small letters
        // before they are compared.
        QCOMPARE(db::foldCase(column(*towns, "Comune").join(QLatin1Char('|'))), QString::fromUtf8("citta|città"));
        // DISTINCT over groups of other columns: "CITTÀ" and "città" come
        // from two groups and are still one row.
        auto grouped = open(QStringLiteral("select distinct Comune from Pazienti where Id <> 2 group by Comune, Id "
                                           "order by Comune desc"));
        QCOMPARE(db::foldCase(column(*grouped, "Comune").join(QLatin1Char('|'))), QString::fromUtf8("città|citta"));
        QCOMPARE(grouped->FieldByName("Comune")->Size(), table->FieldByName("Comune")->Size());
    }

    void statementEndingInASemicolonStaysUpdatable()
    {
        auto ds = open(QStringLiteral("select * from TipologiaCalendario;"));
        // The table is empty at first, so after two posts it must hold one row. The joined texts
        // at the end would read "Visita,Controllo" if the second post had inserted instead of
        // updated.
        ds->Insert();
        ds->FieldByName("Descrizione")->SetValue("Visita");
        ds->Post();
        QCOMPARE(ds->State(), DatasetState::Browse);
        QVERIFY(ds->FieldByName("ID")->AsInteger() > 0);
        ds->Edit();
        ds->FieldByName("Descrizione")->SetValue("Controllo");
        ds->Post();
        QCOMPARE(m_db->scalar("select group_concat(Descrizione) from TipologiaCalendario"), QStringLiteral("Controllo"));
    }

    void readOnlyDatabaseRefusesWithAClearMessage()
    {
        auto ds = open(QStringLiteral("select * from Pazienti order by Id"));
        m_connection->executeNative(QStringLiteral("PRAGMA query_only = 1"));
        ds->FieldByName("Nome")->SetValue("Giulio");
        try {
            ds->Post();
            QFAIL("the post should fail");
        } catch (const db::Error &e) {
            QVERIFY2(e.message().contains(QStringLiteral("sola lettura")), qPrintable(e.message()));
        }
        QCOMPARE(ds->FieldByName("Nome")->AsString(), QStringLiteral("Giulio"));
        QCOMPARE(m_db->scalar("select Nome from Pazienti where Id = 1"), QStringLiteral("Mario"));
    }

    void stateSequencesOfTheForms()
    {
        auto ds = open(QStringLiteral("select * from Pazienti order by Id"));
        // Edit, Post, Edit, UpdateRecord: written and left in edit.
        ds->Edit();
        ds->FieldByName("Note")->SetValue("prima");
        ds->Post();
        ds->Edit();
        // UpdateRecord() leaves the dataset in edit state, where Post() returns it to browse.
        ds->UpdateRecord();
        QCOMPARE(ds->State(), DatasetState::Edit);
        QCOMPARE(m_db->scalar("select Note from Pazienti where Id = 1"), QStringLiteral("prima"));
        // A pending edit is posted by a move.
        ds->FieldByName("Note")->SetValue("dopo");
        ds->Next();
        QCOMPARE(m_db->scalar("select Note from Pazienti where Id = 1"), QStringLiteral("dopo"));
        // Edit, Insert, Edit: one row in insert state.
        ds->Edit();
        ds->Insert();
        ds->Edit();
        QCOMPARE(ds->State(), DatasetState::Insert);
        ds->Cancel();
        // Cancelling removes the row that was being inserted, which leaves the four of the
        // fixture.
        QCOMPARE(ds->RecordCount(), 4);
        // Edit on an empty dataset inserts, as the form library does.
        auto empty = open(QStringLiteral("select * from TempAvvisi"));
        empty->Edit();
        QCOMPARE(empty->State(), DatasetState::Insert);
        // Close discards a pending edit.
        ds->First();
        ds->FieldByName("Note")->SetValue("perso");
        ds->Close();
        QCOMPARE(m_db->scalar("select Note from Pazienti where Id = 1"), QStringLiteral("dopo"));
    }

    void valueConversions()
    {
        auto ds = open(QStringLiteral("select * from Pazienti order by Id"));
        db::Field *annullato = ds->FieldByName("Annullato");
        annullato->SetValue("True");
        QCOMPARE(annullato->AsBoolean(), true);
        annullato->SetValue("False");
        QCOMPARE(annullato->AsBoolean(), false);
        // Texts are read day first. A time of midnight is left out when the date is shown, so the
        // same text comes back.
        ds->FieldByName("DataNascita")->SetValue("15/03/2024");
        QCOMPARE(ds->FieldByName("DataNascita")->AsDateTime(), db::naiveDateTime(QDate(2024, 3, 15)));
        QCOMPARE(ds->FieldByName("DataNascita")->AsString(), QStringLiteral("15/03/2024"));
        // What an input mask leaves when nothing was typed counts as no date and is stored as
        // Null, not refused.
        ds->FieldByName("DataNascita")->SetValue("  /  /    ");
        QVERIFY(ds->FieldByName("DataNascita")->IsNull());
        // A day that does not exist is an error; it does not roll over into March.
        QVERIFY_THROWS_EXCEPTION(db::Error, ds->FieldByName("DataNascita")->SetValue("31/02/2024"));
        // An empty text is kept apart from Null. A look at the value alone may not tell them apart
        // after the post, hence the typeof() query below, which would answer "null" for a Null.
        ds->FieldByName("Telefono")->SetValue("");
        QVERIFY(!ds->FieldByName("Telefono")->IsNull());
        // The comma is the decimal sign both ways: "1,5" is read as 1.5 and shown as "1,5" again.
        ds->FieldByName("SaldoInizioAnno")->SetValue("1,5");
        QCOMPARE(ds->FieldByName("SaldoInizioAnno")->AsFloat(), 1.5);
        QCOMPARE(ds->FieldByName("SaldoInizioAnno")->AsString(), QStringLiteral("1,5"));
        ds->Post();
        QCOMPARE(m_db->scalar("select Telefono from Pazienti where Id = 1"), QString());
        QCOMPARE(m_db->scalar("select typeof(Telefono) from Pazienti where Id = 1"), QStringLiteral("text"));
        QCOMPARE(m_db->scalar("select Annullato from Pazienti where Id = 1"), QStringLiteral("0"));
    }

    // A year is four digits; two are read by the form library's rule
    // (below 30 in the 2000s), three or an earlier year are no date.
    void yearsOfDates_data()
    {
        QTest::addColumn<QVariant>("value");
        // A QVariant column lets the rows hand over both typed text and date values, which must
        // obey the same rule.
        QTest::addColumn<QDate>("stored"); // null: refused
        QTest::newRow("four digits") << QVariant("15/03/1024") << QDate(1024, 3, 15);
        // The border lies at 30: 24 becomes 2024, while 30 in the next row becomes 1930.
        QTest::newRow("two digits, 2000s") << QVariant("15/03/24") << QDate(2024, 3, 15);
        QTest::newRow("two digits, 1900s") << QVariant("15/03/30") << QDate(1930, 3, 15);
        QTest::newRow("three digits, with time") << QVariant("15/03/024 10:00") << QDate();
        // Four digits are not enough by themselves: "0024" names the year 24 and is refused, while
        // 1024 above is accepted.
        QTest::newRow("leading zeros") << QVariant("15/03/0024") << QDate();
        QTest::newRow("ISO, year 24") << QVariant("0024-03-15") << QDate();
        QTest::newRow("date value, year 24") << QVariant(QDate(24, 3, 15)) << QDate();
        QTest::newRow("date value, year 2024") << QVariant(QDate(2024, 3, 15)) << QDate(2024, 3, 15);
    }
    void yearsOfDates()
    {
        QFETCH(QVariant, value);
        QFETCH(QDate, stored);
        auto ds = open(QStringLiteral("select * from Pazienti order by Id"));
        db::Field *birth = ds->FieldByName("DataNascita");
        // Kept to show that a refused value leaves the field as it was, here with the birth date
        // of the first patient.
        const QVariant before = birth->Value();
        if (stored.isNull()) {
            QVERIFY_THROWS_EXCEPTION(db::FieldError, birth->SetValue(value));
            QCOMPARE(birth->Value(), before);
        } else {
            birth->SetValue(value);
            QCOMPARE(birth->AsDateTime().date(), stored);
        }
    }

    void filterSortAndBookmarks()
    {
        auto ds = open(QStringLiteral("select * from Pazienti order by Id"));
        // The star is the wildcard in a filter, and letter case does not count: "ro*" finds both
        // Rossi and rossetti.
        ds->setFilter(QStringLiteral("Cognome like 'ro*'"));
        QCOMPARE(column(*ds, "Cognome"), (QStringList{"Rossi", "rossetti"}));
        ds->Last();
        const Dataset::Bookmark rossetti = ds->GetBookmark();
        ds->setSort(QStringLiteral("Cognome ASC"));
        QCOMPARE(ds->Sort(), QStringLiteral("Cognome ASC"));
        // Letter case is ignored in the sort as well; by character code the capital R would put
        // Rossi first.
        QCOMPARE(column(*ds, "Cognome"), (QStringList{"rossetti", "Rossi"}));
        ds->Requery();
        // Filter and sort both outlive the requery; the sort shows in the next list, once the
        // filter is taken off.
        QCOMPARE(ds->Filter(), QStringLiteral("Cognome like 'ro*'"));
        QCOMPARE(ds->RecordCount(), 2);
        ds->setFilter(QString());
        // Àlberti comes first although the code of À lies above those of all plain letters.
        QCOMPARE(column(*ds, "Cognome"), (QStringList{"Àlberti", "Bianchi", "rossetti", "Rossi"}));
        ds->setSort(QStringLiteral("Numero DESC"));
        QCOMPARE(column(*ds, "Numero"), (QStringList{"9", "2", "10", "1"})); // a text column sorts as text
        ds->setSort(QStringLiteral("DataNascita"));
        // The two patients without a birth date come first. Their order is left open, so they are
        // cut off and only the dated rows are compared: 1975 before 1980.
        QCOMPARE(column(*ds, "Cognome").mid(2), (QStringList{"Bianchi", "Rossi"}));
        QVERIFY_THROWS_EXCEPTION(db::Error, ds->setSort(QStringLiteral("Manca ASC")));
        QVERIFY_THROWS_EXCEPTION(db::Error, ds->setFilter(QStringLiteral("Cognome like")));
        // A filter that cannot be read is not half applied: all four rows are still there after
        // the error.
        QCOMPARE(ds->RecordCount(), 4);

        auto requeried = open(QStringLiteral("select * from Pazienti order by Id"));
        requeried->Last();
        const Dataset::Bookmark last = requeried->GetBookmark();
        // All four first names contain an "a", so no row drops out and the bookmarked one stays
        // reachable. Sorted by name downwards, Eva moves from fourth to third place, and the
        // bookmark must follow the record, not the place.
        requeried->setFilter(QStringLiteral("Nome like '*a*'"));
        requeried->setSort(QStringLiteral("Nome DESC"));
        requeried->GotoBookmark(last);
        QCOMPARE(requeried->FieldByName("Cognome")->AsString(), QStringLiteral("Àlberti"));
        Q_UNUSED(rossetti);

        // A filter posts a pending edit first.
        requeried->FieldByName("Note")->SetValue("filtrato");
        requeried->setFilter(QString());
        QCOMPARE(m_db->scalar("select Note from Pazienti where Id = 4"), QStringLiteral("filtrato"));
    }

    // A bookmark kept from before a requery (a grid's marked rows) must not
    // land on whatever record now stands where its record stood.
    void bookmarksOfAnEarlierOpeningAreNotValid()
    {
        auto ds = open(QStringLiteral("select * from Pazienti order by Cognome"));
        QVERIFY(ds->Locate("Cognome", "Rossi"));
        const Dataset::Bookmark rossi = ds->GetBookmark();
        // The other connection is a temporary that ends with this statement. Abate sorts first, so
        // each record moves down by one place and the old place of Rossi now belongs to someone
        // else.
        m_db->connect()->Execute(QStringLiteral("insert into Pazienti (Cognome) values ('Abate')"));
        ds->Requery();
        QVERIFY(!ds->BookmarkValid(rossi));
        QVERIFY_THROWS_EXCEPTION(db::Error, ds->GotoBookmark(rossi));
        QVERIFY(ds->Locate("Cognome", "Rossi"));
        const Dataset::Bookmark again = ds->GetBookmark();
        ds->First();
        ds->GotoBookmark(again);
        QCOMPARE(ds->FieldByName("Cognome")->AsString(), QStringLiteral("Rossi"));
    }

    void cursorMovesAndLocate()
    {
        auto ds = open(QStringLiteral("select * from Pazienti order by Id"));
        QVERIFY(ds->Bof());
        // A move before the first row stays on it.
        ds->Prior();
        QCOMPARE(ds->RecNo(), 1);
        int seen = 0;
        // Eof turns true only when Next() is called on the last row, so that row is still counted,
        // and the cursor remains on it with RecNo 4.
        for (ds->First(); !ds->Eof(); ds->Next())
            ++seen;
        QCOMPARE(seen, 4);
        QCOMPARE(ds->RecNo(), 4);
        QVERIFY(!ds->Locate("Cognome", "ROSSI")); // exact, case counts
        // A search without a result does not move the cursor.
        QCOMPARE(ds->RecNo(), 4);
        QVERIFY(ds->Locate("Id", 2));
        QCOMPARE(ds->FieldByName("Cognome")->AsString(), QStringLiteral("Bianchi"));
        // The text "3" finds the number 3, as a value taken from an input field would need.
        QVERIFY(ds->Locate("Id", "3"));
        ds->Delete();
        QCOMPARE(ds->RecordCount(), 3);
        // After a delete the cursor stands on the row that followed, here Id 4.
        QCOMPARE(ds->FieldByName("Id")->AsInteger(), 4);
        ds->Delete();
        QCOMPARE(ds->FieldByName("Id")->AsInteger(), 2); // the last gone: on the new last
        QCOMPARE(m_db->scalar("select count(*) from Pazienti"), QStringLiteral("2"));
    }

    void topDatasetStaysUpdatable()
    {
        // The insert, the edits and the posts below show that a limit on the number of rows does
        // not make the result read-only.
        auto ds = open(QStringLiteral("select top 1 * from TempAvvisi where NomeComputer ='PC1'"));
        QCOMPARE(ds->RecordCount(), 0);
        ds->Insert();
        ds->FieldByName("NomeComputer")->SetValue("PC1");
        // In insert state Edit() changes nothing, so the Post() that follows still inserts the
        // row.
        ds->Edit();
        ds->Post();
        ds->Edit();
        ds->UpdateRecord();
        QVERIFY(ds->FieldByName("Id")->AsInteger() > 0);
        ds->FieldByName("Testo")->SetValue("testo della campagna");
        ds->Post();
        QCOMPARE(m_db->scalar("select Testo from TempAvvisi where NomeComputer = 'PC1'"),
                 QStringLiteral("testo della campagna"));
    }

    void wrappedQueryKeepsColumnNames()
    {
        const QString bare = QStringLiteral("select Paziente & ' ' & Note as Descrizione, Storico, Data from Calendario");
        auto inner = open(bare);
        // The inner statement is wrapped as it stands; names must come through unchanged, both the
        // alias of the computed column and those the table declares.
        auto wrapped = open(QStringLiteral("Select * from (") + bare + QStringLiteral(")"));
        QCOMPARE(wrapped->FieldCount(), inner->FieldCount());
        for (int i = 0; i < inner->FieldCount(); ++i)
            QCOMPARE(wrapped->Fields(i)->FieldName(), inner->Fields(i)->FieldName());
        QCOMPARE(wrapped->FieldByName("Storico")->DataType(), 5);
        // Asked for in small letters inside a subquery, the column still shows the spelling of its
        // table.
        auto lower = open(QStringLiteral("select * from (select storico from Calendario)"));
        QCOMPARE(lower->Fields(0)->FieldName(), QStringLiteral("Storico"));
    }

    void notificationsAndDisableControls()
    {
        auto ds = open(QStringLiteral("select * from Pazienti order by Id"));
        QSignalSpy rows(ds.get(), &Dataset::rowChanged);
        QSignalSpy layout(ds.get(), &Dataset::layoutChanged);
        ds->Next();
        QCOMPARE(rows.count(), 1);
        // From here on nothing is signalled. EnableControls() then sends a single layoutChanged
        // for the move and the filter together, and no rowChanged besides.
        ds->DisableControls();
        ds->Next();
        ds->setFilter(QStringLiteral("Cognome like 'b*'"));
        QCOMPARE(rows.count(), 1);
        QCOMPARE(layout.count(), 0);
        ds->EnableControls();
        QCOMPARE(layout.count(), 1);
        QCOMPARE(rows.count(), 1);
    }

    void commandsAndRecordsets()
    {
        db::Command command(m_connection.get());
        // No row can match, but a select still returns a recordset with its fields described, so
        // the caller can tell it from a statement that returns none.
        command.CommandText = QStringLiteral("select * from Esami where Id = -1");
        auto empty = command.Execute();
        QVERIFY(empty);
        QCOMPARE(empty->RecordCount(), 0);
        QCOMPARE(empty->FieldByName("Descrizione")->AdoType(), 202);
        // The percent sign is the wildcard here, unlike the star in the filters above. Rossi and
        // rossetti both match.
        command.CommandText = QStringLiteral("delete * from Pazienti where Cognome like 'ross%'");
        int changed = -1;
        // A statement without rows returns no recordset; the number of changed rows comes back
        // through the pointer.
        QVERIFY(!command.Execute(&changed));
        QCOMPARE(changed, 2);
        command.CommandText = QStringLiteral("insert into TipologiaCalendario (Descrizione) values ('Cardiologia')");
        command.Execute();
        // Must run on the same connection as the insert and before another one, since it answers
        // with the last counter given there.
        command.CommandText = QStringLiteral("SELECT @@IDENTITY as ID;");
        auto identity = command.Execute();
        QCOMPARE(identity->FieldByName("ID")->AsInteger(),
                 m_db->scalar("select max(Id) from TipologiaCalendario").toInt());
        command.CommandText = QStringLiteral("select * from NonEsiste");
        QVERIFY_THROWS_EXCEPTION(db::Error, command.Execute());
    }

    void twoWorkstationsOnOneFile()
    {
        auto other = m_db->connect();
        auto mine = open(QStringLiteral("select * from TipologiaCalendario"));
        other->Execute(QStringLiteral("insert into TipologiaCalendario (Descrizione) values ('Radiologia')"));
        // The rows were read at the opening; what another connection inserts shows only after a
        // requery.
        QCOMPARE(mine->RecordCount(), 0);
        mine->Requery();
        QCOMPARE(mine->RecordCount(), 1);

        // A writer waits for the other's lock instead of failing.
        other->BeginTrans();
        // The update inside the open transaction holds the write lock until the commit.
        other->Execute(QStringLiteral("update TipologiaCalendario set Descrizione = 'Ecografia'"));
        // The commit has to come from a second thread, because this one is held up in the
        // Execute() below. Until the join, only that thread uses the other connection.
        std::thread release([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            other->CommitTrans();
        });
        m_connection->Execute(QStringLiteral("update TipologiaCalendario set Descrizione = 'Dermatologia'"));
        // Joined before the result is read; a thread object destroyed while still running would
        // end the program.
        release.join();
        // The waiting update ran after the commit, so its text is the one that stays.
        QCOMPARE(m_db->scalar("select Descrizione from TipologiaCalendario"), QStringLiteral("Dermatologia"));
    }

    // Statements are kept for the texts that recur; a change of a table
    // (the update script's) is seen by the next opening of the same text.
    void reopeningAfterATableChangedSeesItsColumns()
    {
        // The very same text is opened before and after the change, so a statement kept from the
        // first opening would be the one found again.
        const QString sql = QStringLiteral("select * from TipologiaCalendario");
        const int before = open(sql)->FieldCount();
        m_connection->Execute(QStringLiteral("alter table TipologiaCalendario add column Nota text(20)"));
        auto after = open(sql);
        QCOMPARE(after->FieldCount(), before + 1);
        // Writing to the new column shows that it is known for updates too, not only counted.
        after->Insert();
        after->FieldByName(QStringLiteral("Nota"))->SetAsString(QStringLiteral("vista"));
        after->Post();
        QCOMPARE(m_db->scalar("select Nota from TipologiaCalendario"), QStringLiteral("vista"));
    }

    // A table changed by a bound statement is seen as well: the kept
    // statements are forgotten whichever way the change ran.
    void reopeningAfterABoundTableChangeSeesItsColumns()
    {
        const QString sql = QStringLiteral("select * from TipologiaCalendario");
        const int before = open(sql)->FieldCount();
        // No values are bound; what counts is that the change takes the bound route instead of
        // Execute().
        m_connection->executeBound(QStringLiteral("alter table TipologiaCalendario add column Nota text(20)"), {});
        QCOMPARE(open(sql)->FieldCount(), before + 1);
    }

    // A dataset may outlive its connection (a query a form keeps until the
    // program ends): it is left without one, never with a dangling one.
    void datasetOutlivesItsConnection()
    {
        auto connection = m_db->connect();
        auto ds = std::make_unique<Dataset>(connection.get());
        ds->SQL().Add(QStringLiteral("select * from Pazienti"));
        ds->Open();
        // The connection is destroyed while the dataset is open on it. The dataset must be closed
        // by this, and opening it again must raise an error.
        connection.reset();
        QVERIFY(!ds->Active());
        QCOMPARE(ds->connection(), nullptr);
        QVERIFY_THROWS_EXCEPTION(db::Error, ds->Open());
    }

    void connectionFailures()
    {
        db::Connection wrong;
        // Replaces the account wherever it stands in a copy of the string, so that the file is
        // found and only the login is wrong.
        wrong.setConnectionString(QString(m_db->connectionString()).replace(TestDatabase::account(), "intruso"));
        QVERIFY_THROWS_EXCEPTION(db::Error, wrong.Open());
        // The check above has shown that Open() throws; this second call is there to get at the
        // message, which must not repeat the account that was tried.
        try {
            wrong.Open();
        } catch (const db::Error &e) {
            QVERIFY(!e.message().contains("intruso"));
        }
        db::Connection missing;
        // SQLite by default creates a file that does not exist, so a mistyped path would give an
        // empty database if Open() did not refuse it.
        missing.setConnectionString(QStringLiteral("Data Source=%1manca.mdb;User ID=a;Password=a").arg(m_db->folder()));
        QVERIFY_THROWS_EXCEPTION(db::Error, missing.Open());
        QVERIFY(!missing.Connected());
    }
};

QTEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset.moc"
