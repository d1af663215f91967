// The system's own SQL texts, run as the programs run them on a database of
// the full schema, with the rows each must return or change.
#include "TestDatabase.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

#include <QtTest>

// Runs SQL texts through db::Connection and db::Dataset against one filled database and compares
// the rows returned or changed with known values. initTestCase() fills the database once and all
// cases share it, so the order of the slots matters: the reading cases come first, and the deletes
// and updates after them alter the rows those counts rest on. Queries go through open() and
// rows(). Changes go through Execute() on the connection, and their effect is read back through
// TestDatabase's scalar().
class TestSystemSql : public QObject {
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so declaring the database first lets the connection
    // go before it, even if cleanupTestCase() has not run.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<db::Connection> m_connection;

    // The dataset keeps working on the connection it is given by plain pointer, so the caller must
    // drop the result before m_connection is reset.
    std::unique_ptr<db::Dataset> open(const QString &sql)
    {
        auto ds = std::make_unique<db::Dataset>(m_connection.get());
        ds->SQL().Add(sql);
        ds->Open();
        return ds;
    }

    // Collects one field from every row, in the order the query gives. A Null reads as an empty
    // text, so a row without a value still counts in the list.
    QStringList rows(const QString &sql, const QString &field)
    {
        auto ds = open(sql);
        QStringList values;
        for (ds->First(); !ds->Eof(); ds->Next())
            values << ds->FieldByName(field)->AsString();
        return values;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDatabase>();
        // The rows are chosen so that a wrong result shows. Exams, plan patients and exam lines go
        // in against their sort order, so a missing ORDER BY is likely to be noticed. Patient 16
        // is cancelled, and patient 17 has category 0, which matches no category. Dates stand on
        // both sides of 1 January 2024, two of them exactly at its midnight. The first appointment
        // holds an outdated name for updateJoins() to replace, and the scratch tables have rows
        // for both PC1 and PC2.
        m_db->exec(QStringLiteral(R"(
            insert into Esami (Codice, Descrizione, Branca, DescrizioneRicerca) values
              ('E2', 'Visita', 'Cardiologia', 'visita'), ('E1', 'Ecografia', 'Radiologia', 'ecografia');
            insert into PazientiCategoria (ID, Descrizione, ColoreCategoria) values (3, 'Sportivi', 255);
            insert into Pazienti (Id, Cognome, Nome, NominativoDocumenti, NominativoVisualizzato, Annullato, Categoria_ID, ColoreCategoria, Via) values
              (15, 'Rossi', 'Mario', 'Rossi Mario', 'Rossi Mario', 0, 3, 255, 'Via Roma'),
              (16, 'Bianchi', 'Anna', 'Bianchi Anna', 'Bianchi Anna', 1, 3, 255, 'Via Po'),
              (17, 'Verdi', 'Luca', 'Verdi Luca', 'Verdi Luca', 0, 0, 0, NULL);
            insert into Calendario (Data, Paziente_ID, Paziente, Conclusa, Storico) values
              ('2023-06-10 09:00:00', 15, 'vecchio nome', 0, 0),
              ('2023-12-31 10:00:00', 16, 'Bianchi Anna', 1, 0),
              ('2024-01-01 00:00:00', 17, 'Verdi Luca', 1, 1),
              ('2024-03-01 00:00:00', 0, NULL, 0, 1);
            insert into PianoLavoro (Id, Data, Storico) values (1, '2023-12-31 00:00:00', 0), (2, '2024-01-01 00:00:00', 1);
            insert into PianoLavoro_Pazienti (Id, PianoLavoro_Id, Numero, Cognome, Nome, CodFiscale) values
              (7, 2, 2, 'Rossi', 'Mario', 'RSSMRA'), (8, 2, 1, 'Verdi', NULL, NULL), (9, 1, 1, 'Rossi', 'Mario', 'RSSMRA');
            insert into PianoLavoro_Esami (PianoLavoro_Id, PianoLavoroPaziente_Id, NumeroRiga, Codice, Esame, Codice_GruppoEsami) values
              (2, 7, 2, 'E2', 'Visita', ''), (2, 7, 1, 'E1', 'Ecografia', ''), (2, 8, 1, 'E1', 'Ecografia', ''), (1, 9, 1, 'E2', 'Visita', '');
            insert into TempAvvisi (NomeComputer, Testo) values ('PC1', 'Campagna uno'), ('PC2', 'Campagna due');
            insert into TempAvvisiPazienti (NomeComputer, Paziente_ID) values ('PC1', 15), ('PC1', 17), ('PC2', 16);
            insert into TempStampa (NomeComputer) values ('PC1'), ('PC2');
            insert into TempoEtichette (NomeComputer) values ('PC1'), ('PC2');
            insert into TempoEtichetteStatiche (NomeComputer) values ('PC1'), ('PC2');
        )"));
        m_connection = m_db->connect();
    }
    void cleanupTestCase()
    {
        // The connection is closed before the database it came from is taken down.
        m_connection.reset();
        m_db.reset();
    }

    // Each row holds a query, the one field to read from it and the values expected in order. The
    // column names and types must match the QFETCH lines in printKindQueries(), and field must be
    // the alias where the query gives one.
    void printKindQueries_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("expected");
        // E2 was inserted first, but Ecografia sorts before Visita, so E1 leads.
        QTest::newRow("S1 exams") << "SELECT Esami.Codice, Esami.Descrizione, Esami.Branca FROM Esami order by Esami.Descrizione"
                                  << "Codice" << QStringList{"E1", "E2"};
        QTest::newRow("S2 one patient") << "SELECT Pazienti.NominativoDocumenti, Pazienti.Via, Pazienti.Telefono, Pazienti.Fax, Pazienti.Cellulare, Pazienti.EMail, Pazienti.Comune, Pazienti.CodFiscale, Pazienti.Provincia, Pazienti.Cap, Pazienti.Numero, Pazienti.Internet From Pazienti WHERE Id = 15"
                                        << "NominativoDocumenti" << QStringList{"Rossi Mario"};
        // Bianchi has Annullato 1 and drops out; the other two come in name order.
        QTest::newRow("S3 not cancelled") << "SELECT Pazienti.NominativoDocumenti as PazienteNominativo, Pazienti.Via, Pazienti.Telefono, Pazienti.Fax, Pazienti.Cellulare, Pazienti.EMail, Pazienti.Comune, Pazienti.Provincia, Pazienti.Cap, Pazienti.CodFiscale, Pazienti.Numero, Pazienti.SaldoInizioAnno FROM Pazienti WHERE Pazienti.Annullato=0 order by Pazienti.NominativoDocumenti"
                                          << "PazienteNominativo" << QStringList{"Rossi Mario", "Verdi Luca"};
        // The left join keeps the appointment with Paziente_ID 0, which has no patient. Its name
        // is Null and ends the list as an empty text, since its date is the latest.
        QTest::newRow("S4 calendar with patients") << "SELECT Calendario.Data, Calendario.TipologiaCalendario, Calendario.Note, Pazienti.NominativoDocumenti as PazienteNominativo, Pazienti.Via AS PazienteIndirizzo, Pazienti.Telefono AS PazienteTelefono, Pazienti.Cellulare AS PazienteCellulare, Pazienti.Comune AS PazienteComune, Pazienti.Provincia AS PazienteProvincia, Pazienti.Cap AS PazienteCap, Pazienti.CodFiscale AS PazienteCodFiscale, Pazienti.Numero AS PazienteCivico FROM Calendario LEFT JOIN Pazienti ON Calendario.Paziente_ID = Pazienti.Id ORDER BY Calendario.Data, Calendario.Paziente"
                                                   << "PazienteNominativo" << QStringList{"Rossi Mario", "Bianchi Anna", "Verdi Luca", ""};
        // The join on NomeComputer pairs each patient of PC1 with the text of PC1. Rossi and Verdi
        // give two rows with the same text, and Campagna due of PC2 must not appear.
        QTest::newRow("S5 this workstation's letters") << "SELECT NominativoDocumenti as PazienteNominativo, Pazienti.Via AS Indirizzo, Pazienti.Telefono, Pazienti.Cellulare, Pazienti.Comune, Pazienti.Provincia, Pazienti.Cap, Pazienti.CodFiscale, Pazienti.Numero AS Civico, TempAvvisi.Testo FROM (TempAvvisiPazienti INNER JOIN Pazienti ON TempAvvisiPazienti.Paziente_ID = Pazienti.Id) INNER JOIN TempAvvisi ON TempAvvisiPazienti.NomeComputer = TempAvvisi.NomeComputer WHERE TempAvvisiPazienti.NomeComputer = 'PC1' ORDER BY Pazienti.NominativoDocumenti"
                                                       << "Testo" << QStringList{"Campagna uno", "Campagna uno"};
        // The & operator takes a Null as an empty text. Verdi has no Nome, so the result is "Verdi
        // " with the space kept, where a Null passed on would have lost the surname too.
        QTest::newRow("S6 labels of plan 2") << "SELECT PianoLavoro_Pazienti.Numero, PianoLavoro_Pazienti.Cognome & ' ' & PianoLavoro_Pazienti.Nome as Nominativo, PianoLavoro_Pazienti.CodFiscale FROM PianoLavoro INNER JOIN PianoLavoro_Pazienti ON PianoLavoro.ID = PianoLavoro_Pazienti.PianoLavoro_Id WHERE PianoLavoro.ID=2 order by PianoLavoro_Pazienti.Numero"
                                             << "Nominativo" << QStringList{"Verdi ", "Rossi Mario"};
        QTest::newRow("S7 plan 2") << "SELECT PianoLavoro_Pazienti.Numero, PianoLavoro_Pazienti.Cognome & ' ' & PianoLavoro_Pazienti.Nome AS Nominativo, PianoLavoro_Pazienti.CodFiscale, PianoLavoro.Data, PianoLavoro.Note, PianoLavoro_Esami.Esame, PianoLavoro_Esami.Codice_GruppoEsami, PianoLavoro_Esami.Codice, PianoLavoro_Esami.NumeroRiga FROM PianoLavoro_Esami INNER JOIN (PianoLavoro INNER JOIN PianoLavoro_Pazienti ON PianoLavoro.ID = PianoLavoro_Pazienti.PianoLavoro_Id) ON PianoLavoro_Esami.PianoLavoroPaziente_Id = PianoLavoro_Pazienti.ID where PianoLavoro.Id=2 ORDER BY PianoLavoro_Pazienti.Numero, PianoLavoro_Esami.NumeroRiga"
                                   << "Esame" << QStringList{"Ecografia", "Ecografia", "Visita"};
        // Plan 1 of 31 December comes first with E2, then plan 2 with E1 for Verdi and both exams
        // for Rossi. The query does not sort by NumeroRiga, so the last two values may come in
        // either order.
        QTest::newRow("S8 every plan") << "SELECT PianoLavoro.Data, PianoLavoro.Note, PianoLavoro_Pazienti.Numero, PianoLavoro_Pazienti.Cognome & ' ' & PianoLavoro_Pazienti.Nome AS Nominativo, PianoLavoro_Pazienti.CodFiscale, PianoLavoro_Esami.Esame, PianoLavoro_Esami.Codice_GruppoEsami, PianoLavoro_Esami.Codice as CodiceEsame, PianoLavoro_Esami.NumeroRiga FROM PianoLavoro_Esami INNER JOIN (PianoLavoro INNER JOIN PianoLavoro_Pazienti ON PianoLavoro.ID = PianoLavoro_Pazienti.PianoLavoro_Id) ON PianoLavoro_Esami.PianoLavoroPaziente_Id = PianoLavoro_Pazienti.ID  ORDER BY PianoLavoro.Data,PianoLavoro_Pazienti.Numero "
                                       << "CodiceEsame" << QStringList{"E2", "E1", "E2", "E1"};
        // Rossi is in both plans with the same name and tax code, so DISTINCT folds three rows
        // into two.
        QTest::newRow("S9 distinct plan patients") << "SELECT DISTINCT PianoLavoro_Pazienti.Cognome, PianoLavoro_Pazienti.Nome, PianoLavoro_Pazienti.CodFiscale FROM PianoLavoro_Pazienti order by PianoLavoro_Pazienti.Cognome, PianoLavoro_Pazienti.Nome"
                                                   << "Cognome" << QStringList{"Rossi", "Verdi"};
    }
    void printKindQueries()
    {
        QFETCH(QString, sql);
        QFETCH(QString, field);
        QFETCH(QStringList, expected);
        QStringList got = rows(sql, field);
        // Only the first two places are fixed for S8. Sorting both lists then checks that the
        // remaining exams are the right ones, whatever their order. The test finds the case by its
        // tag, so renaming that row would bring back the strict comparison.
        if (QByteArray(QTest::currentDataTag()).startsWith("S8")) {
            // The exams of one patient have no order of their own.
            QCOMPARE(got.mid(0, 2), expected.mid(0, 2));
            got.sort();
            expected.sort();
        }
        QCOMPARE(got, expected);
    }

    // Here the point is that each text opens, with a row count where one is known. A count of -1
    // means the number of rows is not checked.
    void sharedDatasetTexts_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("count");
        // Counts above 0 follow from the rows inserted in initTestCase(), except ditta, opzioni
        // and Branche, whose rows come with the database itself. For example, two of the four
        // appointments have Storico 0, so the Calendario text gives 2. TOP 1 must give one row
        // even on a tie: two plan patients share Numero 1 and three exam lines share NumeroRiga 1,
        // yet both counts are 1.
        const QList<QPair<QString, int>> texts = {
            {"select * from ditta", 1},
            {"select * from Comuni order by Comune", 0},
            {"select * from Esami order by DescrizioneRicerca", 2},
            {"select * from opzioni", 1},
            {"select * from TempoEtichette where NomeComputer ='PC1' ORDER BY Descrizione", 1},
            {"select * from Province", -1},
            {"select * from regioni", -1},
            {"select * from PazientiCategoria order by Descrizione", 1},
            {"select * from Personalizzazioni order by NomeTabella, NomeCampo", 0},
            {"select * from Colori Order by Descrizione", -1},
            {"select * from Nazioni order by DENOMINAZ", -1},
            {"SELECT top 1 id_cap, Frazione, NumeroCivico, Indirizzi.Cap, Comune_ID, Indirizzo, Comuni.Comune FROM Indirizzi INNER JOIN Comuni ON Indirizzi.Comune_ID = Comuni.ID order by Frazione, Indirizzo", 0},
            {"select * from Griglie where NomeComputer ='PC1'", 0},
            {"select * from TempStampa where NomeComputer ='PC1'", 1},
            {"select * from TipoEsportazioniCrystalReport where Attivo=true Order by Descrizione", -1},
            {"SELECT * from Calendario where Storico=false order by Data desc", 2},
            {"SELECT * from TipologiaCalendario order by Descrizione", 0},
            {"select * from Mesi  order by numero", -1},
            {"select  Cognome & \" \" & Nome & \" - \" & CodFiscale as Paziente, * from Pazienti Order by NominativoVisualizzato", 3},
            {"select * from Avvisi Order by Descrizione", 0},
            {"select top 1 * from TempAvvisi where NomeComputer ='PC1'", 1},
            {"select * from TempAvvisiPazienti where NomeComputer ='PC1'", 2},
            {"select * from Branche Order by Descrizione", 26},
            {"select * from EsamiRegionali Order by Descrizione", 0},
            {"select * from GruppoEsami order by Descrizione", 0},
            {"select top 1 * from GruppoEsami_Righe order by Ordine", 0},
            {"select * from PianoLavoro where storico = false order by Data desc", 1},
            {"select top 1 * from PianoLavoro_Pazienti order by Numero", 1},
            {"select top 1 * from PianoLavoro_Esami order by NumeroRiga", 1},
            {"SELECT TOP 1 Esami.Codice, Esami.Descrizione, GruppoEsami_Righe.Gruppo_Esame_ID, GruppoEsami_Righe.Ordine, GruppoEsami_Righe.Id as Ide FROM GruppoEsami_Righe INNER JOIN Esami ON GruppoEsami_Righe.Esame_Id = Esami.ID ORDER BY GruppoEsami_Righe.Ordine", 0},
            {"select * from PianoLavoro_Esami where PianoLavoro_Id = 2 and PianoLavoroPaziente_Id =7 order by Codice_GruppoEsami, Codice, Esame", 2},
        };
        // The first 60 characters of the text name the row in the test report, so two texts should
        // differ within them.
        for (const auto &t : texts)
            QTest::newRow(qPrintable(t.first.left(60))) << t.first << t.second;
    }
    void sharedDatasetTexts()
    {
        QFETCH(QString, sql);
        QFETCH(int, count);
        auto ds = open(sql);
        if (count >= 0)
            QCOMPARE(ds->RecordCount(), count);
    }

    // Both workstations have rows in all five tables beforehand, so the zero for PC2 proves a real
    // delete and the count for PC1 proves that the WHERE was respected. After this case the PC2
    // rows are gone for the slots below.
    void scratchDeletesKeepOtherWorkstations()
    {
        for (const char *table : {"TempoEtichette", "TempStampa", "TempoEtichetteStatiche", "TempAvvisi", "TempAvvisiPazienti"}) {
            m_connection->Execute(QStringLiteral("delete * from %1 where NomeComputer ='PC2'").arg(table));
            QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from %1 where NomeComputer = 'PC2'").arg(table)), QStringLiteral("0"));
            QVERIFY(m_db->scalar(QStringLiteral("select count(*) from %1 where NomeComputer = 'PC1'").arg(table)).toInt() > 0);
        }
    }

    void historyMarksOnTheFirstOfJanuary()
    {
        // Day and month are both 01, so the literal means the same date whichever of the two is
        // read first.
        const QString d = QStringLiteral("01/01/2024");
        // Of the two appointments before the date, only the one of 31 December is concluded and
        // gets marked. The one of 10 June is still open and stays at 0.
        m_connection->Execute("UPDATE Calendario SET Storico = true where Conclusa=true and Storico = false and Data < #" + d + "#");
        // The mark is taken back only from open appointments, so the one of 1 March goes to 0
        // while the concluded one of 1 January keeps its 1. In Id order the four flags read 0110.
        m_connection->Execute("UPDATE Calendario SET Storico = false where Conclusa=false and Storico = true and Data >= #" + d + "#");
        m_connection->Execute("UPDATE PianoLavoro SET Storico = true where Storico = false and Data < #" + d + "#");
        // Plans have no Conclusa test, so the date alone decides. Plan 2 lies exactly at midnight
        // of 1 January and is unmarked because the comparison includes that moment; plan 1, a day
        // earlier, was marked just before.
        m_connection->Execute("UPDATE PianoLavoro SET Storico = false where Storico = true and Data >= #" + d + "#");
        QCOMPARE(m_db->scalar("select group_concat(Storico, '') from (select Storico from Calendario order by Id)"),
                 QStringLiteral("0110"));
        QCOMPARE(m_db->scalar("select group_concat(Storico, '') from (select Storico from PianoLavoro order by Id)"),
                 QStringLiteral("10"));
    }

    void updateJoins()
    {
        // The value set in one table comes from the joined one, and the WHERE is on the joined
        // table as well. Patient 15 loses "vecchio nome", while the appointment of patient 16 must
        // keep its own name.
        m_connection->Execute(QStringLiteral("UPDATE Calendario INNER JOIN Pazienti ON calendario.Paziente_ID = Pazienti.Id SET calendario.Paziente = [Pazienti].[NominativoDocumenti] where Pazienti.Id=15"));
        QCOMPARE(m_db->scalar("select Paziente from Calendario where Paziente_ID = 15"), QStringLiteral("Rossi Mario"));
        QCOMPARE(m_db->scalar("select Paziente from Calendario where Paziente_ID = 16"), QStringLiteral("Bianchi Anna"));
        // Patients 15 and 16 are in category 3 and lose their colour 255. Patient 17 has no
        // matching category, so its 0 must stay a 0 and not turn into Null.
        m_connection->Execute(QStringLiteral("UPDATE Pazienti INNER JOIN PazientiCategoria ON Pazienti.Categoria_ID = PazientiCategoria.ID SET Pazienti.ColoreCategoria = null WHERE Pazienti.Categoria_ID = 3"));
        QCOMPARE(m_db->scalar("select count(*) from Pazienti where ColoreCategoria is null"), QStringLiteral("2"));
        QCOMPARE(m_db->scalar("select ColoreCategoria from Pazienti where Id = 17"), QStringLiteral("0"));
    }
};

QTEST_GUILESS_MAIN(TestSystemSql)
#include "tst_systemsql.moc"
