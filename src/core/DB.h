#pragma once

#include "core/Icone.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/MessageService.h"

#include <QObject>
#include <QString>
#include <functional>
#include <stdexcept>

// This workstation's computer name: the key of every per-workstation row.
extern QString NomeComputer;
// Full path of the database file.
extern QString DatabasePath;
// The Jet connection string of DatabasePath.
extern QString ConnectionString;
// Where the options form opens its folder picker.
extern QString ArchivePath;
// The company name of the main window's caption.
extern QString CompanyName;

// The print kind of the next print request; every caller sets it just
// before calling Tform_DB::Button2Click.
extern int TipoStampa;
constexpr int StampaEsami = 1;
constexpr int StampaPrivacyPazienti = 2;
constexpr int StampaPazienti = 3;
constexpr int StampaCalendario = 4;
constexpr int StampaAvvisi = 5;
constexpr int StampaEtichettePazienti = 6;
constexpr int StampaPianoLavoro = 7;
constexpr int StampaElencoPianiLavoro = 8;
constexpr int StampaPazientiPianoLavoro = 9;

// The report printer of the last print request.
extern QString StampaExePath;

// A print request that no report printer will print: the printer could not
// be started (the row is written), or the print kind is unknown (nothing is
// written). The message is Italian and meant for the user.
class PrintStartError : public std::runtime_error {
public:
    explicit PrintStartError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// The data module: the one connection to the database and the datasets the
// forms share. It has no window; the forms reach it through form_DB.
class Tform_DB : public QObject {
    Q_OBJECT
public:
    explicit Tform_DB(QObject *parent = nullptr);

    db::Connection Connessione;

    db::Dataset Table12;
    db::Dataset Table8;
    db::Dataset Table1;
    db::Dataset TableOpzioni;
    db::Dataset TableTempEtichette;
    db::Dataset TableProvince;
    db::Dataset TableRegioni;
    db::Dataset TableCategoriePazienti;
    db::Dataset TablePersonalizzazioni;
    db::Dataset TableColori;
    db::Dataset TableNazioni;
    db::Dataset TableIndirizzi;
    db::Dataset TableGriglie;
    db::Dataset TableTempStampa;
    db::Dataset TableTipoEsportazioniCrystalReport;
    db::Dataset TableCalendario;
    db::Dataset TableTipologiaCalendario;
    db::Dataset TableMesi;
    db::Dataset TablePazienti;
    db::Dataset TableAvvisi;
    db::Dataset TableTempAvvisi;
    db::Dataset TableTempAvvisiPazienti;
    db::Dataset TableBranche;
    db::Dataset TableEsamiRegionali;
    db::Dataset TableGruppiEsamiTestata;
    db::Dataset TableGruppiEsamiRighe;
    db::Dataset TablePianoLavoro_Testata;
    db::Dataset TablePianoLavoro_Pazienti;
    db::Dataset TablePianoLavoro_Esami;
    db::Dataset TableVisualizzaGruppiEsami_Righe;

    // The data sources the forms bind their controls to, one per dataset.
    ui::DataSource Source12{&Table12};
    ui::DataSource Source8{&Table8};
    ui::DataSource Source1{&Table1};
    ui::DataSource SourceOpzioni{&TableOpzioni};
    ui::DataSource SourceTempEtichette{&TableTempEtichette};
    ui::DataSource SourceProvince{&TableProvince};
    ui::DataSource SourceRegioni{&TableRegioni};
    ui::DataSource SourceCategoriePazienti{&TableCategoriePazienti};
    ui::DataSource SourcePersonalizzazioni{&TablePersonalizzazioni};
    ui::DataSource SourceColori{&TableColori};
    ui::DataSource SourceNazioni{&TableNazioni};
    ui::DataSource SourceIndirizzi{&TableIndirizzi};
    ui::DataSource SourceGriglie{&TableGriglie};
    ui::DataSource SourceTempStampa{&TableTempStampa};
    ui::DataSource SourceTipoEsportazioniCrystalReport{&TableTipoEsportazioniCrystalReport};
    ui::DataSource SourceCalendario{&TableCalendario};
    ui::DataSource SourceTipologiaCalendario{&TableTipologiaCalendario};
    ui::DataSource SourceMesi{&TableMesi};
    ui::DataSource SourcePazienti{&TablePazienti};
    ui::DataSource SourceAvvisi{&TableAvvisi};
    ui::DataSource SourceTempAvvisi{&TableTempAvvisi};
    ui::DataSource SourceTempAvvisiPazienti{&TableTempAvvisiPazienti};
    ui::DataSource SourceBranche{&TableBranche};
    ui::DataSource SourceEsamiRegionali{&TableEsamiRegionali};
    ui::DataSource SourceGruppiEsamiTestata{&TableGruppiEsamiTestata};
    ui::DataSource SourceGruppiEsamiRighe{&TableGruppiEsamiRighe};
    ui::DataSource SourcePianoLavoro{&TablePianoLavoro_Testata};
    ui::DataSource SourcePianoLavoro_Pazienti{&TablePianoLavoro_Pazienti};
    ui::DataSource SourcePianoLavoro_Esami{&TablePianoLavoro_Esami};
    ui::DataSource SourceVisualizzaGruppiEsami_Righe{&TableVisualizzaGruppiEsami_Righe};

    // The save dialog of the company logo export.
    ui::FileDialogOptions SavePictureDialog;

    // The pictures of the exam-group and work-plan editors' row buttons.
    ListaIconeDocumenti lstIconeDocumenti;

    // Takes this workstation's name and sets up SavePictureDialog.
    void FormCreate();

    // Closes every shared dataset, points the per-workstation ones at this
    // workstation's rows, creates its TempAvvisi row when missing and opens
    // the others in a fixed order. Stops at the first dataset that cannot
    // be opened (throws db::Error); the ones after it stay closed.
    void cmdConnessioneClick();

    // Empties the filters of the eight datasets the lists search in.
    void cmdFiltriClick();

    // Long memo texts are shown in lists by their first 400 characters;
    // assign to Field::OnGetText.
    static void ConvertiMemo(db::Field &Sender, QString &Text, bool DisplayText);

    // Reloads the exams of the current work-plan patient; the data change of
    // SourcePianoLavoro_Pazienti.
    void SourcePianoLavoro_PazientiDataChange();
    // The work-plan editor enables or disables its two grids here (false
    // when the plan has no patients).
    std::function<void(bool enabled)> PianoLavoroGridsEnabled;

    // Replaces this workstation's print request with one for TipoStampa and
    // starts the report printer without waiting for it. Throws db::Error
    // when the row cannot be written (the printer is then not started) and
    // PrintStartError for an unknown kind or a printer that cannot start.
    void Button2Click();

private:
    QList<db::Dataset *> sharedDatasets();
    void retargetToWorkstation();
    void ensureTempAvvisiRow();
    void writePrintRequest(const QString &programFolder);
};

extern Tform_DB *form_DB;
