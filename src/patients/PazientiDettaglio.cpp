/*
 * Binds a card of controls to the current row of the patient dataset and splits a save into
 * checking, computing, posting and follow-up steps. buildFields creates the controls first; the
 * constructor then wires them to the handlers. Two members carry state between events:
 * m_identityChanged, raised by edits, read when the names are computed and dropped after the save,
 * and m_warned, which keeps validate from repeating a duplicate check. The handlers work on shared
 * datasets of form_DB and move their current row, so the order of locating, reading and opening
 * another form matters. Most database work runs inside RunShowingErrors, whose false result ends
 * the action.
 */
#include "patients/PazientiDettaglio.h"

#include "core/DB.h"
#include "core/helpers/RecordHelpers.h"
#include "core/helpers/TextHelpers.h"
#include "core/pattern/ControlConventions.h"
#include "core/pattern/Toolbar.h"
#include "patients/CategoriePazienti.h"
#include "patients/CategoriePazienti_Griglia.h"
#include "patients/ComuniDett.h"
#include "patients/GrigliaComuni.h"
#include "patients/TrovaCap.h"
#include "patients/logic/CodiceFiscale.h"
#include "patients/logic/Nominativi.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ColorBox.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBComboBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

TfrmPazientiDettaglio *frmPazientiDettaglio = nullptr;

namespace {

const QString ErrorCaption = QStringLiteral("Messaggio di errore");

// Towns are known by name; same-named ones show their province and the
// record's counter tells which of them it is.
void listMunicipalities(ui::DBLookupComboBox *box, const QString &counterField)
{
    // Both municipality lookups list through this one shared source.
    box->setListSource(&form_DB->Source8);
    // The patient's bound field holds the municipality's name, so the name is the key here; the
    // number goes separately into the patient field named by counterField.
    box->setKeyField(QStringLiteral("COMUNE"));
    box->setListField(QStringLiteral("COMUNE"));
    box->setDistinguishingField(QStringLiteral("Provincia"));
    box->setSameKeyChoice(counterField, QStringLiteral("ID"));
}

void notTabStop(QWidget *control)
{
    // ClickFocus lets the mouse still enter the control while Tab passes over it.
    control->setFocusPolicy(Qt::ClickFocus);
}

} // namespace

// The control pointers have no initial value, so buildFields has to come before FormCreate, which
// uses ColorBox1, and before the connections, which dereference the controls. ToolBar1 and
// spdIndietro come from the base class and exist by the time this body runs.
TfrmPazientiDettaglio::TfrmPazientiDettaglio(QWidget *parent)
    : DetailForm(&form_DB->SourcePazienti, parent)
{
    setObjectName(QStringLiteral("frmPazientiDettaglio"));
    setWindowTitle(QStringLiteral("Pazienti"));
    setHelpContext(1200);
    setBorderIcons(biHelp);

    spdPrivacy = ToolBar1->insertBefore(spdIndietro, QStringLiteral("spdPrivacy"), QStringLiteral("Stampa"),
                                        QStringLiteral("Stampa della Privacy"));
    buildFields();
    FormCreate();

    connect(this, &ui::Form::activated, this, &TfrmPazientiDettaglio::FormActivate);
    connect(spdPrivacy, &QAbstractButton::clicked, this, &TfrmPazientiDettaglio::spdPrivacyClick);
    connect(Button2, &QAbstractButton::clicked, this, &TfrmPazientiDettaglio::Button2Click);
    connect(ui::ControlEvents::of(DBEdit11), &ui::ControlEvents::exit, this, &TfrmPazientiDettaglio::DBEdit11Exit);
    connect(spdTrova, &QAbstractButton::clicked, this, &TfrmPazientiDettaglio::spdTrovaClick);
    connect(SpeedButton3, &QAbstractButton::clicked, this, &TfrmPazientiDettaglio::SpeedButton3Click);
    connect(SpeedButton9, &QAbstractButton::clicked, this, &TfrmPazientiDettaglio::SpeedButton3Click);
    connect(SpeedButton4, &QAbstractButton::clicked, this, &TfrmPazientiDettaglio::SpeedButton4Click);
    // The lambda reads the global form pointer at the click, not here, so that form may be created
    // after this one. The municipality buttons below work the same way.
    connect(SpeedButton2, &QAbstractButton::clicked, this, [] { frmCategoriePazienti_Griglia->spdInserisciClick(); });
    for (ui::SpeedButton *newMunicipality : {SpeedButton5, SpeedButton8})
        connect(newMunicipality, &QAbstractButton::clicked, this, [] { frmGrigliaComuni->spdInserisciClick(); });
    // The key arrives by reference because the handler changes it.
    connect(ui::ControlEvents::of(DBComboBox1), &ui::ControlEvents::keyDown, this,
            [this](int &key, Qt::KeyboardModifiers) { DBComboBox1KeyDown(key); });
    // These are the edits whose texts computeFields passes to BuildPatientDisplayNames. An edit
    // that becomes a further input of the names has to be added here too, or changing it would not
    // rebuild them.
    for (ui::DBEdit *identity : {DBEdit8, DBEdit1, DBEdit9, DBEdit11})
        watchIdentityEdit(identity);
}

// Creates the controls, then declares what a lookup choice copies into the patient, then lays
// everything out. Qt's default focus chain follows creation, not grid position, so moving a
// creation line moves its Tab stop even if the row stays where it is.
void TfrmPazientiDettaglio::buildFields()
{
    // Created in tab order.
    DBCheckBox1 = bound(new ui::DBCheckBox(QStringLiteral("Annullato"), this), "DBCheckBox1", "Annullato");
    notTabStop(DBCheckBox1);
    // Named but not bound: no field feeds this box. FormActivate loads NumeroColore into it and
    // computeFields writes it back.
    ColorBox1 = Named(new ui::ColorBox(this), "ColorBox1");
    // Unlike the municipalities, the category is stored by its number: Categoria_ID holds the key
    // and the list shows Descrizione.
    DBLookupComboBox4 = bound(new ui::DBLookupComboBox(this), "DBLookupComboBox4", "Categoria_ID");
    DBLookupComboBox4->setListSource(&form_DB->SourceCategoriePazienti);
    DBLookupComboBox4->setKeyField(QStringLiteral("ID"));
    DBLookupComboBox4->setListField(QStringLiteral("Descrizione"));
    DBEdit8 = bound(new ui::DBEdit(this), "DBEdit8", "Cognome");
    DBEdit1 = bound(new ui::DBEdit(this), "DBEdit1", "Nome");
    DBEdit2 = bound(new ui::DBEdit(this), "DBEdit2", "Via");
    DBEdit12 = bound(new ui::DBEdit(this), "DBEdit12", "Numero");
    DBLookupComboBox1 = bound(new ui::DBLookupComboBox(this), "DBLookupComboBox1", "Comune");
    listMunicipalities(DBLookupComboBox1, QStringLiteral("Comune_id"));
    DBEdit3 = bound(new ui::DBEdit(this), "DBEdit3", "Cap");
    // The choice of a municipality fills the postcode and the province, so Tab skips both, but a
    // click can still reach them.
    notTabStop(DBEdit3);
    DBEdit5 = bound(new ui::DBEdit(this), "DBEdit5", "Provincia");
    notTabStop(DBEdit5);
    DBEdit6 = bound(new ui::DBEdit(this), "DBEdit6", "Telefono");
    DBEdit21 = bound(new ui::DBEdit(this), "DBEdit21", "Telefono2");
    DBEdit4 = bound(new ui::DBEdit(this), "DBEdit4", "Fax");
    DBEdit7 = bound(new ui::DBEdit(this), "DBEdit7", "Cellulare");
    DBEdit10 = bound(new ui::DBEdit(this), "DBEdit10", "EMail");
    DBEdit9 = bound(new ui::DBEdit(this), "DBEdit9", "DataNascita");
    DBLookupComboBox2 = bound(new ui::DBLookupComboBox(this), "DBLookupComboBox2", "ComuneNascita");
    listMunicipalities(DBLookupComboBox2, QStringLiteral("ComuneNascita_id"));
    DBComboBox1 = bound(new ui::DBComboBox(this), "DBComboBox1", "Sesso");
    DBComboBox1->addItems({QStringLiteral("M"), QStringLiteral("F")});
    DBEdit11 = bound(new ui::DBEdit(this), "DBEdit11", "CodFiscale");
    DBEdit19 = bound(new ui::DBEdit(this), "DBEdit19", "SaldoInizioAnno");
    DBEdit16 = bound(new ui::DBEdit(this), "DBEdit16", "Internet");
    DBEdit13 = bound(new ui::DBEdit(this), "DBEdit13", "Note");
    DBCheckBox2 = bound(new ui::DBCheckBox(QStringLiteral("Consenso Privacy"), this), "DBCheckBox2", "PrivacyFirmata");
    Button2 = Named(new QPushButton(QStringLiteral("Calcola"), this), "Button2");
    // Inside a dialog Qt makes push buttons auto-default, and Enter in an edit could then start
    // the calculation, which also posts the record.
    Button2->setAutoDefault(false);

    // Captions are read as Latin-1 and hints as UTF-8, so a caption outside Latin-1 would come out
    // garbled.
    const auto smallButton = [this](const char *name, const char *caption, const char *hint) {
        auto *button = Named(new ui::SpeedButton(QLatin1String(caption), this), name);
        button->setHint(QString::fromUtf8(hint));
        // A click leaves the focus in the control that had it.
        button->setFocusPolicy(Qt::NoFocus);
        return button;
    };
    SpeedButton2 = smallButton("SpeedButton2", "+", "Nuova categoria");
    SpeedButton4 = smallButton("SpeedButton4", "...", "Scheda della categoria");
    SpeedButton5 = smallButton("SpeedButton5", "+", "Nuovo comune");
    SpeedButton3 = smallButton("SpeedButton3", "...", "Scheda del comune");
    spdTrova = smallButton("spdTrova", "CAP", "Trova il CAP del comune");
    SpeedButton8 = smallButton("SpeedButton8", "+", "Nuovo comune");
    SpeedButton9 = smallButton("SpeedButton9", "...", "Scheda del comune");

    // In each pair the patient's field comes first and the list's column second: {"Comune_id",
    // "Id"} below puts the chosen municipality's Id into the patient's Comune_id.
    copyOnChoice(DBLookupComboBox4, {{QStringLiteral("ColoreCategoria"), QStringLiteral("ColoreCategoria")}});
    copyOnChoice(DBLookupComboBox1,
                 {{QStringLiteral("Cap"), QStringLiteral("Cap")},
                  {QStringLiteral("Provincia"), QStringLiteral("Provincia")},
                  {QStringLiteral("Comune_id"), QStringLiteral("Id")}});
    // The key copied here is the one birthMunicipalityCode later looks up, so the name and the key
    // have to change together.
    copyOnChoice(DBLookupComboBox2, {{QStringLiteral("ComuneNascita_id"), QStringLiteral("Id")}}, CopyNulls::Skip);

    // Rows of one or two labelled controls, in the order of the tab chain;
    // a lookup has its small buttons beside it.
    struct Labelled {
        const char *label;
        QWidget *control;
        // The empty default lets a row leave out the buttons.
        QList<QWidget *> beside = {};
    };
    auto *grid = new QGridLayout;
    int row = 0;
    const auto addRow = [&](std::initializer_list<Labelled> cells) {
        int column = 0;
        for (const Labelled &cell : cells) {
            grid->addWidget(new QLabel(QString::fromUtf8(cell.label), this), row, column);
            auto *line = new QHBoxLayout;
            // The stretch of 1 gives the spare width to the control; the buttons beside it keep
            // their own.
            line->addWidget(cell.control, 1);
            for (QWidget *button : cell.beside)
                line->addWidget(button);
            grid->addLayout(line, row, column + 1);
            // A cell takes a label column and a control column, and one more stays free as a gap:
            // the first cell uses columns 0 and 1, the second 3 and 4, with 2 between them. The
            // stretches and the minimum width set after the rows rely on these numbers.
            column += 3;
        }
        ++row;
    };
    addRow({{"", DBCheckBox1}, {"Colore visualizzazione", ColorBox1}});
    addRow({{"Categoria", DBLookupComboBox4, {SpeedButton2, SpeedButton4}}});
    addRow({{"Cognome", DBEdit8}, {"Nome", DBEdit1}});
    addRow({{"Indirizzo", DBEdit2}, {"N°", DBEdit12}});
    addRow({{"Comune", DBLookupComboBox1, {SpeedButton5, SpeedButton3, spdTrova}}, {"Cap", DBEdit3}});
    addRow({{"Provincia", DBEdit5}});
    addRow({{"Telefono", DBEdit6}, {"Tel. 2", DBEdit21}});
    addRow({{"Fax", DBEdit4}, {"Cellulare", DBEdit7}});
    addRow({{"Email", DBEdit10}, {"Data di nascita", DBEdit9}});
    addRow({{"Comune di nascita", DBLookupComboBox2, {SpeedButton8, SpeedButton9}}, {"Sesso", DBComboBox1}});
    addRow({{"Codice Fiscale", DBEdit11, {Button2}}, {"Saldo inizio anno", DBEdit19}});
    addRow({{"Internet", DBEdit16}, {"Note", DBEdit13}});
    addRow({{"", DBCheckBox2}});
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    grid->setColumnMinimumWidth(2, 16);
    // The grid was made without a parent; adding it here hands it to the main layout, which then
    // owns it.
    mainLayout()->addLayout(grid);
    mainLayout()->addStretch();
}

void TfrmPazientiDettaglio::FormCreate()
{
    UseItalianColourNames(ColorBox1);
}

// Brings the stored colour into the unbound box whenever the form is activated. With a closed or
// empty dataset the box keeps what it showed.
void TfrmPazientiDettaglio::FormActivate()
{
    const db::Dataset &set = dataset();
    if (!set.Active() || set.RecordCount() <= 0)
        return;
    const int colour = set.FieldByName(QStringLiteral("NumeroColore"))->AsInteger();
    // Zero or a negative number shows as white, and the next save then stores white's number,
    // since computeFields writes whatever the box has selected.
    ColorBox1->setSelected(colour > 0 ? colour : ui::clWhite);
}

// --- identity and keys --------------------------------------------------------

void TfrmPazientiDettaglio::watchIdentityEdit(ui::DBEdit *edit)
{
    // A key press raises the flag even if the text ends up the same, so the flag means "may have
    // changed". The right button counts as well, because the context menu can cut or paste without
    // a key press.
    ui::ControlEvents *events = ui::ControlEvents::of(edit);
    connect(events, &ui::ControlEvents::keyPress, this, &TfrmPazientiDettaglio::markIdentityChanged);
    connect(events, &ui::ControlEvents::mouseDown, this, [this](Qt::MouseButton button) {
        if (button == Qt::RightButton)
            markIdentityChanged();
    });
}

void TfrmPazientiDettaglio::markIdentityChanged()
{
    // Two separate marks: the first tells the base form there is something to save, the second
    // makes that save rebuild the names and update the calendar. The second stays up until
    // afterSave drops it.
    setModified(true);
    m_identityChanged = true;
}

// Backspace and Delete empty the sex field, which the two-item list offers no entry for; other
// keys pass through untouched.
void TfrmPazientiDettaglio::DBComboBox1KeyDown(int &key)
{
    if (key != Qt::Key_Backspace && key != Qt::Key_Delete)
        return;
    // Zeroed through the reference, so that code looking at the key afterwards no longer finds
    // Backspace or Delete.
    key = 0;
    setModified(true);
    RunShowingErrors(this, [this] {
        db::Dataset &set = dataset();
        set.Edit();
        // The field becomes null rather than empty text, and null is what Button2Click tests
        // before it computes a code.
        set.FieldByName(QStringLiteral("Sesso"))->Clear();
    });
}

// --- save ---------------------------------------------------------------------

bool TfrmPazientiDettaglio::validate()
{
    // A blank is a surname: only an empty edit fails.
    if (DBEdit8->text().isEmpty())
        return failValidation(DBEdit8, QStringLiteral("Attenzione manca il Cognome!"));
    // The surname is checked first, so with both edits empty the user hears of the surname alone.
    if (DBEdit1->text().isEmpty())
        return failValidation(DBEdit1, QStringLiteral("Attenzione manca il Nome!"));
    // A new patient whose code was typed or computed without the warning
    // hears of a duplicate before the record is saved (a warning only).
    if (spdAnnulla->isVisible() && recordAndCode() != m_warned)
        warnOfDuplicateCode();
    // Past the two name checks nothing refuses the save; the duplicate warning has no say in the
    // result.
    return true;
}

// Has to run before afterSave, which drops the flag read here. The colour is written at every
// call, the names only when the flag is up.
void TfrmPazientiDettaglio::computeFields(db::Dataset &set)
{
    set.FieldByName(QStringLiteral("NumeroColore"))->SetAsInteger(ColorBox1->Selected());
    if (!m_identityChanged)
        return;
    // The names are built from the texts in the edits, so the birth date goes in as it is
    // displayed.
    const PatientDisplayNames names =
        BuildPatientDisplayNames(DBEdit8->text(), DBEdit1->text(), DBEdit11->text(), DBEdit9->text());
    set.FieldByName(QStringLiteral("NominativoDocumenti"))->SetAsString(names.NominativoDocumenti);
    set.FieldByName(QStringLiteral("NominativoVisualizzato"))->SetAsString(names.NominativoVisualizzato);
}

// The list is sorted by the display name, which may just have changed.
SaveResult TfrmPazientiDettaglio::storeRecord(db::Dataset &set)
{
    return PostAndLocate(set, QStringLiteral("Id"));
}

// The calendar update reads NominativoDocumenti from the stored patient row, so it can only follow
// the post; run earlier, it would copy the old name.
void TfrmPazientiDettaglio::afterSave()
{
    if (!m_identityChanged)
        return;
    m_identityChanged = false;
    renameInCalendar();
}

// The calendar keeps a copy of the patient's document name.
void TfrmPazientiDettaglio::renameInCalendar()
{
    // Copies the name inside the database by a join on the patient's key, so one statement covers
    // all the patient's entries, and a patient without entries changes nothing.
    db::Command command(&form_DB->Connessione);
    command.CommandText =
        QStringLiteral("UPDATE Calendario INNER JOIN Pazienti ON calendario.Paziente_ID = Pazienti.Id SET "
                       "calendario.Paziente = [Pazienti].[NominativoDocumenti] where Pazienti.Id=")
        + QString::number(dataset().FieldByName(QStringLiteral("ID"))->AsLargeInt());
    command.Execute();
    // The update went through the connection, past the open calendar table, so the table is read
    // again to show the new name and put back on its row by key.
    RequeryAndLocate(form_DB->TableCalendario, QStringLiteral("Id"));
}

// --- privacy sheet ------------------------------------------------------------

void TfrmPazientiDettaglio::spdPrivacyClick()
{
    if (dataset().RecordCount() < 1)
        return;
    // Pending edits are saved before printing; if the save is refused or fails, nothing is
    // printed.
    if (!Save())
        return;
    // The print call takes no arguments, so the kind of sheet travels in this global and has to be
    // set first.
    TipoStampa = StampaPrivacyPazienti;
    // A PrintStartError that comes out of RunShowingErrors is shown here under this form's own
    // error caption.
    try {
        RunShowingErrors(this, [] { form_DB->Button2Click(); });
    } catch (const PrintStartError &error) {
        ui::MessageService::messageBox(this, QString::fromUtf8(error.what()), ErrorCaption, ui::MessageButtons::Ok,
                                       ui::MessageIcon::Error);
    }
}

// --- fiscal code --------------------------------------------------------------

// The cadastral code of the birth municipality, or false with the reason
// shown: a municipality that is no longer in Comuni must not lend the code
// of whatever row the list stands on.
bool TfrmPazientiDettaglio::birthMunicipalityCode(QString &code)
{
    // Locate moves the current row of the shared Table8, and the code is then read from that row.
    // On a failed lookup the output is not touched, so callers have to look at the result before
    // using it.
    db::Dataset &municipalities = form_DB->Table8;
    const int id = dataset().FieldByName(QStringLiteral("ComuneNascita_id"))->AsInteger();
    if (!municipalities.Locate(QStringLiteral("Id"), id)) {
        ui::MessageService::messageBox(
            this, QStringLiteral("Attenzione il comune di nascita non è presente in archivio: selezionalo di nuovo."),
            ErrorCaption, ui::MessageButtons::Ok, ui::MessageIcon::Error);
        return false;
    }
    // Trimmed first, so a column holding just blanks counts as having no code.
    code = municipalities.FieldByName(QStringLiteral("CODICE_F"))->AsString().trimmed();
    if (code.isEmpty()) {
        ui::MessageService::messageBox(this,
                                       QStringLiteral("Attenzione questa funzione non può calcolare il codice fiscale "
                                                      "per il comune di nascita selezionato"),
                                       ErrorCaption, ui::MessageButtons::Ok, ui::MessageIcon::Error);
        return false;
    }
    return true;
}

// Works in a fixed order: bring the edits into the record, check the required fields, find the
// municipality's code, post the record, compute, then put the code into the record without posting
// it. Each failure ends the run with a message, and a failure after the post leaves the record
// stored.
void TfrmPazientiDettaglio::Button2Click()
{
    db::Dataset &set = dataset();
    // The checks and the calculation read fields, so text still sitting in the controls has to
    // reach the record first.
    if (!RunShowingErrors(this, [&set] { set.UpdateRecord(); }))
        return;
    // One message serves for whichever field is null. ComuneNascita is checked here by name; its
    // key is checked by birthMunicipalityCode.
    for (const char *required : {"Cognome", "Nome", "ComuneNascita", "DataNascita", "Sesso"}) {
        if (set.FieldByName(QLatin1String(required))->IsNull()) {
            ui::MessageService::messageBox(this,
                                           QStringLiteral("Attenzione controlla che non manchi:il cognome, o il nome, o "
                                                          "la data di nascita, o il luogo di nascita o il sesso"),
                                           ErrorCaption, ui::MessageButtons::Ok, ui::MessageIcon::Error);
            return;
        }
    }
    QString municipalityCode;
    bool known = false;
    // Two ways to fail: an error, which RunShowingErrors reports, or known left false, for which
    // birthMunicipalityCode has already shown the reason. Neither needs another message here.
    if (!RunShowingErrors(this, [&] { known = birthMunicipalityCode(municipalityCode); }) || !known)
        return;
    // The record as typed is stored before the code is computed.
    SaveResult stored;
    if (!RunShowingErrors(this, [&] { stored = PostAndReposition(set); }))
        return;
    // The post can also fail without an exception; its message has not been shown yet, so it is
    // shown here.
    if (!stored) {
        ui::MessageService::messageBox(this, stored.message, ErrorCaption, ui::MessageButtons::Ok,
                                       ui::MessageIcon::Error);
        return;
    }
    // The post has stored the card, but the code still to be filled in needs a save of its own.
    setModified(true);
    const QString code = ComputeFiscalCode(FieldText(set, "Cognome"), FieldText(set, "Nome"),
                                           set.FieldByName(QStringLiteral("DataNascita"))->AsDateTime().date(),
                                           FieldText(set, "Sesso"), municipalityCode);
    if (code.isEmpty()) {
        ui::MessageService::messageBox(this,
                                       QStringLiteral("Attenzione questa funzione non può calcolare il codice fiscale "
                                                      "per il comune di nascita selezionato"),
                                       ErrorCaption, ui::MessageButtons::Ok, ui::MessageIcon::Error);
        return;
    }
    // The code goes into the record in edit state and reaches the database with the next save.
    const bool filled = RunShowingErrors(this, [&] {
        set.Edit();
        set.FieldByName(QStringLiteral("CodFiscale"))->SetAsString(code);
    });
    // The fiscal code is an input of the display names, so filling it in from here has to raise
    // the same flag as typing it.
    markIdentityChanged();
    // The duplicate check reads the code from the field, so it makes sense only if the field was
    // filled.
    if (filled)
        warnOfDuplicateCode();
}

// The record and its code, so that the warning already given for them is
// not repeated at the save.
QString TfrmPazientiDettaglio::recordAndCode() const
{
    // Patient 57 with code ABC gives "57|ABC". The separator keeps key and code apart: without it,
    // key 5 with code 7ABC would give the same text.
    const db::Dataset &set = dataset();
    return FieldText(set, "ID") + QLatin1Char('|') + FieldText(set, "CodFiscale");
}

// m_warned is not consulted here, so leaving the edit again repeats the query and, if there are
// duplicates, the message.
void TfrmPazientiDettaglio::DBEdit11Exit()
{
    if (!DBEdit11->text().isEmpty())
        warnOfDuplicateCode();
}

// A code already given to other patients is only a warning: it stays and
// can be saved.
void TfrmPazientiDettaglio::warnOfDuplicateCode()
{
    const db::Dataset &set = dataset();
    if (!set.Active() || set.FieldByName(QStringLiteral("CodFiscale"))->IsNull())
        return;
    const QString code = FieldText(set, "CodFiscale");
    // Noted before the query, so validate does not ask again for the same record and code even
    // when no duplicate was found or the query failed. A changed code gives a different text and
    // is checked anew.
    m_warned = recordAndCode();
    int others = 0;
    const bool counted = RunShowingErrors(this, [&] {
        db::Command query(&form_DB->Connessione);
        // The patient's own key is excluded, so the count is of other records: if three rows hold
        // the code and this patient is one of them, the message says 2.
        query.CommandText = QStringLiteral("SELECT CodFiscale FROM Pazienti where CodFiscale = '") + QuoteSqlText(code)
                            + QStringLiteral("' and Id <> ")
                            + QString::number(set.FieldByName(QStringLiteral("ID"))->AsLargeInt());
        others = query.Execute()->RecordCount();
    });
    // A failed query has already been reported, and its zero must not be taken for an answer.
    if (!counted || others == 0)
        return;
    ui::MessageService::messageBox(
        this,
        QStringLiteral("Attenzione il Codice fiscale %1 è già presente in altri %2 Record.").arg(code, QString::number(others)),
        QStringLiteral("Attenzione si è caricato un paziente già presente in archivio"), ui::MessageButtons::Ok,
        ui::MessageIcon::None);
}

// --- municipality and category ------------------------------------------------

// A municipality with one street postcode takes it at once; with several
// (or none) the street finder is where the user picks one.
void TfrmPazientiDettaglio::spdTrovaClick()
{
    const QString municipality = DBLookupComboBox1->Text();
    if (municipality.isEmpty()) {
        ui::MessageService::messageBox(this, QStringLiteral("Prima devi selezionare la Città !"),
                                       QStringLiteral("Messaggio di avviso"), ui::MessageButtons::Ok,
                                       ui::MessageIcon::None);
        DBLookupComboBox1->setFocus(Qt::OtherFocusReason);
        return;
    }
    bool single = false;
    // The call runs before single is read, so single already holds the answer. An error and a
    // postcode already filled in both end the search here.
    if (!RunShowingErrors(this, [&] { single = takeTheOnlyPostcode(municipality); }) || single)
        return;
    // The finder's choice is read back from TableIndirizzi, so the table has to hold this
    // municipality's streets before the finder opens.
    if (!RunShowingErrors(this, [&] { listStreets(municipality); }))
        return;
    // The finder is one shared form; its edits are emptied so that the texts of an earlier search
    // do not come back.
    frmTrovaCap->Edit1->setText(QString());
    frmTrovaCap->Edit2->setText(QString());
    frmTrovaCap->ShowModal();
    // ShowModal returns when the finder closes, and this global then tells whether the user gave
    // up; in that case the patient is left as it was.
    if (TrovaCapAnnullato)
        return;
    setModified(true);
    RunShowingErrors(this, [this] {
        // The chosen street is the row the shared table now stands on.
        const QVariant chosen = form_DB->TableIndirizzi.FieldByName(QStringLiteral("Cap"))->Value();
        db::Dataset &set = dataset();
        set.Edit();
        set.FieldByName(QStringLiteral("Cap"))->SetValue(chosen);
    });
}

// Returns true when it has filled the postcode, false when the finder is needed. It catches
// nothing itself: errors go up to the caller's RunShowingErrors.
bool TfrmPazientiDettaglio::takeTheOnlyPostcode(const QString &municipality)
{
    db::Command query(&form_DB->Connessione);
    query.CommandText = QStringLiteral("SELECT Indirizzi.CAP,Indirizzi.Frazione FROM Indirizzi INNER JOIN Comuni ON "
                                       "Indirizzi.Comune_ID = Comuni.ID where Comuni.Comune = '")
                        + QuoteSqlText(municipality) + QLatin1Char('\'');
    const std::unique_ptr<db::Dataset> postcodes = query.Execute();
    // Address rows are counted, not different postcodes: two rows with the same postcode still
    // lead to the finder.
    if (postcodes->RecordCount() != 1)
        return false;
    setModified(true);
    db::Dataset &set = dataset();
    set.Edit();
    set.FieldByName(QStringLiteral("Cap"))->SetValue(postcodes->FieldByName(QStringLiteral("Cap"))->Value());
    return true;
}

void TfrmPazientiDettaglio::listStreets(const QString &municipality)
{
    db::Dataset &streets = form_DB->TableIndirizzi;
    // The table is closed while its query changes, and a filter left from earlier is removed,
    // since it would hide streets of the new list.
    streets.Close();
    streets.setFilter(QString());
    // Cap has to stay among the columns: spdTrovaClick reads it from the chosen row.
    streets.SQL().setText(QStringLiteral("SELECT id_cap, Frazione, NumeroCivico, Indirizzi.Cap, Comune_ID, Indirizzo, "
                                         "Comuni.Comune FROM Indirizzi INNER JOIN Comuni ON Indirizzi.Comune_ID = "
                                         "Comuni.ID where Comune = '")
                          + QuoteSqlText(municipality) + QStringLiteral("' order by Frazione, Indirizzo"));
    streets.Open();
}

void TfrmPazientiDettaglio::SpeedButton3Click()
{
    const QString municipality = FieldText(dataset(), "Comune");
    if (municipality.isEmpty())
        return;
    // Locating puts the list on the patient's municipality before its card opens; if it is no
    // longer there, the user is told and no card opens.
    if (LocateOrTell(this, DBLookupComboBox1,
                     QStringLiteral("Attenzione il comune %1 non è più presente in archivio.").arg(municipality)))
        frmComuniDett->ShowModal();
}

void TfrmPazientiDettaglio::SpeedButton4Click()
{
    // A key below 1 means the patient has no category, so there is no card to open.
    const int category = dataset().FieldByName(QStringLiteral("Categoria_ID"))->AsInteger();
    if (category < 1)
        return;
    db::Dataset &categories = form_DB->TableCategoriePazienti;
    if (!LocateOrTell(this, categories, QStringLiteral("Id"), category,
                      QStringLiteral("Attenzione la categoria del paziente non è più presente in archivio.")))
        return;
    // The colour comes from the row just located and has to be set before ShowModal, which does
    // not return until the card is closed.
    frmCategoriePazienti->selectStoredColour(categories.FieldByName(QStringLiteral("ColoreCategoria"))->AsInteger());
    frmCategoriePazienti->ShowModal();
}
