/*
 * Holds the named queries a new database starts with and writes them as rows of
 * QueryCreazioneStampe. buildQueries makes the list, ShippedStoredQueries keeps the one copy of
 * it, and SeedStoredQueries turns each entry into the values of an insert.
 */
#include "core/schema/StoredQueries.h"

#include "platform/db/Schema.h"

namespace {

// The queries are stored as plain text and are not run when they are written, so a table or column
// renamed in the system tables has to be renamed here by hand. Where two tables share a column
// name, as Esami and Branche do with Descrizione, an alias keeps the result columns apart.
QList<StoredQuery> buildQueries()
{
    // The kind of join decides which rows survive. LEFT JOIN keeps a patient without a
    // municipality or category, with nulls in those columns. In the work plan query a plan without
    // patients drops out through the INNER JOIN, while a patient without exams stays. Jet wants
    // brackets around the first join when a second follows.
    return {
        {QStringLiteral("Pazienti con comune e categoria"),
         QStringLiteral(
             "SELECT Pazienti.Cognome, Pazienti.Nome, Pazienti.Sesso, Pazienti.DataNascita, "
             "Pazienti.ComuneNascita, Pazienti.CodFiscale, Pazienti.Via, Pazienti.Numero, Pazienti.Cap, "
             "Comuni.Comune, Comuni.Provincia, Pazienti.Telefono, Pazienti.Cellulare, Pazienti.EMail, "
             "PazientiCategoria.Descrizione AS Categoria, Pazienti.PrivacyFirmata, Pazienti.SaldoInizioAnno, "
             "Pazienti.Note "
             "FROM (Pazienti LEFT JOIN Comuni ON Pazienti.Comune_id = Comuni.ID) "
             "LEFT JOIN PazientiCategoria ON Pazienti.Categoria_ID = PazientiCategoria.ID "
             "WHERE Pazienti.Annullato = False ORDER BY Pazienti.Cognome, Pazienti.Nome")},
        {QStringLiteral("Esami con branca"),
         QStringLiteral("SELECT Esami.Codice, Esami.Descrizione, Branche.Descrizione AS Branca "
                        "FROM Esami LEFT JOIN Branche ON Esami.Branca_id = Branche.Id "
                        "ORDER BY Esami.Codice")},
        {QStringLiteral("Gruppi di esami con i loro esami"),
         QStringLiteral("SELECT GruppoEsami.Codice AS CodiceGruppo, GruppoEsami.Descrizione AS Gruppo, "
                        "GruppoEsami_Righe.Ordine, Esami.Codice AS CodiceEsame, Esami.Descrizione AS Esame "
                        "FROM (GruppoEsami INNER JOIN GruppoEsami_Righe "
                        "ON GruppoEsami.Id = GruppoEsami_Righe.Gruppo_Esame_ID) "
                        "INNER JOIN Esami ON GruppoEsami_Righe.Esame_Id = Esami.Id "
                        "ORDER BY GruppoEsami.Descrizione, GruppoEsami_Righe.Ordine")},
        {QStringLiteral("Calendario con paziente"),
         QStringLiteral("SELECT Calendario.Data, Calendario.TipologiaCalendario AS Tipologia, Calendario.Note, "
                        "Calendario.DataAvviso, Calendario.Conclusa, Pazienti.Cognome, Pazienti.Nome, "
                        "Pazienti.Telefono, Pazienti.Cellulare, Pazienti.EMail "
                        "FROM Calendario LEFT JOIN Pazienti ON Calendario.Paziente_ID = Pazienti.Id "
                        "ORDER BY Calendario.Data")},
        {QStringLiteral("Piani di lavoro con pazienti ed esami"),
         QStringLiteral("SELECT PianoLavoro.Data, PianoLavoro.Note AS NotePiano, PianoLavoro_Pazienti.Numero, "
                        "PianoLavoro_Pazienti.Ora, PianoLavoro_Pazienti.Cognome, PianoLavoro_Pazienti.Nome, "
                        "PianoLavoro_Pazienti.CodFiscale, PianoLavoro_Esami.Codice AS CodiceEsame, "
                        "PianoLavoro_Esami.Esame, PianoLavoro_Esami.Note AS NoteEsame "
                        "FROM (PianoLavoro INNER JOIN PianoLavoro_Pazienti "
                        "ON PianoLavoro.Id = PianoLavoro_Pazienti.PianoLavoro_Id) "
                        "LEFT JOIN PianoLavoro_Esami ON PianoLavoro_Pazienti.Id = PianoLavoro_Esami.PianoLavoroPaziente_Id "
                        "ORDER BY PianoLavoro.Data, PianoLavoro_Pazienti.Numero, PianoLavoro_Esami.NumeroRiga")},
        {QStringLiteral("Categorie pazienti"),
         QStringLiteral("SELECT Descrizione AS Categoria FROM PazientiCategoria ORDER BY Descrizione")},
        {QStringLiteral("Comuni"),
         QStringLiteral("SELECT Comune, Cap, Provincia, COD_ISTAT, CODICE_F, PrefNaz, Capoluogo "
                        "FROM Comuni ORDER BY Comune")},
    };
}

} // namespace

const QList<StoredQuery> &ShippedStoredQueries()
{
    // Built on the first call and kept until the program ends, so the reference handed out stays
    // valid.
    static const QList<StoredQuery> queries = buildQueries();
    return queries;
}

void SeedStoredQueries(db::SeedWriter &database)
{
    QList<QVariantList> rows;
    // The values stand in the order of the columns in the INSERT. Id is not among them, so the
    // table's counter numbers the rows.
    for (const StoredQuery &stored : ShippedStoredQueries())
        rows.append({stored.descrizione, stored.query});
    database.runForEach(QStringLiteral("INSERT INTO QueryCreazioneStampe (Descrizione, Query) VALUES (?, ?)"), rows);
}
