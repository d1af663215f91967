/*
 * Holds the program's shared datasets on one connection, keeps some of them narrowed to the
 * current workstation, and starts the external report printer. The constructor gives each dataset
 * its first statement without opening it; cmdConnessioneClick later closes, retargets and opens
 * the whole set. A print runs from the global TipoStampa through printKind, which picks templates
 * and query, into a row of TempStampa, and only then is the printer program started. Statements
 * are joined as text, so the pieces rely on each other's spaces and apostrophes. Several of them
 * also take the Id of the record a dataset currently stands on, so cursor positions are part of
 * the input.
 */
#include "core/DB.h"

#include "core/helpers/ProgramSettings.h"
#include "core/helpers/TextHelpers.h"
#include "platform/system/Programs.h"
#include "platform/system/Workstation.h"

#include <QDir>
#include <QThread>

// Filled by FormCreate. The workstation conditions and the print request are built from it, so it
// has to be set before either is made.
QString NomeComputer;
QString DatabasePath;
QString ConnectionString;
QString ArchivePath;
QString CompanyName;
// The caller sets this before Button2Click; it is read again on every print and is not reset
// afterwards, so the last kind stays in force.
int TipoStampa = 0;
QString StampaExePath;
Tform_DB *form_DB = nullptr;

namespace {

// The text of a dataset's SQL as one line.
void setSql(db::Dataset &dataset, const QString &text)
{
    // The dataset is left closed, and the caller opens it. Clear has to come before Add, which
    // appends: without it the new statement would follow the old one in the same text.
    dataset.Close();
    dataset.SQL().Clear();
    dataset.SQL().Add(text);
}

// A statement's literal opening, the workstation name as a quoted SQL
// text, and the literal closing.
QString forThisWorkstation(const QString &before, const QString &after)
{
    // The enclosing apostrophes are not added here, so both literals must carry them: for a
    // workstation PC1, "... NomeComputer ='" and "'" give NomeComputer ='PC1'.
    return before + QuoteSqlText(NomeComputer) + after;
}

// What one print kind hands the report printer.
struct PrintKind {
    // Both templates are bare file names; writePrintRequest puts the program folder in front of
    // them.
    QString portrait;
    QString landscape;
    QString query;
    // Copied unchanged into the Filtro column of the print request.
    bool filtro = false;
};

const QString S1 = QStringLiteral(
    "SELECT Esami.Codice, Esami.Descrizione, Esami.Branca FROM Esami order by Esami.Descrizione");
// Ends in an open condition: printKind must append a patient's Id, or the statement is incomplete.
// S6 and S7 work the same way.
const QString S2 = QStringLiteral(
    "SELECT Pazienti.NominativoDocumenti, Pazienti.Via, Pazienti.Telefono, Pazienti.Fax, "
    "Pazienti.Cellulare, Pazienti.EMail, Pazienti.Comune, Pazienti.CodFiscale, Pazienti.Provincia, "
    "Pazienti.Cap, Pazienti.Numero, Pazienti.Internet From Pazienti WHERE Id = ");
const QString S3 = QStringLiteral(
    "SELECT Pazienti.NominativoDocumenti as PazienteNominativo, Pazienti.Via, Pazienti.Telefono, "
    "Pazienti.Fax, Pazienti.Cellulare, Pazienti.EMail, Pazienti.Comune, Pazienti.Provincia, "
    "Pazienti.Cap, Pazienti.CodFiscale, Pazienti.Numero, Pazienti.SaldoInizioAnno FROM Pazienti "
    "WHERE Pazienti.Annullato=0 order by Pazienti.NominativoDocumenti");
// The LEFT JOIN keeps calendar entries whose Paziente_ID matches no patient; they are printed with
// the patient columns null, where an inner join would drop them.
const QString S4 = QStringLiteral(
    "SELECT Calendario.Data, Calendario.TipologiaCalendario, Calendario.Note, "
    "Pazienti.NominativoDocumenti as PazienteNominativo, Pazienti.Via AS PazienteIndirizzo, "
    "Pazienti.Telefono AS PazienteTelefono, Pazienti.Cellulare AS PazienteCellulare, "
    "Pazienti.Comune AS PazienteComune, Pazienti.Provincia AS PazienteProvincia, "
    "Pazienti.Cap AS PazienteCap, Pazienti.CodFiscale AS PazienteCodFiscale, "
    "Pazienti.Numero AS PazienteCivico FROM Calendario LEFT JOIN Pazienti ON "
    "Calendario.Paziente_ID = Pazienti.Id ORDER BY Calendario.Data, Calendario.Paziente");
// The notice letters: the join, then this workstation's condition, then
// the order.
const QString S5Select = QStringLiteral(
    "SELECT NominativoDocumenti as PazienteNominativo, Pazienti.Via AS Indirizzo, "
    "Pazienti.Telefono, Pazienti.Cellulare, Pazienti.Comune, Pazienti.Provincia, Pazienti.Cap, "
    "Pazienti.CodFiscale, Pazienti.Numero AS Civico, TempAvvisi.Testo FROM (TempAvvisiPazienti "
    "INNER JOIN Pazienti ON TempAvvisiPazienti.Paziente_ID = Pazienti.Id) INNER JOIN TempAvvisi "
    "ON TempAvvisiPazienti.NomeComputer = TempAvvisi.NomeComputer");
// The leading space separates the order from the apostrophe that closes the workstation condition
// before it.
const QString S5Order = QStringLiteral(" ORDER BY Pazienti.NominativoDocumenti");
const QString S6 = QStringLiteral(
    "SELECT PianoLavoro_Pazienti.Numero, PianoLavoro_Pazienti.Cognome & ' ' & "
    "PianoLavoro_Pazienti.Nome as Nominativo, PianoLavoro_Pazienti.CodFiscale FROM PianoLavoro "
    "INNER JOIN PianoLavoro_Pazienti ON PianoLavoro.ID = PianoLavoro_Pazienti.PianoLavoro_Id "
    "WHERE PianoLavoro.ID=");
// One row per exam, with the plan and patient columns repeated: a patient with three exams fills
// three rows. Because the joins are inner, a patient without exams does not appear.
const QString S7 = QStringLiteral(
    "SELECT PianoLavoro_Pazienti.Numero, PianoLavoro_Pazienti.Cognome & ' ' & "
    "PianoLavoro_Pazienti.Nome AS Nominativo, PianoLavoro_Pazienti.CodFiscale, PianoLavoro.Data, "
    "PianoLavoro.Note, PianoLavoro_Esami.Esame, PianoLavoro_Esami.Codice_GruppoEsami, "
    "PianoLavoro_Esami.Codice, PianoLavoro_Esami.NumeroRiga FROM PianoLavoro_Esami INNER JOIN "
    "(PianoLavoro INNER JOIN PianoLavoro_Pazienti ON PianoLavoro.ID = "
    "PianoLavoro_Pazienti.PianoLavoro_Id) ON PianoLavoro_Esami.PianoLavoroPaziente_Id = "
    "PianoLavoro_Pazienti.ID where PianoLavoro.Id=");
// Has no condition, so the list spans all plans, whatever record TablePianoLavoro_Testata stands
// on. The trailing space leaves room for the order added in printKind.
const QString S8 = QStringLiteral(
    "SELECT PianoLavoro.Data, PianoLavoro.Note, PianoLavoro_Pazienti.Numero, "
    "PianoLavoro_Pazienti.Cognome & ' ' & PianoLavoro_Pazienti.Nome AS Nominativo, "
    "PianoLavoro_Pazienti.CodFiscale, PianoLavoro_Esami.Esame, "
    "PianoLavoro_Esami.Codice_GruppoEsami, PianoLavoro_Esami.Codice as CodiceEsame, "
    "PianoLavoro_Esami.NumeroRiga FROM PianoLavoro_Esami INNER JOIN (PianoLavoro INNER JOIN "
    "PianoLavoro_Pazienti ON PianoLavoro.ID = PianoLavoro_Pazienti.PianoLavoro_Id) ON "
    "PianoLavoro_Esami.PianoLavoroPaziente_Id = PianoLavoro_Pazienti.ID ");
// DISTINCT works on the three selected columns together: a patient entered in five plans with the
// same surname, name and CodFiscale is listed once, but a different spelling in one plan gives a
// second line.
const QString S9 = QStringLiteral(
    "SELECT DISTINCT PianoLavoro_Pazienti.Cognome, PianoLavoro_Pazienti.Nome, "
    "PianoLavoro_Pazienti.CodFiscale FROM PianoLavoro_Pazienti order by "
    "PianoLavoro_Pazienti.Cognome, PianoLavoro_Pazienti.Nome");

// Reads the record the dataset stands on, so the caller must have placed the cursor first. Going
// through an integer means only a number can enter the SQL text.
QString currentId(const db::Dataset &dataset)
{
    return QString::number(dataset.FieldByName(QStringLiteral("Id"))->AsInteger());
}

// Changes nothing itself, but its result depends on the moment of the call: the kinds for one
// patient or one plan take the current record, and the labels also look at the options. An unknown
// kind ends in the exception after the switch.
PrintKind printKind(const Tform_DB &data, int kind)
{
    switch (kind) {
    case StampaEsami:
        return {QStringLiteral("Esami.rpt"), QStringLiteral("EsamiLan.rpt"), S1, true};
    case StampaPrivacyPazienti:
        return {QStringLiteral("PrivacyPazienti.rpt"), QStringLiteral("PrivacyPazientiLan.rpt"),
                S2 + currentId(data.TablePazienti), false};
    case StampaPazienti:
        return {QStringLiteral("Pazienti.rpt"), QStringLiteral("PazientiLan.rpt"), S3, true};
    case StampaCalendario:
        return {QStringLiteral("Calendario.rpt"), QStringLiteral("CalendarioLan.rpt"), S4, true};
    case StampaAvvisi:
        // Other workstations' campaigns share the tables: only this one's
        // chosen patients get a letter.
        return {QStringLiteral("Avvisi.rpt"), QStringLiteral("AvvisiLan.rpt"),
                S5Select + forThisWorkstation(QStringLiteral(" WHERE TempAvvisiPazienti.NomeComputer = '"),
                                              QStringLiteral("'"))
                    + S5Order,
                false};
    // The same template is given for both orientations, so the labels come out alike whichever one
    // is used. The EtichettePiccole option only chooses between the two label files; the query
    // stays the same.
    case StampaEtichettePazienti: {
        const QString labels = data.TableOpzioni.FieldByName(QStringLiteral("EtichettePiccole"))->AsBoolean()
            ? QStringLiteral("EtichettePiccole.rpt")
            : QStringLiteral("EtichettePazienti.rpt");
        return {labels, labels,
                S6 + currentId(data.TablePianoLavoro_Testata)
                    + QStringLiteral(" order by PianoLavoro_Pazienti.Numero"),
                true};
    }
    // The order by Numero and then NumeroRiga keeps the exams of one patient together and in their
    // row order.
    case StampaPianoLavoro:
        return {QStringLiteral("PianoLavoro.rpt"), QStringLiteral("PianoLavoroLan.rpt"),
                S7 + currentId(data.TablePianoLavoro_Testata)
                    + QStringLiteral(" ORDER BY PianoLavoro_Pazienti.Numero, PianoLavoro_Esami.NumeroRiga"),
                false};
    case StampaElencoPianiLavoro:
        return {QStringLiteral("ElencoPianiLavoro.rpt"), QStringLiteral("ElencoPianiLavoroLan.rpt"),
                S8 + QStringLiteral(" ORDER BY PianoLavoro.Data,PianoLavoro_Pazienti.Numero "), true};
    case StampaPazientiPianoLavoro:
        return {QStringLiteral("PazientiPianoLavoro.rpt"),
                QStringLiteral("PazientiPianoLavoroLan.rpt"), S9, true};
    }
    // A caller that forgot to set the kind would otherwise send the printer
    // a job without template or query.
    throw PrintStartError(QStringLiteral("Tipo di stampa %1 sconosciuto: nessuna stampa avviata.").arg(kind));
}

} // namespace

// Leaves every dataset closed, with its connection and first statement in place, so nothing is
// read from the database until a later Open.
Tform_DB::Tform_DB(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("form_DB"));
    // These are starting texts, and some are replaced before use: retargetToWorkstation rewrites
    // the five that depend on the workstation, and the data change handler rewrites
    // TablePianoLavoro_Esami for the chosen patient. A dataset added here also belongs in
    // sharedDatasets and in one of the two opening lists, or cmdConnessioneClick will not close
    // and reopen it.
    const std::pair<db::Dataset *, const char *> designTime[] = {
        {&Table12, "select * from ditta"},
        {&Table8, "select * from Comuni order by Comune"},
        {&Table1, "select * from Esami order by DescrizioneRicerca"},
        {&TableOpzioni, "select * from opzioni"},
        {&TableTempEtichette, "select * from TempoEtichette"},
        {&TableProvince, "select * from Province"},
        {&TableRegioni, "select * from regioni"},
        {&TableCategoriePazienti, "select * from PazientiCategoria order by Descrizione"},
        {&TablePersonalizzazioni, "select * from Personalizzazioni order by NomeTabella, NomeCampo"},
        {&TableColori, "select * from Colori Order by Descrizione"},
        {&TableNazioni, "select * from Nazioni order by DENOMINAZ"},
        {&TableIndirizzi, "SELECT top 1 id_cap, Frazione, NumeroCivico, Indirizzi.Cap, Comune_ID, "
                          "Indirizzo, Comuni.Comune FROM Indirizzi INNER JOIN Comuni ON "
                          "Indirizzi.Comune_ID = Comuni.ID order by Frazione, Indirizzo"},
        {&TableGriglie, "SELECT * from griglie"},
        {&TableTempStampa, "select * from TempStampa"},
        {&TableTipoEsportazioniCrystalReport,
         "select * from TipoEsportazioniCrystalReport where Attivo=true Order by Descrizione"},
        {&TableCalendario, "SELECT * from Calendario where Storico=false order by Data desc"},
        {&TableTipologiaCalendario, "SELECT * from TipologiaCalendario order by Descrizione"},
        {&TableMesi, "select * from Mesi  order by numero"},
        {&TablePazienti, "select  Cognome & \" \" & Nome & \" - \" & CodFiscale as Paziente, * "
                         "from Pazienti Order by NominativoVisualizzato"},
        {&TableAvvisi, "select * from Avvisi Order by Descrizione"},
        {&TableTempAvvisi, "select top 1 * from TempAvvisi "},
        {&TableTempAvvisiPazienti, "select top 1 * from TempAvvisiPazienti"},
        {&TableBranche, "select * from Branche Order by Descrizione"},
        {&TableEsamiRegionali, "select * from EsamiRegionali Order by Descrizione"},
        {&TableGruppiEsamiTestata, "select * from GruppoEsami order by Descrizione"},
        {&TableGruppiEsamiRighe, "select top 1 * from GruppoEsami_Righe order by Ordine"},
        {&TablePianoLavoro_Testata, "select * from PianoLavoro where storico = false order by Data desc"},
        {&TablePianoLavoro_Pazienti, "select top 1 * from PianoLavoro_Pazienti order by Numero"},
        {&TablePianoLavoro_Esami, "select top 1 * from PianoLavoro_Esami order by NumeroRiga"},
        {&TableVisualizzaGruppiEsami_Righe,
         "SELECT TOP 1 Esami.Codice, Esami.Descrizione, GruppoEsami_Righe.Gruppo_Esame_ID, "
         "GruppoEsami_Righe.Ordine, GruppoEsami_Righe.Id as Ide FROM GruppoEsami_Righe INNER JOIN "
         "Esami ON GruppoEsami_Righe.Esame_Id = Esami.ID ORDER BY GruppoEsami_Righe.Ordine"},
    };
    for (const auto &[dataset, sql] : designTime) {
        dataset->setConnection(&Connessione);
        dataset->SQL().Add(QString::fromLatin1(sql));
        // A filter text takes effect as soon as a form sets it.
        dataset->setFiltered(true);
    }
    // Connected before any dataset is opened, so the first change of patient already reaches the
    // handler.
    connect(&SourcePianoLavoro_Pazienti, &ui::DataSource::dataChange, this,
            &Tform_DB::SourcePianoLavoro_PazientiDataChange);
    FormCreate();
}

void Tform_DB::FormCreate()
{
    NomeComputer = sys::WorkstationName();
    SavePictureDialog.title = QStringLiteral("Salva Immagine con nome..");
    SavePictureDialog.defaultExt = QStringLiteral("JPG");
    SavePictureDialog.filter = QStringLiteral("JPEG Images (*.jpg)|*.jpg| Bitmap Images (*.bmp)|*.BMP");
}

// Names the same thirty datasets the constructor sets up. cmdConnessioneClick closes through this
// list, so a dataset left out would stay open across a reconnection.
QList<db::Dataset *> Tform_DB::sharedDatasets()
{
    return {&Table12, &Table8, &Table1, &TableOpzioni, &TableTempEtichette, &TableProvince,
            &TableRegioni, &TableCategoriePazienti, &TablePersonalizzazioni, &TableColori,
            &TableNazioni, &TableIndirizzi, &TableGriglie, &TableTempStampa,
            &TableTipoEsportazioniCrystalReport, &TableCalendario, &TableTipologiaCalendario,
            &TableMesi, &TablePazienti, &TableAvvisi, &TableTempAvvisi, &TableTempAvvisiPazienti,
            &TableBranche, &TableEsamiRegionali, &TableGruppiEsamiTestata, &TableGruppiEsamiRighe,
            &TablePianoLavoro_Testata, &TablePianoLavoro_Pazienti, &TablePianoLavoro_Esami,
            &TableVisualizzaGruppiEsami_Righe};
}

// The order matters: everything is closed first, then the workstation datasets get their text and
// are opened, then the TempAvvisi row is ensured, which needs its dataset open. The remaining
// twenty-five are opened last.
void Tform_DB::cmdConnessioneClick()
{
    for (db::Dataset *dataset : sharedDatasets())
        dataset->Close();
    retargetToWorkstation();
    ensureTempAvvisiRow();
    // TablePianoLavoro_Testata comes before TablePianoLavoro_Pazienti because the data change
    // handler for the patients builds its query from the current plan's Id.
    for (db::Dataset *dataset :
         {&Table1, &Table8, &Table12, &TableOpzioni, &TableProvince, &TableRegioni,
          &TableCategoriePazienti, &TablePersonalizzazioni, &TableColori, &TableNazioni,
          &TableIndirizzi, &TableBranche, &TableTipoEsportazioniCrystalReport, &TableCalendario,
          &TableTipologiaCalendario, &TableGruppiEsamiTestata, &TableGruppiEsamiRighe,
          &TablePianoLavoro_Testata, &TablePianoLavoro_Pazienti, &TablePianoLavoro_Esami,
          &TableMesi, &TablePazienti, &TableAvvisi, &TableEsamiRegionali,
          &TableVisualizzaGruppiEsami_Righe})
        dataset->Open();
}

// Needs NomeComputer to be set. It opens its five datasets itself, which is why they are missing
// from the list in cmdConnessioneClick.
void Tform_DB::retargetToWorkstation()
{
    const QString closeQuote = QStringLiteral("'");
    const std::pair<db::Dataset *, QString> texts[] = {
        {&TableTempEtichette, forThisWorkstation(QStringLiteral("select * from TempoEtichette where NomeComputer ='"),
                                                 QStringLiteral("' ORDER BY Descrizione"))},
        {&TableGriglie, forThisWorkstation(QStringLiteral("select * from Griglie where NomeComputer ='"), closeQuote)},
        {&TableTempStampa, forThisWorkstation(QStringLiteral("select * from TempStampa where NomeComputer ='"), closeQuote)},
        {&TableTempAvvisiPazienti,
         forThisWorkstation(QStringLiteral("select * from TempAvvisiPazienti where NomeComputer ='"), closeQuote)},
        {&TableTempAvvisi,
         forThisWorkstation(QStringLiteral("select top 1 * from TempAvvisi where NomeComputer ='"), closeQuote)},
    };
    for (const auto &[dataset, text] : texts) {
        setSql(*dataset, text);
        dataset->Open();
    }
}

// Relies on TableTempAvvisi being open with the workstation's own statement; with the
// constructor's text, a row of another workstation would count as present and none would be added
// here.
void Tform_DB::ensureTempAvvisiRow()
{
    if (TableTempAvvisi.RecordCount() > 0)
        return;
    TableTempAvvisi.Insert();
    // The name must be in the row before it is posted: both the dataset's condition and the join
    // of the notice letters find the row only through it.
    TableTempAvvisi.FieldByName(QStringLiteral("NomeComputer"))->SetValue(NomeComputer);
    TableTempAvvisi.Edit();
    TableTempAvvisi.Post();
    TableTempAvvisi.Edit();
    TableTempAvvisi.UpdateRecord();
}

// Resets the filter text of these eight only; filters on others, such as TablePazienti or
// TableCalendario, stay as they are. The datasets remain in filtered mode, so a text set later
// works at once.
void Tform_DB::cmdFiltriClick()
{
    for (db::Dataset *dataset : {&Table1, &Table12, &TableProvince, &TableRegioni,
                                 &TablePersonalizzazioni, &TableNazioni, &TableIndirizzi, &TableGriglie})
        dataset->setFilter(QString());
}

// A grid paints every row through the one field: the row's own text comes
// in Text, not in the field, which holds the current row.
void Tform_DB::ConvertiMemo(db::Field &, QString &Text, bool)
{
    // Shortens only the text to be displayed, never the field: 1000 characters become the first
    // 400, while 400 or fewer pass unchanged.
    Text.truncate(400);
}

// Runs whenever the patient source reports a change, and reloads the exams for the patient now
// current.
void Tform_DB::SourcePianoLavoro_PazientiDataChange()
{
    const bool hasPatients = TablePianoLavoro_Pazienti.RecordCount() >= 1;
    // The callback is optional, hence the test. It is told about an empty list too, before the
    // return below, so the grids can be switched both on and off.
    if (PianoLavoroGridsEnabled)
        PianoLavoroGridsEnabled(hasPatients);
    if (!hasPatients)
        return;
    // A filter set while another patient was current would otherwise go on hiding rows of the new
    // one.
    TablePianoLavoro_Esami.setFilter(QString());
    // Both Ids come from the current records: plan 12 and patient 34 give "PianoLavoro_Id = 12 and
    // PianoLavoroPaziente_Id =34".
    setSql(TablePianoLavoro_Esami,
           QStringLiteral("select * from PianoLavoro_Esami where PianoLavoro_Id = ")
               + currentId(TablePianoLavoro_Testata) + QStringLiteral(" and PianoLavoroPaziente_Id =")
               + currentId(TablePianoLavoro_Pazienti)
               + QStringLiteral(" order by Codice_GruppoEsami, Codice, Esame"));
    TablePianoLavoro_Esami.Open();
}

// TipoStampa must be set beforehand. The request is written before the program starts, and an
// unknown kind throws while it is being written, so the printer is not launched for it.
void Tform_DB::Button2Click()
{
    const QString programFolder = ProgramFolder();
    writePrintRequest(programFolder);
    // The report printer reads the row as soon as it starts.
    QThread::msleep(150);
    // The name is appended directly, so the folder must end with its separator; the template paths
    // in writePrintRequest depend on the same thing.
    StampaExePath = programFolder + QStringLiteral("Stampa");
    // When the start fails, the request row stays in TempStampa; the next print removes it before
    // writing its own.
    if (!sys::StartProgram(StampaExePath, {}))
        throw PrintStartError(QStringLiteral(
            "Impossibile avviare il programma di stampa \"%1\": verificare che sia presente "
            "nella cartella del programma e che sia eseguibile.")
                                  .arg(QDir::toNativeSeparators(StampaExePath)));
}

void Tform_DB::writePrintRequest(const QString &programFolder)
{
    // Worked out before the table is touched: if the kind is unknown, the exception leaves the
    // existing rows in place.
    const PrintKind kind = printKind(*this, TipoStampa);
    db::Dataset &request = TableTempStampa;
    request.Requery();
    // Empties the dataset so that the new request is its only row. After retargetToWorkstation it
    // holds just this workstation's rows, so requests of other workstations are not deleted. The
    // loop has no step of its own and ends because each deletion brings the next row forward.
    while (!request.Eof()) {
        request.Edit();
        request.Delete();
    }
    request.Insert();
    // Writes one column of the new row. Two values are derived: Setup is the opposite of the
    // StampanteDefault option, so true there gives false here, and PresenzaTestata is false only
    // for the patient labels.
    const auto set = [&request](const char *column, const QVariant &value) {
        request.FieldByName(QString::fromLatin1(column))->SetValue(value);
    };
    set("NomeProgramma", QStringLiteral("Tolvanera"));
    set("NomeReport", programFolder + kind.portrait);
    set("Query", kind.query);
    set("Filtro", kind.filtro);
    set("Setup", !TableOpzioni.FieldByName(QStringLiteral("StampanteDefault"))->AsBoolean());
    set("NomeReportLandscape", programFolder + kind.landscape);
    // The privacy sheet has no company header, but it names the company as
    // the data controller, from the same record.
    set("PresenzaTestata", TipoStampa != StampaEtichettePazienti);
    set("NomeComputer", NomeComputer);
    request.Edit();
    request.Post();
    request.Edit();
    request.UpdateRecord();
}
