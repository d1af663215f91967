/*
 * Exercises the helpers that save, delete, requery and fill records of a Dataset, against a real
 * database. A test opens a query over the Avvisi or Pazienti rows, moves to a record or starts a
 * new one, calls one helper, and then checks two sides: the dataset's state, position and values,
 * and the table itself through stored(). The database and connection are shared by the whole run,
 * so init puts the rows back and drops the triggers before each test. Datasets hold a raw pointer
 * to the connection and live only inside a test, so they are gone before cleanupTestCase closes
 * it.
 */
#include "TestDatabase.h"

#include "core/helpers/HelperError.h"
#include "core/helpers/RecordHelpers.h"
#include "platform/db/Dataset.h"

#include <QLocale>
#include <QtTest>

using db::Dataset;
using db::DatasetState;

// Five notice types A1..A5 with keys 1..5, read in description order.
class TestRecordHelpers : public QObject {
    Q_OBJECT

private:
    // Declared before the connection made from it, so that the connection is destroyed first, the
    // same order cleanupTestCase follows.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<db::Connection> m_connection;

    std::unique_ptr<Dataset> open(const QString &sql)
    {
        auto dataset = std::make_unique<Dataset>(m_connection.get());
        dataset->SQL().Add(sql);
        // Filtering is switched on before any filter text is set; the tests of ApplyFieldDefaults
        // check that the text is empty when the helper is done.
        dataset->setFiltered(true);
        dataset->Open();
        return dataset;
    }
    std::unique_ptr<Dataset> openNotices()
    {
        return open(QStringLiteral("select * from Avvisi order by Descrizione"));
    }
    // Gives 0 when there is no key to read, be it an empty dataset or a new record not yet saved;
    // the tests expect that 0.
    static qint64 key(const Dataset &dataset) { return dataset.FieldByName(QStringLiteral("Id"))->AsLargeInt(); }
    static QString text(const Dataset &dataset, const char *field)
    {
        return dataset.FieldByName(QLatin1String(field))->AsString();
    }
    // Asks the database rather than the dataset, so a value that is right in memory but was never
    // written shows up as a difference.
    QString stored(const QString &sql) const { return m_db->scalar(sql); }
    // Makes the database refuse one description, on insert and on update, with a message the tests
    // can recognise. The text is pasted between quotes in the SQL, so it must not contain an
    // apostrophe. The triggers are called rifiuta_insert and rifiuta_update, the names init drops;
    // a new event here needs its own drop there.
    void refuseDescription(const QString &description) const
    {
        for (const char *event : {"insert", "update"})
            m_db->exec(QStringLiteral("create trigger rifiuta_%1 before %1 on Avvisi when new.Descrizione = '%2'"
                                      " begin select raise(abort, 'Descrizione non ammessa'); end")
                           .arg(QLatin1String(event), description));
    }

private Q_SLOTS:
    // One database for the whole run (making one costs the account's hash);
    // every test starts from the same rows and no triggers.
    void initTestCase()
    {
        // The default locale holds for the whole process. Italian writes decimals with a comma, as
        // in the '1,5' of the field defaults.
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        m_db = std::make_unique<TestDatabase>();
        m_connection = m_db->connect();
    }
    void init()
    {
        // The keys are given explicitly so that tests can expect 1 to 5. A key the database
        // chooses itself is not predicted but looked up by description.
        m_db->exec(QStringLiteral(
            "drop trigger if exists rifiuta_insert; drop trigger if exists rifiuta_update;"
            " delete from Avvisi; delete from Pazienti; delete from Personalizzazioni;"
            " insert into Avvisi (Id, Descrizione) values (1, 'A1'), (2, 'A2'), (3, 'A3'), (4, 'A4'), (5, 'A5')"));
    }
    void cleanupTestCase()
    {
        m_connection.reset();
        m_db.reset();
    }

    void deleteMovesToThePrecedingRecord_data()
    {
        QTest::addColumn<int>("rows");
        // Counts from 0, so with five rows position 2 is the record with key 3; once that is
        // deleted, key 2 must be current.
        QTest::addColumn<int>("position");
        QTest::addColumn<qint64>("expectedKey"); // 0: the dataset is empty
        QTest::newRow("first goes to the one that followed") << 5 << 0 << qint64(2);
        QTest::newRow("middle goes to the one before") << 5 << 2 << qint64(2);
        QTest::newRow("last goes to the new last") << 5 << 4 << qint64(4);
        QTest::newRow("only leaves an empty dataset") << 1 << 0 << qint64(0);
    }
    void deleteMovesToThePrecedingRecord()
    {
        QFETCH(int, rows);
        QFETCH(int, position);
        QFETCH(qint64, expectedKey);
        // Cut the table down before the query is opened, so the dataset starts with the wanted
        // number of rows.
        m_db->exec(QStringLiteral("delete from Avvisi where Id > %1").arg(rows));
        auto notices = openNotices();
        notices->moveTo(position);
        // Read before the deletion, since afterwards the current record is another one.
        const qint64 deleted = key(*notices);

        // The key is named ID here and Id in key(); both spellings have to reach the same column.
        DeleteAndReposition(*notices, QStringLiteral("ID"));

        QCOMPARE(notices->RecordCount(), rows - 1);
        QCOMPARE(key(*notices), expectedKey);
        // The count shows that a single row went, the next check that it was the right one.
        QCOMPARE(stored(QStringLiteral("select count(*) from Avvisi")).toInt(), rows - 1);
        QCOMPARE(stored(QStringLiteral("select count(*) from Avvisi where Id = %1").arg(deleted)), QStringLiteral("0"));
    }

    void deleteOnAnEmptyDatasetDoesNothing()
    {
        m_db->exec(QStringLiteral("delete from Avvisi"));
        auto notices = openNotices();
        DeleteAndReposition(*notices, QStringLiteral("ID"));
        QCOMPARE(notices->RecordCount(), 0);
        QCOMPARE(notices->State(), DatasetState::Browse);
    }

    // The second query's key is an expression: the write cannot read the
    // new counter back, so it comes from the connection's last counter.
    void postAndLocateMakesTheNewRecordCurrent_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("counter filled by the write") << "select * from Avvisi order by Descrizione";
        QTest::newRow("counter asked of the connection") << "select Id + 0 as Id, Descrizione from Avvisi order by Descrizione";
    }
    void postAndLocateMakesTheNewRecordCurrent()
    {
        QFETCH(QString, sql);
        auto notices = open(sql);
        notices->Insert();
        // Sorts between A3 and A4, so after the requery the new record is neither first nor last
        // and has to be found by its key.
        notices->FieldByName(QStringLiteral("Descrizione"))->SetValue(QStringLiteral("A3 bis"));

        const SaveResult result = PostAndLocate(*notices, QStringLiteral("Id"));

        QVERIFY(result.saved);
        QVERIFY(result.located);
        QCOMPARE(notices->State(), DatasetState::Browse);
        QCOMPARE(notices->RecordCount(), 6);
        QCOMPARE(text(*notices, "Descrizione"), QStringLiteral("A3 bis"));
        // The new key was never set by the test, so it is compared with the one the table holds
        // for this description.
        QCOMPARE(QString::number(key(*notices)), stored(QStringLiteral("select Id from Avvisi where Descrizione = 'A3 bis'")));
    }

    void postAndLocateTellsWhenTheQueryLeavesTheNewRecordOut()
    {
        // B1 does not match 'A%': the row is written, but the reopened query cannot show it. That
        // is why saved and located are separate answers, and why the count stays at 5.
        auto notices = open(QStringLiteral("select * from Avvisi where Descrizione like 'A%' order by Descrizione"));
        notices->moveTo(2);
        notices->Insert();
        notices->FieldByName(QStringLiteral("Descrizione"))->SetValue(QStringLiteral("B1"));

        const SaveResult result = PostAndLocate(*notices, QStringLiteral("Id"));

        QVERIFY(result.saved);
        QVERIFY(!result.located);
        QCOMPARE(stored(QStringLiteral("select count(*) from Avvisi where Descrizione = 'B1'")), QStringLiteral("1"));
        QCOMPARE(notices->RecordCount(), 5);
    }

    void postAndLocateRefreshesAndReturnsToAnExistingRecord()
    {
        auto notices = openNotices();
        // Position 3 is the record with key 4. Once renamed A9 it sorts after A5 and moves to
        // position 4, so going back to the old position would land on key 5.
        notices->moveTo(3);
        notices->FieldByName(QStringLiteral("Descrizione"))->SetValue(QStringLiteral("A9"));
        // Added behind the dataset's back; the count of 6 below shows that the helper read the
        // query again and did not merely post.
        m_db->exec(QStringLiteral("insert into Avvisi (Descrizione) values ('da un altro posto')"));

        QVERIFY(PostAndLocate(*notices, QStringLiteral("Id")).saved);

        QCOMPARE(notices->RecordCount(), 6);
        QCOMPARE(key(*notices), qint64(4));
        QCOMPARE(text(*notices, "Descrizione"), QStringLiteral("A9"));
        QCOMPARE(stored(QStringLiteral("select Descrizione from Avvisi where Id = 4")), QStringLiteral("A9"));
    }

    void postAndRepositionKeepsEditingTheSameRecord_data()
    {
        QTest::addColumn<bool>("newRecord");
        QTest::newRow("existing") << false;
        QTest::newRow("new") << true;
    }
    void postAndRepositionKeepsEditingTheSameRecord()
    {
        QFETCH(bool, newRecord);
        auto notices = openNotices();
        notices->moveTo(3);
        if (newRecord)
            notices->Insert();
        // A0 sorts before A1, so the saved record jumps to the top of the list, and the helper
        // must follow it there and reopen it for editing.
        notices->FieldByName(QStringLiteral("Descrizione"))->SetValue(QStringLiteral("A0"));

        QVERIFY(PostAndReposition(*notices).saved);

        QCOMPARE(notices->State(), DatasetState::Edit);
        QCOMPARE(text(*notices, "Descrizione"), QStringLiteral("A0"));
        QCOMPARE(QString::number(key(*notices)), stored(QStringLiteral("select Id from Avvisi where Descrizione = 'A0'")));
        // An existing record must keep its key; a new one gets whatever the database assigns,
        // already checked above.
        if (!newRecord)
            QCOMPARE(key(*notices), qint64(4));
    }

    // A refused write must leave the typed values in the record, still in
    // edit, with the database's reason, so the user can mend and save again.
    void failedSaveKeepsTheTypedValuesAndSaysWhy_data()
    {
        QTest::addColumn<bool>("newRecord");
        QTest::addColumn<bool>("locate");
        QTest::newRow("PostAndReposition, existing") << false << false;
        QTest::newRow("PostAndReposition, new") << true << false;
        QTest::newRow("PostAndLocate, existing") << false << true;
        QTest::newRow("PostAndLocate, new") << true << true;
    }
    void failedSaveKeepsTheTypedValuesAndSaysWhy()
    {
        QFETCH(bool, newRecord);
        QFETCH(bool, locate);
        // The triggers compare the exact text, so the later save of 'corretto' passes while they
        // are still in place.
        refuseDescription(QStringLiteral("rifiutato"));
        auto notices = openNotices();
        notices->moveTo(2);
        if (newRecord)
            notices->Insert();
        // One lambda serves both the refused save and the retry, so the two go through the same
        // helper on the same dataset.
        const auto save = [&] {
            return locate ? PostAndLocate(*notices, QStringLiteral("Id")) : PostAndReposition(*notices);
        };
        notices->FieldByName(QStringLiteral("Descrizione"))->SetValue(QStringLiteral("rifiutato"));
        notices->FieldByName(QStringLiteral("Testo"))->SetValue(QStringLiteral("testo battuto"));

        const SaveResult refused = save();

        QVERIFY(!refused);
        QVERIFY2(refused.message.contains(QStringLiteral("Descrizione non ammessa")), qPrintable(refused.message));
        // A refused new record must remain an insert: if it turned into an edit, the retry would
        // have no row to update.
        QCOMPARE(notices->State(), newRecord ? DatasetState::Insert : DatasetState::Edit);
        QCOMPARE(text(*notices, "Descrizione"), QStringLiteral("rifiutato"));
        QCOMPARE(text(*notices, "Testo"), QStringLiteral("testo battuto"));
        // For a new record this shows that nothing was added; for an existing one the next check
        // shows that row 3, at position 2, kept its old text.
        QCOMPARE(stored(QStringLiteral("select count(*) from Avvisi")), QStringLiteral("5"));
        QCOMPARE(stored(QStringLiteral("select Descrizione from Avvisi where Id = 3")), QStringLiteral("A3"));

        // Testo is deliberately not set again, so finding it in the table after the retry proves
        // that the first attempt did not lose it.
        notices->FieldByName(QStringLiteral("Descrizione"))->SetValue(QStringLiteral("corretto"));
        QVERIFY(save().saved);
        QCOMPARE(stored(QStringLiteral("select Testo from Avvisi where Descrizione = 'corretto'")),
                 QStringLiteral("testo battuto"));
    }

    void defaultsFillTheNewRecordByType()
    {
        // Types t, n and f stand for text, whole number and decimal. The capital T and the x are
        // ignored, and the Esami row belongs to another table, so three of the six rows take
        // effect.
        m_db->exec(QStringLiteral(
            "insert into Personalizzazioni (NomeTabella, NomeCampo, Tipo, Valore) values"
            " ('Pazienti', 'Cognome', 't', 'Rossi'), ('Pazienti', 'Categoria_ID', 'n', '12'),"
            " ('Pazienti', 'SaldoInizioAnno', 'f', '1,5'), ('Pazienti', 'Provincia', 'T', 'MI'),"
            " ('Esami', 'Codice', 't', 'non di Pazienti'),"
            // An ignored row is ignored whole: its column need not exist.
            " ('Pazienti', 'ColonnaTolta', 'x', 'vecchio')"));
        auto defaults = open(QStringLiteral("select * from Personalizzazioni order by NomeTabella, NomeCampo"));
        auto patients = open(QStringLiteral("select * from Pazienti"));
        patients->Insert();
        patients->FieldByName(QStringLiteral("Nome"))->SetValue(QStringLiteral("Mario"));

        ApplyFieldDefaults(QStringLiteral("Pazienti"), *patients, *defaults);

        QCOMPARE(patients->State(), DatasetState::Insert);
        QCOMPARE(text(*patients, "Nome"), QStringLiteral("Mario"));
        QCOMPARE(text(*patients, "Cognome"), QStringLiteral("Rossi"));
        QCOMPARE(patients->FieldByName(QStringLiteral("Categoria_ID"))->AsInteger(), 12);
        QCOMPARE(patients->FieldByName(QStringLiteral("SaldoInizioAnno"))->AsFloat(), 1.5);
        // Its row has type 'T', and the type letter is matched with its case, so the field stays
        // null.
        QVERIFY(patients->FieldByName(QStringLiteral("Provincia"))->IsNull());
        // The defaults dataset is handed back unfiltered: its six rows, the Esami one included,
        // must be visible again.
        QCOMPARE(defaults->Filter(), QString());
        QCOMPARE(defaults->RecordCount(), 6);
        // ApplyFieldDefaults fills the fields but does not post, so the table is still empty.
        QCOMPARE(stored(QStringLiteral("select count(*) from Pazienti")), QStringLiteral("0"));
    }

    void defaultsOfATableWithoutRowsOnlyStartEditing()
    {
        auto defaults = open(QStringLiteral("select * from Personalizzazioni order by NomeTabella, NomeCampo"));
        auto notices = openNotices();
        notices->moveTo(1);
        // Without rows for the table the values stay as they are, but the record still goes into
        // edit, which callers can rely on either way.
        ApplyFieldDefaults(QStringLiteral("Avvisi"), *notices, *defaults);
        QCOMPARE(notices->State(), DatasetState::Edit);
        QCOMPARE(text(*notices, "Descrizione"), QStringLiteral("A2"));
    }

    // Rows are applied in column-name order: Cognome comes before the bad one.
    void badDefaultValueRaisesAfterTheRowsBeforeIt_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::newRow("n not a number") << "NumeroColore" << "n" << "dodici";
        // A decimal in a whole-number default is refused, not rounded or cut to 1.
        QTest::newRow("n with a decimal") << "NumeroColore" << "n" << "1,5";
        QTest::newRow("f not a number") << "SaldoInizioAnno" << "f" << "uno e mezzo";
    }
    void badDefaultValueRaisesAfterTheRowsBeforeIt()
    {
        QFETCH(QString, column);
        QFETCH(QString, type);
        QFETCH(QString, value);
        m_db->exec(QStringLiteral("insert into Personalizzazioni (NomeTabella, NomeCampo, Tipo, Valore) values"
                                  " ('Pazienti', 'Cognome', 't', 'Rossi'), ('Pazienti', '%1', '%2', '%3')")
                       .arg(column, type, value));
        auto defaults = open(QStringLiteral("select * from Personalizzazioni order by NomeTabella, NomeCampo"));
        auto patients = open(QStringLiteral("select * from Pazienti"));
        patients->Insert();

        QVERIFY_THROWS_EXCEPTION(HelperError, ApplyFieldDefaults(QStringLiteral("Pazienti"), *patients, *defaults));

        // What was applied before the error is not undone: Cognome keeps its default, while the
        // column with the bad value stays null.
        QCOMPARE(text(*patients, "Cognome"), QStringLiteral("Rossi"));
        QVERIFY(patients->FieldByName(column)->IsNull());
        // The filter must be cleared when the helper raises too, or the next user of the dataset
        // would see only part of the rows.
        QCOMPARE(defaults->Filter(), QString());
    }

    void requeryAndLocateReturnsToTheRecord()
    {
        auto notices = openNotices();
        notices->moveTo(3);
        // A0 takes position 0 and pushes key 4 from position 3 to 4. Staying at position 3 would
        // show key 3, so the record has to be found by key.
        m_db->exec(QStringLiteral("insert into Avvisi (Descrizione) values ('A0')"));
        RequeryAndLocate(*notices, QStringLiteral("Id"));
        QCOMPARE(notices->RecordCount(), 6);
        QCOMPARE(key(*notices), qint64(4));
    }

    void requeryAndLocateLeavesARecordWithoutKeyAlone_data()
    {
        QTest::addColumn<bool>("zeroKey"); // else a new record, key null
        QTest::newRow("null") << false;
        QTest::newRow("zero") << true;
    }
    void requeryAndLocateLeavesARecordWithoutKeyAlone()
    {
        QFETCH(bool, zeroKey);
        // 'A00' sorts before 'A1', so this record is the current one as soon as the query opens,
        // without a moveTo.
        if (zeroKey)
            m_db->exec(QStringLiteral("insert into Avvisi (Id, Descrizione) values (0, 'A00')"));
        auto notices = openNotices();
        if (!zeroKey)
            notices->Insert();
        // Taken before the other row is inserted: an unchanged count afterwards proves that the
        // query was not run again, which would also have thrown away a record being inserted.
        const int count = notices->RecordCount();
        const DatasetState state = notices->State();
        m_db->exec(QStringLiteral("insert into Avvisi (Descrizione) values ('da un altro posto')"));

        RequeryAndLocate(*notices, QStringLiteral("Id"));

        QCOMPARE(notices->RecordCount(), count);
        QCOMPARE(notices->State(), state);
        // Holds for both data rows, since key() reads a null key as 0.
        QCOMPARE(key(*notices), qint64(0));
    }
};

QTEST_GUILESS_MAIN(TestRecordHelpers)
#include "tst_recordhelpers.moc"
