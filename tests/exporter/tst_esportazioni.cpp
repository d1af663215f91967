// The export designer's window and its saved definitions, driven as the
// user drives them over a fixture database: the start, the stored queries
// and their columns, Salva, Cerca with its list, Reset, help and Esci.
#include "support/ExporterFixture.h"

#include "core/schema/StoredQueries.h"
#include "exporter/Cerca.h"
#include "exporter/Filtri.h"
#include "exporter/frm1.h"
#include "exporter/frmDB.h"
#include "platform/db/Dataset.h"
#include "platform/help/Help.h"
#include "platform/help/HelpWindow.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/CheckListBox.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QtTest>

using namespace esportazioni;

namespace {

// Looks through the top-level widgets of the whole application, whichever form opened them. Hidden
// windows are passed over, so one that is closed but not yet deleted does not count.
QList<help::HelpWindow *> helpWindows()
{
    QList<help::HelpWindow *> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<help::HelpWindow *>(w); window && window->isVisible())
            windows << window;
    return windows;
}

// In the order of the list, whatever order the columns were ticked in.
QStringList tickedColumns()
{
    QStringList ticked;
    for (int i = 0; i < Form1->CheckListBox1->count(); ++i)
        if (Form1->CheckListBox1->Checked(i))
            ticked << Form1->CheckListBox1->entryText(i);
    return ticked;
}

} // namespace

// The tests press the real buttons and then compare what the window shows with the rows of
// DatiReportTestata and DatiReportRighe. A definition is one header row and two detail rows:
// Tabella2 with the description of the stored query, and Campi with the positions of the ticked
// columns. save() and definitionRows() are the common way in and out of those tables.
class TestEsportazioni : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void startWithoutAConfiguredDatabase_data();
    void startWithoutAConfiguredDatabase();
    void missingHelpFileIsToldAndTheProgramGoesOn();

    void storedQueriesOfANewDatabaseRun_data();
    void storedQueriesOfANewDatabaseRun();
    void keyLikeColumnsAreLeftOut();
    void aQueryOverAMissingTableIsToldInItalian();
    void backspaceOrDeleteClearsTheChoice_data();
    void backspaceOrDeleteClearsTheChoice();

    void salvaRefusesWithoutNameOrTable();
    void salvaWritesAndReplacesTheDefinition();
    void salvaFindsANameAnotherWorkstationSaved();
    void salvaThatFailsLeavesTheDefinitionAsItWas();

    void cercaWithoutDefinitions();
    void cercaWithOneDefinitionLoadsIt();
    void cercaListChooses_data();
    void cercaListChooses();
    void cancellaDeletesOnlyWhenConfirmed();
    void definitionWhoseQueryIsGone();
    void positionsBeyondTheColumnsAreIgnored_data();
    void positionsBeyondTheColumnsAreIgnored();
    void resetClearsTheWindow();

    void helpTopicsOpenFromF1AndAiuto_data();
    void helpTopicsOpenFromF1AndAiuto();
    void esciAndTheCloseBoxEndWithTheirHelpWindows_data();
    void esciAndTheCloseBoxEndWithTheirHelpWindows();

private:
    void save(const QString &name, const QString &query, const QStringList &ticked);
    QList<QStringList> definitionRows() const;

    std::unique_ptr<ExporterFixture> m_fixture;
};

void TestEsportazioni::init()
{
    m_fixture = std::make_unique<ExporterFixture>();
    // A failed check in init makes QtTest skip the test function, so the tests can rely on a
    // connected window and an empty list of messages.
    QVERIFY(Form1->Connected());
    QVERIFY(m_fixture->shownMessages().isEmpty());
}

void TestEsportazioni::cleanup()
{
    // helpWindows() counts over the whole application, so a help window left open would spoil the
    // count of a later test.
    help::closeAllHelpWindows();
    m_fixture.reset();
}

// Saves a definition from a cleared window and expects the success message. A failed QCOMPARE
// leaves this function alone: the failure is recorded, but the calling test goes on.
void TestEsportazioni::save(const QString &name, const QString &query, const QStringList &ticked)
{
    // Reset first, so that no name, query or tick of an earlier save is carried into this one.
    Form1->BitBtn3->click();
    Form1->txtNomeEsportazione->setText(name);
    // The query comes before the ticks because choosing it is what fills the list of columns.
    ExporterFixture::chooseQuery(query);
    ExporterFixture::tick(ticked);
    // Cleared just before Salva, so that the comparison sees what Salva itself says.
    m_fixture->clearMessages();
    Form1->BitBtn2->click();
    QCOMPARE(m_fixture->shownMessages(), QStringList{"Messaggio di Avviso: Salvataggio avvenuto con successo !"});
    m_fixture->clearMessages();
}

// Name, then the definition's rows in order: "Tabella2 value 0", "Campi value 1".
QList<QStringList> TestEsportazioni::definitionRows() const
{
    QList<QStringList> rows;
    // The inner select puts the rows in order before group_concat joins them, giving for example
    // "1=Annuale|2=Mensile".
    const QString names = m_fixture->database().scalar(
        QStringLiteral("select group_concat(ID || '=' || NomeReport, '|') from "
                       "(select * from DatiReportTestata order by ID)"));
    // With no definitions the joined text is empty, and skipping empty parts gives no rows rather
    // than one blank row.
    for (const QString &entry : names.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        // "40=Mensile" is cut at the first "=" into 40 and Mensile. A name may contain "=", but a
        // "|" in it would break the entry in two.
        const QString id = entry.section(QLatin1Char('='), 0, 0);
        QStringList row{entry.section(QLatin1Char('='), 1)};
        // "Tabella2:Visite:0|Campi:0 2 5 :1" becomes two entries after the name, in the order of
        // Ordinamento.
        row << m_fixture->database()
                   .scalar(QStringLiteral("select group_concat(Campo || ':' || Valore || ':' || Ordinamento, '|') "
                                          "from (select * from DatiReportRighe where TestataReport_ID = %1 "
                                          "order by Ordinamento)")
                               .arg(id))
                   .split(QLatin1Char('|'));
        rows << row;
    }
    return rows;
}

void TestEsportazioni::startWithoutAConfiguredDatabase_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QString>("message");
    QTest::newRow("no percorso.txt") << false
        << "Messaggio di avviso: Attenzione E' assente il file di configurazione percorso.txt, prego lanciare "
           "Dornavik per ricrearlo";
    QTest::newRow("an empty percorso.txt") << true
        << "Messaggio di avviso: Attenzione il file di configurazione percorso.txt è vuoto o non si può "
           "leggere, prego lanciare Dornavik per ricrearlo";
}

void TestEsportazioni::startWithoutAConfiguredDatabase()
{
    QFETCH(bool, fileExists);
    QFETCH(QString, message);
    // The fixture made by init is already connected. It is released before another is built
    // without showing the window, so that the folder can be changed ahead of the start.
    m_fixture.reset();
    m_fixture = std::make_unique<ExporterFixture>(false);
    // Both cases begin without the file; the second then writes one holding nothing but blanks and
    // a line end, which has to count as empty.
    QFile::remove(m_fixture->program().file(QStringLiteral("percorso.txt")));
    if (fileExists)
        m_fixture->program().write(QStringLiteral("percorso.txt"), " \r\n");
    // Showing the window is what runs the start: reading percorso.txt and connecting.
    Form1->Show();
    QCOMPARE(m_fixture->shownMessages(), QStringList{message});
    // One message, and the program has ended without opening a connection.
    QVERIFY(Form1->Ended());
    QVERIFY(!Form1->Connected());
    QVERIFY(!form_DB->Connessione.Connected());
}

void TestEsportazioni::missingHelpFileIsToldAndTheProgramGoesOn()
{
    m_fixture.reset();
    m_fixture = std::make_unique<ExporterFixture>(false);
    const QString chm = m_fixture->program().file(QStringLiteral("Esportazioni.chm"));
    QFile::remove(chm);
    Form1->Show();
    QCOMPARE(m_fixture->script().messages().size(), 1);
    // The message ends with the full path of the file that was looked for.
    QCOMPARE(m_fixture->script().messages().first().text, QStringLiteral("File di Help non Trovato\n") + chm);
    // Unlike a missing percorso.txt, this does not end the program: it connects and offers the
    // stored queries.
    QVERIFY(Form1->Connected());
    QVERIFY(!Form1->Ended());
    QVERIFY(Form1->DBLookupComboBox1->count() > 0);
}

void TestEsportazioni::storedQueriesOfANewDatabaseRun_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QStringList>("columns");
    // Paired by position with ShippedStoredQueries(), so the lists must stand in the same order.
    const QList<QStringList> expected = {
        {"Cognome", "Nome", "Sesso", "DataNascita", "ComuneNascita", "CodFiscale", "Via", "Numero", "Cap",
         "Comune", "Provincia", "Telefono", "Cellulare", "EMail", "Categoria", "PrivacyFirmata",
         "SaldoInizioAnno", "Note"},
        {"Codice", "Descrizione", "Branca"},
        {"CodiceGruppo", "Gruppo", "Ordine", "CodiceEsame", "Esame"},
        {"Data", "Tipologia", "Note", "DataAvviso", "Conclusa", "Cognome", "Nome", "Telefono", "Cellulare",
         "EMail"},
        {"Data", "NotePiano", "Numero", "Ora", "Cognome", "Nome", "CodFiscale", "CodiceEsame", "Esame",
         "NoteEsame"},
        {"Categoria"},
        {"Comune", "Cap", "Provincia", "COD_ISTAT", "CODICE_F", "PrefNaz", "Capoluogo"},
    };
    const QList<StoredQuery> &shipped = ShippedStoredQueries();
    // Stops here when a query is added or removed; otherwise expected[i] could run past the end or
    // pairs could shift unnoticed.
    QCOMPARE(shipped.size(), expected.size());
    for (int i = 0; i < shipped.size(); ++i)
        QTest::newRow(qPrintable(shipped[i].descrizione)) << shipped[i].descrizione << expected[i];
}

// Every query a new database ships is offered, lists its columns and
// returns the rows of the tables it joins.
void TestEsportazioni::storedQueriesOfANewDatabaseRun()
{
    QFETCH(QString, description);
    QFETCH(QStringList, columns);
    // One linked set of rows, enough for each shipped query to find exactly one record. The ids
    // differ from table to table, so a join on the wrong pair of them finds nothing. Ugo Verdi is
    // marked Annullato and must not appear, or the query on patients would return two records.
    m_fixture->database().exec(QStringLiteral(
        "insert into Comuni (ID, Comune, Cap, Provincia, CODICE_F) values (7, 'Torino', '10100', 'TO', 'L219');"
        "insert into PazientiCategoria (ID, Descrizione) values (3, 'Sportivi');"
        "insert into Pazienti (Id, Cognome, Nome, Comune_id, Categoria_ID, DataNascita, Annullato) "
        "values (5, 'Rossi', 'Anna', 7, 3, '1970-03-10 00:00:00', 0), (6, 'Verdi', 'Ugo', 7, 3, null, 1);"
        // Branch 2, Cardiologia, comes with every new database.
        "insert into Esami (Id, Codice, Descrizione, Branca_id) values (9, '89.52', 'Elettrocardiogramma', 2);"
        "insert into GruppoEsami (Id, Codice, Descrizione) values (4, 'G1', 'Cuore');"
        "insert into GruppoEsami_Righe (Gruppo_Esame_ID, Esame_Id, Ordine) values (4, 9, 1);"
        "insert into Calendario (Data, Note, Paziente_ID, Conclusa, Storico) values "
        "('2024-05-02 09:30:00', 'controllo', 5, 0, 0);"
        "insert into PianoLavoro (Id, Data, Note, Storico) values (8, '2024-05-03 00:00:00', 'mattino', 0);"
        "insert into PianoLavoro_Pazienti (Id, PianoLavoro_Id, Numero, Cognome, Nome, Paziente_Id) "
        "values (11, 8, 1, 'Rossi', 'Anna', 5);"
        "insert into PianoLavoro_Esami (PianoLavoro_Id, PianoLavoroPaziente_Id, NumeroRiga, Codice, Esame, "
        "Esame_ID) values (8, 11, 1, '89.52', 'Elettrocardiogramma', 9);"));
    form_DB->reopenDefinitions();
    ExporterFixture::chooseQuery(description);
    QCOMPARE(ExporterFixture::listedColumns(), columns);
    QVERIFY2(m_fixture->shownMessages().isEmpty(), qPrintable(m_fixture->shownMessages().join('\n')));
    // Listing the right columns is not enough: a join that matched nothing would list them too,
    // with a count of 0.
    QCOMPARE(form_DB->TableStruttura.RecordCount(), 1);
}

void TestEsportazioni::keyLikeColumnsAreLeftOut()
{
    // ID, Id_Comune, PAZIENTE_ID, ANNULLATO and hyper_id are left out whatever their case, by the
    // alias and not by the column behind it. Idoneita begins with the same two letters but has no
    // underscore after them, so it stays.
    m_fixture->database().exec(QStringLiteral(
        "insert into QueryCreazioneStampe (Descrizione, Query) values ('Chiavi', "
        "'SELECT ID, Cognome, Id_Paziente AS Id_Comune, Id_Paziente AS PAZIENTE_ID, Annullato AS ANNULLATO, "
        "HYPER_ID AS hyper_id, Eta AS Idoneita FROM Visite')"));
    form_DB->reopenDefinitions();
    ExporterFixture::chooseQuery(QStringLiteral("Chiavi"));
    QCOMPARE(ExporterFixture::listedColumns(), (QStringList{"Cognome", "Idoneita"}));
    // Leaving columns out of the list does not touch the query: ExportQuery is the stored text,
    // with the hidden columns still in it.
    QCOMPARE(ExportQuery, m_fixture->database().scalar("select Query from QueryCreazioneStampe where Descrizione = 'Chiavi'"));

    // Choosing another query replaces both the list and ExportQuery, with nothing left of the
    // former.
    ExporterFixture::chooseQuery(QStringLiteral("Visite"));
    QCOMPARE(ExporterFixture::listedColumns(), ExporterFixture::visitColumns());
    QCOMPARE(ExportQuery, ExporterFixture::visitsQuery());
}

// A stored query over a table that is no longer there: the program's error
// box says so in Italian, with the engine's words after it.
void TestEsportazioni::aQueryOverAMissingTableIsToldInItalian()
{
    m_fixture->database().exec(QStringLiteral(
        "insert into QueryCreazioneStampe (Descrizione, Query) values ('Vecchia', 'SELECT Cognome FROM VisiteX')"));
    form_DB->reopenDefinitions();
    ExporterFixture::chooseQuery(QStringLiteral("Vecchia"));
    QCOMPARE(m_fixture->shownMessages(), QStringList{"Esportazioni: La tabella \"VisiteX\" non esiste nel database. "
                                                     "(no such table: VisiteX)"});
    // After the error the list is empty, not filled with the columns of an earlier query.
    QCOMPARE(ExporterFixture::listedColumns(), QStringList());
}

void TestEsportazioni::backspaceOrDeleteClearsTheChoice_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("clears");
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << true;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << true;
    // The control case: a letter key must leave both the choice and its columns alone.
    QTest::newRow("another key") << int(Qt::Key_A) << false;
}

void TestEsportazioni::backspaceOrDeleteClearsTheChoice()
{
    QFETCH(int, key);
    QFETCH(bool, clears);
    ExporterFixture::chooseQuery(QStringLiteral("Visite"));
    Form1->activateWindow();
    Form1->DBLookupComboBox1->setFocus();
    QTest::keyClick(Form1->DBLookupComboBox1, Qt::Key(key));
    QCOMPARE(Form1->DBLookupComboBox1->Text(), clears ? QString() : QStringLiteral("Visite"));
    // The columns go together with the choice, so none can stay ticked without a query behind it.
    QCOMPARE(ExporterFixture::listedColumns(), clears ? QStringList() : ExporterFixture::visitColumns());
}

void TestEsportazioni::salvaRefusesWithoutNameOrTable()
{
    // The name is checked before the table. After each refusal the focus stands on the control
    // that has to be filled in.
    Form1->BitBtn2->click();
    QCOMPARE(m_fixture->shownMessages(), QStringList{"Messaggio di Avviso: Attenzione manca il nome dell'esportazione !"});
    QCOMPARE(QApplication::focusWidget(), Form1->txtNomeEsportazione);
    m_fixture->clearMessages();
    Form1->txtNomeEsportazione->setText(QStringLiteral("Mensile"));
    Form1->BitBtn2->click();
    QCOMPARE(m_fixture->shownMessages(), QStringList{"Messaggio di Avviso: Attenzione manca il nome della tabella !"});
    QCOMPARE(QApplication::focusWidget(), Form1->DBLookupComboBox1);
    // Neither refusal may leave a header or detail row behind.
    QCOMPARE(definitionRows(), QList<QStringList>{});
}

void TestEsportazioni::salvaWritesAndReplacesTheDefinition()
{
    save(QStringLiteral("Mensile"), QStringLiteral("Visite"), {"Cognome", "Eta", "Visita"});
    // Positions count from 0 and each is followed by a blank: Cognome 0, Eta 2 and Visita 5 give
    // "0 2 5 ".
    QCOMPARE(definitionRows(), (QList<QStringList>{{"Mensile", "Tabella2:Visite:0", "Campi:0 2 5 :1"}}));
    const QString id = m_fixture->database().scalar(QStringLiteral("select ID from DatiReportTestata"));

    save(QStringLiteral("Mensile"), QStringLiteral("Visite"), {"Note"});
    QCOMPARE(definitionRows(), (QList<QStringList>{{"Mensile", "Tabella2:Visite:0", "Campi:1 :1"}}));
    // Saving again under the same name keeps the header row and its ID and replaces the detail
    // rows.
    QCOMPARE(m_fixture->database().scalar(QStringLiteral("select ID from DatiReportTestata")), id);

    // The apostrophe in the name would end an SQL text early if it were pasted in as it is; the
    // second save below also has to find the name again.
    save(QStringLiteral("Vuota d'estate"), QStringLiteral("Comuni"), {});
    // No ticks is a valid definition. Joining a null with || gives null, which group_concat skips,
    // so "Campi::1" also shows that an empty text was stored.
    QCOMPARE(definitionRows().last(), (QStringList{"Vuota d'estate", "Tabella2:Comuni:0", "Campi::1"}));
    save(QStringLiteral("Vuota d'estate"), QStringLiteral("Comuni"), {"Cap"});
    QCOMPARE(definitionRows().size(), 2);
    QCOMPARE(definitionRows().last(), (QStringList{"Vuota d'estate", "Tabella2:Comuni:0", "Campi:1 :1"}));
    // Two definitions with two rows each: the replaced rows are gone and none are left without a
    // header.
    QCOMPARE(m_fixture->database().scalar(QStringLiteral("select count(*) from DatiReportRighe")), QStringLiteral("4"));
}

// The name is looked up in the database itself, under the write lock, not
// in what this window read at its start.
void TestEsportazioni::salvaFindsANameAnotherWorkstationSaved()
{
    // Written behind the window's back, and deliberately not followed by reopenDefinitions().
    m_fixture->database().exec(QStringLiteral(
        "insert into DatiReportTestata (ID, NomeReport) values (40, 'Mensile');"
        "insert into DatiReportRighe (TestataReport_ID, Campo, Valore, Ordinamento) values "
        "(40, 'Tabella2', 'Comuni', 0), (40, 'Campi', '0 ', 1)"));
    save(QStringLiteral("mensile"), QStringLiteral("Visite"), {"Cognome"});
    // "mensile" finds "Mensile" in spite of the case. The stored spelling stays, and the rows now
    // point to Visite instead of Comuni.
    QCOMPARE(definitionRows(), (QList<QStringList>{{"Mensile", "Tabella2:Visite:0", "Campi:0 :1"}}));
}

void TestEsportazioni::salvaThatFailsLeavesTheDefinitionAsItWas()
{
    save(QStringLiteral("Mensile"), QStringLiteral("Visite"), {"Cognome"});
    // The trigger refuses the Campi row alone, so the header and the Tabella2 row can already be
    // written when the save fails and have to be undone with it.
    m_fixture->database().exec(QStringLiteral(
        "create trigger rifiuta before insert on DatiReportRighe when new.Campo = 'Campi' "
        "begin select raise(abort, 'disco pieno'); end"));
    // The first name replaces an existing definition, the second would add one. After both, the
    // tables must read as they did before.
    for (const QString &name : {QStringLiteral("Mensile"), QStringLiteral("Nuova")}) {
        Form1->txtNomeEsportazione->setText(name);
        ExporterFixture::tick({"Eta"});
        Form1->BitBtn2->click();
        QCOMPARE(m_fixture->script().messages().size(), 1);
        QCOMPARE(m_fixture->script().messages().first().title, QStringLiteral("Esportazioni"));
        // The engine's own words have to reach the user, not just a general notice.
        QVERIFY2(m_fixture->script().messages().first().text.contains("disco pieno"),
                 qPrintable(m_fixture->script().messages().first().text));
        m_fixture->clearMessages();
        QCOMPARE(definitionRows(), (QList<QStringList>{{"Mensile", "Tabella2:Visite:0", "Campi:0 :1"}}));
    }
    // A transaction left open would go on holding the write lock against the other workstations.
    QVERIFY(!form_DB->Connessione.inTransaction());
    // The datasets in memory must agree with the tables as well: one header and two rows, nothing
    // left of the failed attempts.
    QCOMPARE(form_DB->TableDatiReportTestata.RecordCount(), 1);
    QCOMPARE(form_DB->TableDatiReportRighe.RecordCount(), 2);
}

void TestEsportazioni::cercaWithoutDefinitions()
{
    Form1->BitBtn1->click();
    QCOMPARE(m_fixture->shownMessages(), QStringList{"Messaggio di Avviso: non sono presenti records in archivio !"});
}

void TestEsportazioni::cercaWithOneDefinitionLoadsIt()
{
    save(QStringLiteral("Mensile"), QStringLiteral("Visite"), {"Cognome", "Eta", "Visita"});
    // Emptied first, so that what the window shows afterwards can come only from the saved
    // definition.
    Form1->BitBtn3->click();
    // With a single definition there is nothing to choose, so the list does not open and
    // whileShown returns false.
    const bool listShown = ExporterFixture::whileShown(frmCerca, [] { Form1->BitBtn1->click(); }, [] {});
    QVERIFY(!listShown);
    QCOMPARE(Form1->txtNomeEsportazione->text(), QStringLiteral("Mensile"));
    QCOMPARE(Form1->DBLookupComboBox1->Text(), QStringLiteral("Visite"));
    QCOMPARE(ExporterFixture::listedColumns(), ExporterFixture::visitColumns());
    QCOMPARE(tickedColumns(), (QStringList{"Cognome", "Eta", "Visita"}));
    QVERIFY(m_fixture->shownMessages().isEmpty());
}

void TestEsportazioni::cercaListChooses_data()
{
    QTest::addColumn<bool>("doubleClick");
    QTest::newRow("Prosegui") << false;
    QTest::newRow("double click") << true;
}

void TestEsportazioni::cercaListChooses()
{
    QFETCH(bool, doubleClick);
    save(QStringLiteral("Annuale"), QStringLiteral("Comuni"), {"Cap"});
    // Saved last and without ticks, so loading this one by mistake would show in the name, the
    // query and the ticks.
    save(QStringLiteral("Mensile"), QStringLiteral("Visite"), {});
    Form1->BitBtn3->click();
    QStringList listed;
    // The list is modal, so BitBtn1->click() does not return until it closes; the checks have to
    // run inside. A QCOMPARE that fails in there leaves the inner function alone.
    const bool shown = ExporterFixture::whileShown(frmCerca, [] { Form1->BitBtn1->click(); }, [&] {
        QCOMPARE(frmCerca->DBGrid1->Columns().Items(0).TitleCaption(), QStringLiteral("Nome Esportazione"));
        for (int row = 0; row < frmCerca->DBGrid1->model()->rowCount(); ++row)
            listed << frmCerca->DBGrid1->model()->index(row, 0).data().toString();
        const QModelIndex first = frmCerca->DBGrid1->model()->index(0, 0);
        // The click makes the first row current, and the next step takes it. Mouse events go to
        // the viewport, because visualRect gives its coordinates.
        QTest::mouseClick(frmCerca->DBGrid1->viewport(), Qt::LeftButton, {},
                          frmCerca->DBGrid1->visualRect(first).center());
        if (doubleClick)
            QTest::mouseDClick(frmCerca->DBGrid1->viewport(), Qt::LeftButton, {},
                               frmCerca->DBGrid1->visualRect(first).center());
        else
            frmCerca->BitBtn1->click();
        // The choice itself must close the list, before whileShown would do it.
        QVERIFY(!frmCerca->isVisible());
    });
    // Were the list not shown, the checks inside would not have run at all.
    QVERIFY(shown);
    QCOMPARE(listed, (QStringList{"Annuale", "Mensile"}));
    QCOMPARE(Form1->txtNomeEsportazione->text(), QStringLiteral("Annuale"));
    QCOMPARE(Form1->DBLookupComboBox1->Text(), QStringLiteral("Comuni"));
    QCOMPARE(tickedColumns(), QStringList{"Cap"});
}

void TestEsportazioni::cancellaDeletesOnlyWhenConfirmed()
{
    save(QStringLiteral("Annuale"), QStringLiteral("Comuni"), {"Cap"});
    save(QStringLiteral("Mensile"), QStringLiteral("Visite"), {"Cognome"});
    Form1->BitBtn3->click();
    const bool shown = ExporterFixture::whileShown(frmCerca, [] { Form1->BitBtn1->click(); }, [&] {
        // The answer is queued before the click, because the question is put and answered during
        // it.
        m_fixture->script().answer(ui::MessageAnswer::No);
        frmCerca->BitBtn2->click();
        QCOMPARE(m_fixture->shownMessages(),
                 QStringList{"Messaggio di avviso: Sei sicuro di voler eliminare l'Esportazione?"});
        // No keeps both definitions.
        QCOMPARE(definitionRows().size(), 2);

        m_fixture->script().answer(ui::MessageAnswer::Yes);
        frmCerca->BitBtn2->click();
        QVERIFY(frmCerca->isVisible());
        // The list stays open after a deletion and shows the remaining row at once.
        QCOMPARE(frmCerca->DBGrid1->model()->rowCount(), 1);
        // No row was clicked here: Annuale was current and got deleted, and Mensile has taken its
        // place, so it is what gets loaded.
        frmCerca->BitBtn1->click();
    });
    QVERIFY(shown);
    QCOMPARE(definitionRows(), (QList<QStringList>{{"Mensile", "Tabella2:Visite:0", "Campi:0 :1"}}));
    // The detail rows of the deleted definition went with it; the two left belong to Mensile.
    QCOMPARE(m_fixture->database().scalar(QStringLiteral("select count(*) from DatiReportRighe")), QStringLiteral("2"));
    QCOMPARE(Form1->txtNomeEsportazione->text(), QStringLiteral("Mensile"));
}

// Columns are known by position: without their own query no column of
// another one is listed or ticked in their place.
void TestEsportazioni::definitionWhoseQueryIsGone()
{
    save(QStringLiteral("Mensile"), QStringLiteral("Visite"), {"Cognome", "Eta"});
    // The definition refers to its query by description, so renaming the query is enough to lose
    // it.
    m_fixture->database().exec(QStringLiteral("update QueryCreazioneStampe set Descrizione = 'Visite 2024' "
                                              "where Descrizione = 'Visite'"));
    form_DB->reopenDefinitions();
    // Another query with columns of its own is on show, so the test can see that it is cleared and
    // not kept in place of the missing one.
    ExporterFixture::chooseQuery(QStringLiteral("Comuni"));
    Form1->BitBtn1->click();
    QCOMPARE(m_fixture->shownMessages(),
             QStringList{"Messaggio di Avviso: Attenzione la tabella \"Visite\" dell'esportazione \"Mensile\" non è "
                         "più presente in archivio: scegliere di nuovo la tabella e le colonne, poi salvare."});
    // The name stays, ready for the user to choose a table again and save under it.
    QCOMPARE(Form1->txtNomeEsportazione->text(), QStringLiteral("Mensile"));
    QCOMPARE(Form1->DBLookupComboBox1->Text(), QString());
    QCOMPARE(ExporterFixture::listedColumns(), QStringList());
}

void TestEsportazioni::positionsBeyondTheColumnsAreIgnored_data()
{
    QTest::addColumn<QString>("positions");
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QString>("ignored");
    // Visite has six columns, at positions 0 to 5. From "1 9 x 5 " the 1 gives Note and the 5
    // gives Visita; 9 is beyond the end and x is no number, and both are named in the message. The
    // text has a plural and a singular form, hence the two cases.
    QTest::newRow("two") << "1 9 x 5 " << QStringList{"Note", "Visita"}
                         << "le colonne alle posizioni 9, x sono state ignorate";
    QTest::newRow("one") << "1 9 " << QStringList{"Note"} << "la colonna alla posizione 9 è stata ignorata";
}

void TestEsportazioni::positionsBeyondTheColumnsAreIgnored()
{
    QFETCH(QString, positions);
    QFETCH(QStringList, ticked);
    QFETCH(QString, ignored);
    // This leaves Cognome ticked in the window. It is in neither expected list, so loading must
    // also take away the old ticks.
    save(QStringLiteral("Mensile"), QStringLiteral("Visite"), {"Cognome"});
    // Changed in the table directly, yet Cerca has to see it without reopenDefinitions().
    m_fixture->database().exec(
        QStringLiteral("update DatiReportRighe set Valore = '%1' where Campo = 'Campi'").arg(positions));
    Form1->BitBtn1->click();
    QCOMPARE(tickedColumns(), ticked);
    QCOMPARE(m_fixture->shownMessages(),
             QStringList{"Messaggio di Avviso: Attenzione la tabella \"Visite\" non ha più tutte le colonne salvate "
                         "nell'esportazione: " + ignored + ". Controllare le colonne spuntate e salvare di nuovo."});
}

void TestEsportazioni::resetClearsTheWindow()
{
    Form1->txtNomeEsportazione->setText(QStringLiteral("Mensile"));
    ExporterFixture::chooseQuery(QStringLiteral("Visite"));
    // The filter belongs to the former choice; if it outlived Reset it would name a column that
    // the next query may not have.
    ExportFilter = QStringLiteral(" Where [Eta] >=1");
    Form1->BitBtn3->click();
    QCOMPARE(Form1->txtNomeEsportazione->text(), QString());
    QCOMPARE(Form1->DBLookupComboBox1->Text(), QString());
    // The key has to be cleared along with the visible text, or the old query would still count as
    // chosen.
    QCOMPARE(Form1->DBLookupComboBox1->KeyValue().toString(), QString());
    QCOMPARE(ExporterFixture::listedColumns(), QStringList());
    QCOMPARE(ExportFilter, QString());
}

void TestEsportazioni::helpTopicsOpenFromF1AndAiuto_data()
{
    // The form travels as a name because QtTest calls this function before init, when the forms of
    // the fixture do not exist yet.
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("aiuto");
    QTest::addColumn<QString>("title");
    QTest::newRow("main window, F1") << "Form1" << false << "Esportazioni";
    QTest::newRow("main window, Aiuto") << "Form1" << true << "Esportazioni";
    QTest::newRow("filter dialog, F1") << "frmFiltri" << false << "Filtri dell'esportazione";
    QTest::newRow("definition list, F1") << "frmCerca" << false << "Cerca un'esportazione salvata";
}

void TestEsportazioni::helpTopicsOpenFromF1AndAiuto()
{
    QFETCH(QString, form);
    QFETCH(bool, aiuto);
    QFETCH(QString, title);
    // The casts to the common base are needed because the operands of ?: must have one type.
    ui::Form *shown = form == "Form1" ? static_cast<ui::Form *>(Form1)
                      : form == "frmFiltri" ? static_cast<ui::Form *>(frmFiltri)
                                            : static_cast<ui::Form *>(frmCerca);
    // The fixture has already shown the main window; the other two are opened here without their
    // modal calls, so the test can go on.
    if (shown != Form1) {
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown));
    }
    shown->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(shown));
    // Aiuto is a button of the main window. F1 goes to the control with the focus, as from a
    // keyboard, or to the form itself when there is none.
    if (aiuto)
        Form1->btnHelp->click();
    else
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : shown, Qt::Key_F1);
    // The help window may appear a little later, so the count is retried while events are
    // processed.
    QTRY_COMPARE(helpWindows().size(), 1);
    QCOMPARE(helpWindows().first()->windowTitle(), title);
    if (shown != Form1)
        shown->hide();
}

void TestEsportazioni::esciAndTheCloseBoxEndWithTheirHelpWindows_data()
{
    QTest::addColumn<bool>("esci");
    QTest::newRow("Esci") << true;
    QTest::newRow("close box") << false;
}

void TestEsportazioni::esciAndTheCloseBoxEndWithTheirHelpWindows()
{
    QFETCH(bool, esci);
    // A help window has to be open before the program ends, or the count of 0 below would prove
    // nothing.
    Form1->btnHelp->click();
    QTRY_COMPARE(helpWindows().size(), 1);
    if (esci)
        Form1->btnEsci->click();
    else
        Form1->close();
    // Checked without waiting: the help windows must be gone by the time the click or the close
    // returns.
    QCOMPARE(helpWindows().size(), 0);
    QVERIFY(Form1->Ended());
    // Both ways out have to close the database connection as well.
    QVERIFY(!form_DB->Connessione.Connected());
}

QTEST_MAIN(TestEsportazioni)
#include "tst_esportazioni.moc"
