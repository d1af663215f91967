/*
 * Prepares the patient list for tests and offers helpers that act on forms as a user would. The
 * constructor optionally adds the small register, connects the data module, builds the forms and
 * shows the list; the destructor deletes the forms again. Tests move the shared patients table
 * with locatePatient and then read the row it stands on with current. The static helpers need no
 * register and also serve the notice tests.
 */
#include "PatientsFixture.h"

#include "ModalForm.h"
#include "patients/GrigliaPazienti.h"
#include "PatientForms.h"
#include "patients/PazientiDettaglio.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBLookupComboBox.h"

#include <QTimer>
#include <QtTest>

namespace {

// Keys do not follow the list's order: Bianchi has Id 2 but is shown first. Calendar entry 3
// deliberately carries a name that differs from patient 2's in the register.
void addRegister(const ProgramFixture &fixture)
{
    fixture.exec(QStringLiteral(
        "insert into PazientiCategoria (ID, Descrizione, ColoreCategoria) values (1, 'Adulti', 65280), (2, 'Bambini', 0);"
        "insert into Comuni (ID, Comune, Cap, Provincia, CODICE_F) values (1, 'Roma', '00100', 'RM', 'H501'),"
        " (2, 'Milano', '20100', 'MI', 'f205'), (3, 'Sant''Angelo', '00200', 'SA', 'I285'),"
        " (4, 'Senzacodice', '11111', 'ZZ', null);"
        "insert into Indirizzi (id_cap, Frazione, Cap, Comune_ID, Indirizzo) values (1, '', '00201', 3, 'Via Roma');"
        "insert into Pazienti (Id, Cognome, Nome, NominativoDocumenti, NominativoVisualizzato, Comune, Comune_id,"
        " Provincia, Cellulare, EMail, Note, NumeroColore, Categoria_ID, ColoreCategoria, CodFiscale, Sesso,"
        " Annullato, PrivacyFirmata) values"
        " (1, 'Rossi', 'Anna', 'Rossi Anna', 'Rossi Anna - 01/02/1980', 'Roma', 1, 'RM', '333 1', 'anna@example.it',"
        "  'allergica', 255, 1, 65280, null, 'F', 0, 0),"
        " (2, 'Bianchi', 'Luca', 'Bianchi Luca', 'Bianchi Luca', 'Sant''Angelo', 3, 'SA', '347 2', '', null,"
        "  16777215, 1, 65280, null, 'M', 0, 0),"
        " (3, 'D''Amico', 'Marta', 'D''Amico Marta', 'D''Amico Marta', 'Roma', 1, 'RM', '333 3', 'marta@example.it',"
        "  null, 0, null, 16711680, null, 'F', 0, 0),"
        " (4, 'Romano', 'Mario', 'Romano Mario', 'Romano Mario - RMNMRA70C10F205X', 'Milano', 2, 'MI', '02 4', null,"
        "  null, null, 2, 0, 'RMNMRA70C10F205X', 'M', 0, 0),"
        " (5, 'Verdi', 'Ugo', 'Verdi Ugo', 'Verdi Ugo - RMNMRA70C10F205X', 'Roma', 1, 'RM', null, null, null,"
        "  16777215, null, null, 'RMNMRA70C10F205X', 'M', 1, 0);"
        "insert into Calendario (Id, Data, Paziente_ID, Paziente, Storico) values"
        " (1, '2030-03-15 09:00:00', 1, 'Rossi Anna', 0), (2, '2030-03-16 09:00:00', 1, 'Rossi Anna', 0),"
        " (3, '2030-03-17 09:00:00', 2, 'nome di prima', 0);"));
}

} // namespace

PatientsFixture::PatientsFixture(Contents contents)
    : ProgramFixture(contents == Contents::ReferenceData ? ReferenceData::Included : ReferenceData::Omitted)
{
    // With ReferenceData the base class has already been told to include the shipped tables, so no
    // rows are added here.
    if (contents == Contents::Register)
        addRegister(*this);
    connectDataModule();
    CreatePatientForms(nullptr);
    // As the main window's "Pazienti" leaves it: every patient shows.
    dataModule().TablePazienti.setFilter(QStringLiteral("Annullato = 0"));
    dataModule().TablePazienti.setFilter(QString());
    frmGrigliaPazienti->resize(1100, 600);
    frmGrigliaPazienti->show();
}

PatientsFixture::~PatientsFixture()
{
    DeletePatientForms();
}

// QFAIL records the failure but returns only from this method; the calling test goes on, with the
// table not on the wanted patient.
void PatientsFixture::locatePatient(int id) const
{
    if (!patients().Locate(QStringLiteral("Id"), id))
        QFAIL("fixture patient missing");
}

QString PatientsFixture::current(const char *field) const
{
    return patients().FieldByName(QLatin1String(field))->AsString();
}

bool PatientsFixture::whileShown(ui::Form *form, const std::function<void()> &open,
                                 const std::function<void()> &inside)
{
    return WhileShown(form, open, inside);
}

// Sends a key press and release for each character, so the control's own key handling sees the
// text, as setting it directly would not.
void PatientsFixture::typeInto(QWidget *control, const QString &text)
{
    control->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(control, text);
}

// A text missing from the list fails the test and leaves the box untouched.
void PatientsFixture::chooseInLookup(ui::DBLookupComboBox *box, const QString &text)
{
    const int row = box->findText(text);
    QVERIFY2(row >= 0, qPrintable(text));
    box->setCurrentIndex(row);
    // Qt combo boxes emit activated for a user's choice, not for an index set in code, so it is
    // emitted by hand to run what hangs on it.
    Q_EMIT box->activated(row);
}
