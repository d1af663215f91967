/*
 * Defines the tables of a new database and gives some of them their starting rows. buildTables
 * describes each table through keyed or keyless, and SystemTables keeps that one list for both
 * FindSystemTable and CreateSystemDatabase. The latter hands the list and a seeding function to
 * db::createDatabase; the function calls seedRows and, when asked, WriteReferenceData. The seed
 * statements name tables and columns in plain SQL text, so a change in buildTables has to be
 * carried over to them and to the stored queries.
 */
#include "core/schema/SystemTables.h"

#include "core/schema/Branche.h"
#include "core/schema/ReferenceData.h"
#include "core/schema/StoredQueries.h"
#include "platform/db/Schema.h"

#include <QVariant>

namespace {

using db::ColumnDef;
using db::TableDef;
using K = db::FieldKind;

// key has to name one of the given columns, since none is added here. It may be a counter, as in
// Pazienti, or a plain integer that the insert supplies, as CODPROV in Province. Each inner list
// of indexes is one index: {{"Cognome", "Nome"}, {"Nome"}} makes two, the first over both columns.
TableDef keyed(const char *name, const char *key, QList<ColumnDef> columns,
               QList<QStringList> indexes = {})
{
    return {QString::fromLatin1(name), std::move(columns), QString::fromLatin1(key),
            std::move(indexes)};
}

// A table that has no key of its own gets a counter "Id" as its last column,
// so the positions of the named columns stay as they are and the filter and
// export dialogs, which leave out columns named "ID", never offer it.
TableDef keyless(const char *name, QList<ColumnDef> columns, QList<QStringList> indexes = {})
{
    // The given columns must not hold an Id already, as nothing looks for one before this is
    // added.
    columns.append({QStringLiteral("Id"), K::Counter});
    return {QString::fromLatin1(name), std::move(columns), QStringLiteral("Id"),
            std::move(indexes)};
}

// A definition holds a name, columns, a key and indexes, nothing more. References such as
// Pazienti.Comune_id are therefore plain integers, and nothing here ties a row to the one it
// refers to. Memo is the kind for texts that can pass 255 characters, such as
// QueryCreazioneStampe.Query: the first shipped SELECT alone is longer.
QList<TableDef> buildTables()
{
    // An index over several columns mainly serves searches that give its first column, so some
    // columns also have an index of their own. PianoLavoro_Esami has (PianoLavoro_Id,
    // PianoLavoroPaziente_Id) and PianoLavoroPaziente_Id alone, and the shipped work plan query
    // joins on the latter. In the same way Pazienti has Nome beside (Cognome, Nome), and
    // Calendario has Data beside (Storico, Data).
    return {
        keyed("Pazienti", "Id",
              {{"Id", K::Counter}, {"Cognome", K::Text}, {"Nome", K::Text}, {"Via", K::Text},
               {"Numero", K::Text}, {"Cap", K::Text}, {"Comune", K::Text},
               {"Comune_id", K::Integer}, {"Provincia", K::Text}, {"Telefono", K::Text},
               {"Telefono2", K::Text}, {"Fax", K::Text}, {"Cellulare", K::Text},
               {"EMail", K::Text}, {"Internet", K::Text}, {"DataNascita", K::DateTime},
               {"ComuneNascita", K::Text}, {"ComuneNascita_id", K::Integer}, {"Sesso", K::Text},
               {"CodFiscale", K::Text}, {"Note", K::Text}, {"Categoria_ID", K::Integer},
               {"ColoreCategoria", K::Integer}, {"NumeroColore", K::Integer},
               {"Annullato", K::YesNo}, {"PrivacyFirmata", K::YesNo},
               {"SaldoInizioAnno", K::Currency}, {"NominativoDocumenti", K::Text},
               {"NominativoVisualizzato", K::Text}},
              {{"Cognome", "Nome"}, {"Nome"}, {"NominativoVisualizzato"}, {"NominativoDocumenti"},
               {"CodFiscale"}, {"Categoria_ID"}}),
        keyed("PazientiCategoria", "ID",
              {{"ID", K::Counter}, {"Descrizione", K::Text}, {"ColoreCategoria", K::Integer}},
              {{"Descrizione"}}),
        keyed("Comuni", "ID",
              {{"ID", K::Counter}, {"Comune", K::Text}, {"Cap", K::Text}, {"COD_ISTAT", K::Text},
               {"Provincia", K::Text}, {"CODICE_F", K::Text}, {"PrefNaz", K::Text},
               {"Regione_ID", K::Integer}, {"Nazione_ID", K::Integer}, {"Capoluogo", K::YesNo},
               {"Longitudine", K::Text}, {"Latitudine", K::Text}},
              {{"Comune"}, {"Provincia"}, {"Cap"}, {"COD_ISTAT"}, {"CODICE_F"}}),
        keyed("Province", "CODPROV",
              {{"CODPROV", K::Integer}, {"PROVINCIA", K::Text}, {"CAPOLUOGO", K::Text},
               {"Regione_ID", K::Integer}},
              {{"PROVINCIA"}}),
        keyed("regioni", "IDRegione", {{"IDRegione", K::Integer}, {"Descrizione", K::Text}}),
        keyed("Nazioni", "IDNazione", {{"IDNazione", K::Integer}, {"DENOMINAZ", K::Text}},
              {{"DENOMINAZ"}}),
        keyed("Indirizzi", "id_cap",
              {{"id_cap", K::Integer}, {"Frazione", K::Text}, {"NumeroCivico", K::Text},
               {"Cap", K::Text}, {"Comune_ID", K::Integer}, {"Indirizzo", K::Text}},
              {{"Comune_ID", "Frazione", "Indirizzo"}}),
        keyed("Avvisi", "Id", {{"Id", K::Counter}, {"Descrizione", K::Text}, {"Testo", K::Memo}},
              {{"Descrizione"}}),
        keyed("TempAvvisi", "Id",
              {{"Id", K::Counter}, {"NomeComputer", K::Text}, {"Testo", K::Memo}},
              {{"NomeComputer"}}),
        keyless("TempAvvisiPazienti", {{"NomeComputer", K::Text}, {"Paziente_ID", K::Integer}},
                {{"NomeComputer"}}),
        keyed("Esami", "Id",
              {{"Id", K::Counter}, {"Codice", K::Text}, {"Descrizione", K::Text},
               {"DescrizioneRicerca", K::Text}, {"Branca", K::Text}, {"Branca_id", K::Integer},
               {"Branca3", K::Text}, {"Branca3_id", K::Integer}, {"Immagine", K::Text}},
              {{"DescrizioneRicerca"}, {"Codice"}, {"Descrizione"}}),
        keyed("Branche", "Id", {{"Id", K::Counter}, {"Descrizione", K::Text}}, {{"Descrizione"}}),
        keyless("EsamiRegionali",
                {{"Codice", K::Text}, {"Descrizione", K::Text}, {"Nota", K::Text},
                 {"Branca1", K::Text}, {"Branca2", K::Text}, {"Branca3", K::Text},
                 {"Branca4", K::Text}, {"Branca", K::Text}, {"Branca_id", K::Integer}},
                {{"Descrizione"}, {"Codice"}}),
        keyed("GruppoEsami", "Id",
              {{"Id", K::Counter}, {"Codice", K::Text}, {"Descrizione", K::Text}},
              {{"Descrizione"}, {"Codice"}}),
        keyed("GruppoEsami_Righe", "Id",
              {{"Id", K::Counter}, {"Gruppo_Esame_ID", K::Integer}, {"Esame_Id", K::Integer},
               {"Ordine", K::Integer}},
              {{"Gruppo_Esame_ID", "Ordine"}}),
        keyed("Calendario", "Id",
              {{"Id", K::Counter}, {"Data", K::DateTime}, {"TipologiaCalendario", K::Text},
               {"Note", K::Text}, {"DataAvviso", K::DateTime}, {"Conclusa", K::YesNo},
               {"Paziente_ID", K::Integer}, {"Paziente", K::Text}, {"Storico", K::YesNo}},
              {{"Data"}, {"Storico", "Data"}, {"Paziente_ID"}}),
        keyed("TipologiaCalendario", "ID", {{"ID", K::Counter}, {"Descrizione", K::Text}},
              {{"Descrizione"}}),
        keyed("PianoLavoro", "Id",
              {{"Id", K::Counter}, {"Data", K::DateTime}, {"Note", K::Text}, {"Storico", K::YesNo}},
              {{"Data"}, {"Storico", "Data"}}),
        // (PianoLavoro_Id, Numero) is deliberately not unique: the patient
        // dialog may number two rows alike.
        keyed("PianoLavoro_Pazienti", "Id",
              {{"Id", K::Counter}, {"PianoLavoro_Id", K::Integer}, {"Numero", K::Integer},
               {"Ora", K::Text}, {"Cognome", K::Text}, {"Nome", K::Text}, {"CodFiscale", K::Text},
               {"Paziente_Id", K::Integer}, {"Note", K::Text}},
              {{"PianoLavoro_Id", "Numero"}, {"CodFiscale"}}),
        keyed("PianoLavoro_Esami", "Id",
              {{"Id", K::Counter}, {"PianoLavoro_Id", K::Integer},
               {"PianoLavoroPaziente_Id", K::Integer}, {"NumeroRiga", K::Integer},
               {"Codice_GruppoEsami", K::Text}, {"Codice", K::Text}, {"Esame", K::Text},
               {"Esame_ID", K::Integer}, {"Um", K::Integer}, {"Note", K::Text}},
              {{"PianoLavoro_Id", "PianoLavoroPaziente_Id"}, {"PianoLavoroPaziente_Id"}}),
        keyed("TempoEtichette", "Id",
              {{"Id", K::Counter}, {"NomeComputer", K::Text}, {"Codice", K::Text},
               {"Descrizione", K::Text}, {"Um", K::Integer}, {"Prezzo", K::Currency}},
              {{"NomeComputer"}}),
        keyless("TempoEtichetteStatiche", {{"NomeComputer", K::Text}}, {{"NomeComputer"}}),
        keyed("opzioni", "Id",
              {{"Id", K::Counter}, {"TabIniziale", K::SmallInt},
               {"AzioneImportazioneVCard", K::SmallInt}, {"PasswordAmministratore", K::Text},
               {"CartellaEsportazioneDocumenti", K::Text}, {"StampanteDefault", K::YesNo},
               {"EtichettePiccole", K::YesNo}, {"MeteorProgramma", K::Text},
               {"MeteorFileTesto", K::Text}, {"MeteorCarattereDivisorio", K::Text},
               {"ftpHost", K::Text}, {"ftpDirectory", K::Text}, {"ftpPorta", K::Text},
               {"ftpUsername", K::Text}, {"ftpPassword", K::Text}, {"ftpFileDownload", K::Text},
               {"ftpFileUpload", K::Text}}),
        keyless("ditta",
                {{"RagSoc", K::Text}, {"Via", K::Text}, {"Numero", K::Text}, {"Comune", K::Text},
                 {"Cap", K::Text}, {"Provincia", K::Text}, {"Tel", K::Text}, {"Fax", K::Text},
                 {"Cell", K::Text}, {"PIva", K::Text}, {"CodFisc", K::Text}, {"Email", K::Text},
                 {"Internet", K::Text}, {"Pec", K::Text}, {"CodiceSdi", K::Text},
                 {"AltriDati", K::Text}, {"Logo", K::Binary}, {"NomeHostOnline", K::Text},
                 {"NomeDbOnline", K::Text}, {"PortaDbOnline", K::Text},
                 {"UtenteDbOnline", K::Text}, {"PasswordDbOnline", K::Text},
                 {"PreCodice_DBOscommerce", K::Text}}),
        keyless("Personalizzazioni",
                {{"NomeTabella", K::Text}, {"NomeCampo", K::Text}, {"Tipo", K::Text},
                 {"Valore", K::Text}},
                {{"NomeTabella", "NomeCampo"}}),
        // The layout lists of a wide grid exceed 255 characters.
        keyless("griglie",
                {{"NomeComputer", K::Text}, {"NomeGriglia", K::Text}, {"CampiUtente", K::Memo},
                 {"WidthUtente", K::Memo}, {"CaptionUtente", K::Memo},
                 {"CampiPredefiniti", K::Memo}, {"WidthPredefiniti", K::Memo},
                 {"CaptionPredefiniti", K::Memo}, {"TotaleCampiPredefiniti", K::Integer},
                 {"CampoOrdinamento", K::Text}},
                {{"NomeComputer", "NomeGriglia"}}),
        // TipoEsportazione has no default on purpose: the printer applies
        // its own format only when the column is null.
        keyless("TempStampa",
                {{"NomeComputer", K::Text}, {"NomeProgramma", K::Text}, {"NomeReport", K::Text},
                 {"NomeReportLandscape", K::Text}, {"Query", K::Memo}, {"Filtro", K::YesNo},
                 {"Setup", K::YesNo}, {"PresenzaTestata", K::YesNo}, {"Parametro", K::Text},
                 {"Esportazione", K::YesNo}, {"FileEsportazione", K::Text},
                 {"TipoEsportazione", K::SmallInt}, {"QuerySottoreport1", K::Memo},
                 {"QuerySottoreport2", K::Memo}, {"QuerySottoreport3", K::Memo},
                 {"QuerySottoreport4", K::Memo}, {"QuerySottoreport5", K::Memo},
                 {"QuerySottoreport6", K::Memo}, {"QuerySottoreport7", K::Memo}},
                {{"NomeComputer"}}),
        keyless("Colori", {{"Descrizione", K::Text}, {"Colore", K::Integer}}),
        keyless("Mesi", {{"numero", K::Integer}, {"Descrizione", K::Text}}),
        keyless("TipoEsportazioniCrystalReport", {{"Attivo", K::YesNo}, {"Descrizione", K::Text}}),
        keyless("QueryCreazioneStampe", {{"Descrizione", K::Text}, {"Query", K::Memo}},
                {{"Descrizione"}}),
        keyed("DatiReportTestata", "ID", {{"ID", K::Counter}, {"NomeReport", K::Text}},
              {{"NomeReport"}}),
        keyless("DatiReportRighe",
                {{"TestataReport_ID", K::Integer}, {"Campo", K::Text}, {"Valore", K::Memo},
                 {"Ordinamento", K::Integer}},
                {{"TestataReport_ID", "Ordinamento"}}),
    };
}

// The sixteen standard colours under the names the colour boxes show,
// stored red in the low byte.
struct NamedValue {
    const char *name;
    // "Marrone", 0x000080, is red 128 with no green or blue, and "Giallo", 0x00FFFF, is full red
    // and full green. Qt's QRgb has red and blue the other way round, so a value must have those
    // two bytes swapped before it is used as one.
    int value;
};

// "Verde acqua" stands here twice, as 0x808000 and 0xFFFF00, so a description does not identify a
// row of Colori; its Id or its value does.
const NamedValue StandardColours[] = {
    {"Nero", 0x000000},        {"Marrone", 0x000080},    {"Verde", 0x008000},
    {"Oliva", 0x008080},       {"Blu marino", 0x800000}, {"Viola", 0x800080},
    {"Verde acqua", 0x808000}, {"Grigio", 0x808080},     {"Argento", 0xC0C0C0},
    {"Rosso", 0x0000FF},       {"Verde lime", 0x00FF00}, {"Giallo", 0x00FFFF},
    {"Blu", 0xFF0000},         {"Fucsia", 0xFF00FF},     {"Verde acqua", 0xFFFF00},
    {"Bianco", 0xFFFFFF},
};

// In calendar order from index 0, so month 1 is found at index 0 and month 12 at index 11.
const char *const MonthNames[] = {"Gennaio", "Febbraio", "Marzo",     "Aprile",
                                  "Maggio",  "Giugno",   "Luglio",    "Agosto",
                                  "Settembre", "Ottobre", "Novembre", "Dicembre"};

// The report engine's default export format (code 3) is PDF; the row's Id
// is the engine's format code.
constexpr int PdfExportCode = 3;

// These rows go into a new database with or without the reference data. They fill seven tables;
// the four that WriteReferenceData serves get nothing from here.
void seedRows(db::SeedWriter &database)
{
    // Makes the single row of opzioni. Only these three columns get a value, and the others are
    // left to their defaults, so code that reads them must be ready for a null.
    database.run(QStringLiteral("INSERT INTO opzioni (TabIniziale, AzioneImportazioneVCard, "
                                "MeteorCarattereDivisorio) VALUES (?, ?, ?)"),
                 {0, 0, QStringLiteral(";")});
    // DEFAULT VALUES adds a row without naming a column, so ditta has its one row from the start,
    // with no company data in it yet.
    database.exec(QStringLiteral("INSERT INTO ditta DEFAULT VALUES"));
    // numero and Id both get the month number, Gennaio 1 and Dicembre 12, so either column finds a
    // month. Id is given outright so that the match does not hang on the counter.
    for (int month = 1; month <= 12; ++month)
        database.run(QStringLiteral("INSERT INTO Mesi (numero, Descrizione, Id) VALUES (?, ?, ?)"),
                     {month, QString::fromLatin1(MonthNames[month - 1]), month});
    // No Id is given here, so the counter numbers the colours as they are inserted, in list order.
    for (const NamedValue &colour : StandardColours)
        database.run(QStringLiteral("INSERT INTO Colori (Descrizione, Colore) VALUES (?, ?)"),
                     {QString::fromLatin1(colour.name), colour.value});
    // Id has to be written out: it must equal the export code 3, and the counter would not be sure
    // to give that to the table's only row.
    database.run(QStringLiteral("INSERT INTO TipoEsportazioniCrystalReport (Id, Attivo, "
                                "Descrizione) VALUES (?, 1, ?)"),
                 {PdfExportCode, QStringLiteral("PDF")});
    // Brings its own Ids, unlike the stored queries below, which take theirs from the counter.
    SeedBranche(database);
    SeedStoredQueries(database);
}

} // namespace

const QList<db::TableDef> &SystemTables()
{
    // Built on the first call and never changed, so references to the list and pointers into it
    // stay valid until the program ends.
    static const QList<TableDef> tables = buildTables();
    return tables;
}

// Answers a pointer into the shared list, which the caller must not delete, or null for a name
// that is not a system table. Case is ignored, so "PAZIENTI" finds Pazienti.
const db::TableDef *FindSystemTable(const QString &name)
{
    for (const TableDef &table : SystemTables()) {
        // The whole name has to match: "Pazienti" does not stop at PazientiCategoria, and a name
        // with a trailing blank finds nothing.
        if (table.name.compare(name, Qt::CaseInsensitive) == 0)
            return &table;
    }
    return nullptr;
}

void CreateSystemDatabase(const QString &path, ReferenceData data)
{
    // data is captured by value, so the function does not depend on this call's parameter. No
    // error is caught here: a db::Error from damaged reference data leaves the function and goes
    // to db::createDatabase.
    db::createDatabase(path, SystemTables(), [data](db::SeedWriter &database) {
        seedRows(database);
        // Otherwise regioni, Province, Nazioni and Comuni are created but stay empty, and lookups
        // in them find nothing until rows are added.
        if (data == ReferenceData::Included)
            WriteReferenceData(database);
    });
}
