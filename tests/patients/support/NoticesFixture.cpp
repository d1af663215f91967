/*
 * Fills the database with patients, notice types and scratch rows, then connects the data module
 * and builds the five notice forms over it. The rows are chosen so that each search criterion has
 * someone to find and someone to leave out. The destructor takes the forms down in the reverse
 * order of their creation.
 */
#include "NoticesFixture.h"

#include "patients/Avvisi.h"
#include "patients/AvvisiPazienti_Campi.h"
#include "patients/AvvisiPazienti_Filtri.h"
#include "patients/AvvisiPazienti_Griglia.h"
#include "patients/GrigliaAvvisi.h"

QString NoticesFixture::richiamoText()
{
    // Holds three lines of text with an empty line before the last. The test of the printed
    // letters splits it at the line breaks and counts on exactly this layout.
    return QStringLiteral("è il momento del controllo annuale.\n"
                          "Può prenotarlo allo 06 1234, dal lunedì al venerdì.\n"
                          "\n"
                          "La aspettiamo, perché la prevenzione è già cura.");
}

QString NoticesFixture::promemoriaText()
{
    // 7 + 440 + 6 characters make 453. The distinct beginning and ending show at once if either
    // end was cut off.
    return QStringLiteral("Inizio ") + QString(440, QLatin1Char('a')) + QStringLiteral(" fine.");
}

NoticesFixture::NoticesFixture()
{
    // Patient 5 is cancelled, 7 has an empty display name and 8 a null one, so a search without
    // criteria lists 1, 2, 3, 4 and 6. Patient 2 is born at 10:30, which tests that an upper date
    // limit covers the whole day. Patient 6 has a bar inside the name, and the two towns called
    // Calliano differ only in province and postcode. The four texts go in through a single arg()
    // call, so a percent sign inside one of them is not taken for a placeholder.
    exec(QStringLiteral(
        "insert into PazientiCategoria (ID, Descrizione) values (1, 'Adulti'), (2, 'Bambini');"
        "insert into Comuni (ID, Comune, Cap, Provincia) values (1, 'Roma', '00100', 'RM'),"
        " (2, 'Milano', '20100', 'MI'), (3, 'Sant''Angelo', '00200', 'SA'), (4, 'Calliano', '14031', 'AT'),"
        " (5, 'Calliano', '38060', 'TN');"
        "insert into Province (CODPROV, PROVINCIA, CAPOLUOGO) values (58, 'RM', 'Roma'), (15, 'MI', 'Milano'),"
        " (65, 'SA', 'Salerno');"
        "insert into Pazienti (Id, Cognome, Nome, NominativoDocumenti, NominativoVisualizzato, Via, Numero, Cap,"
        " Comune, Comune_id, Provincia, DataNascita, Sesso, Note, Categoria_ID, Annullato) values"
        " (1, 'Rossi', 'Anna', 'Rossi Anna', 'Rossi Anna - 01/02/1980', 'Via Appia Nuova', '12', '00100', 'Roma', 1,"
        "  'RM', '1980-02-01 00:00:00', 'F', 'allergica', 1, 0),"
        " (2, 'Bianchi', 'Luca', 'Bianchi Luca', 'Bianchi Luca', 'Corso Garibaldi', '3', '20100', 'Milano', 2, 'MI',"
        "  '1975-06-30 10:30:00', 'M', 'dell''anca', 2, 0),"
        " (3, 'D''Amico', 'Marta', 'D''Amico Marta', 'D''Amico Marta', 'Via dei Mille', '7', '20100', 'Milano', 2,"
        "  'MI', '1990-12-31 00:00:00', 'F', 'diabete tipo 2', 1, 0),"
        " (4, 'Romano', 'Mario', 'Romano Mario', 'Romano Mario', 'Piazza Navona', '1', '00100', 'Roma', 1, 'RM',"
        "  '1990-01-01 00:00:00', 'M', null, 1, 0),"
        " (5, 'Verdi', 'Ugo', 'Verdi Ugo', 'Verdi Ugo', 'Via Appia Nuova', '14', '00100', 'Roma', 1, 'RM',"
        "  '1980-02-01 00:00:00', 'M', 'allergica', 1, 1),"
        " (6, 'Neri | Gino', '', 'Neri | Gino', 'Neri | Gino - 01/01/1960', 'Via Sant''Angelo', '5', '00200',"
        "  'Sant''Angelo', 3, 'SA', '1960-01-01 00:00:00', 'M', 'dia bete', 2, 0),"
        " (7, 'Vuoto', '', '', '', 'Via Roma', '1', '00100', 'Roma', 1, 'RM', null, 'F', null, 1, 0),"
        " (8, 'Nullo', '', null, null, 'Via Roma', '2', '00100', 'Roma', 1, 'RM', null, 'F', null, 1, 0);"
        "insert into Avvisi (Id, Descrizione, Testo) values (1, 'Richiamo', %1), (2, 'Promemoria', %2);"
        "insert into TempAvvisi (NomeComputer, Testo) values (%3, 'Testo di un''altra postazione');"
        "insert into TempAvvisiPazienti (NomeComputer, Paziente_ID) values (%3, 1), (%3, 4), (%4, 2);")
                        .arg(sqliteText(richiamoText()), sqliteText(promemoriaText()),
                             sqliteText(otherWorkstation()), sqliteText(testWorkstation())));
    // The rows are in place before the data module connects, and the forms come last because they
    // work on that data module.
    connectDataModule();
    frmAvvisi = new TfrmAvvisi;
    frmAvvisiPazienti_Campi = new TfrmAvvisiPazienti_Campi;
    frmAvvisiPazienti_Filtri = new TfrmAvvisiPazienti_Filtri;
    frmAvvisiPazienti_Griglia = new TfrmAvvisiPazienti_Griglia;
    frmGrigliaAvvisi = new TfrmGrigliaAvvisi;
}

NoticesFixture::~NoticesFixture()
{
    DeleteForm(frmGrigliaAvvisi);
    DeleteForm(frmAvvisiPazienti_Griglia);
    DeleteForm(frmAvvisiPazienti_Filtri);
    DeleteForm(frmAvvisiPazienti_Campi);
    DeleteForm(frmAvvisi);
}

QString NoticesFixture::chosenPatients(const QString &workstation) const
{
    // The subquery sorts by rowid before group_concat joins the keys with its default comma.
    // Straight after construction this gives "1,4" for otherWorkstation() and "2" for
    // testWorkstation().
    return scalar(QStringLiteral("select group_concat(Paziente_ID) from (select Paziente_ID from "
                                            "TempAvvisiPazienti where NomeComputer = %1 order by rowid)")
                                 .arg(sqliteText(workstation)));
}
