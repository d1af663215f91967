/*
 * Fills the calendar tables on top of the patient register, builds the calendar forms over them
 * and shows the list. The rows are written by SQL first, then the datasets are requeried, and only
 * then are the forms created and the list reset. The forms are reached through global pointers, so
 * only one such fixture can be in use at a time.
 */
#include "CalendarFixture.h"

#include "lab/ArchivioTipologie.h"
#include "lab/Calendario.h"
#include "lab/GrigliaCalendario.h"
#include "lab/GrigliaTipologieCalendario.h"
#include "lab/TipologiaCalendario.h"
#include "platform/db/Dataset.h"

#include <QtTest>

CalendarFixture::CalendarFixture() : m_patients(std::make_unique<PatientsFixture>())
{
    exec(QStringLiteral(
        "delete from Calendario;"
        "insert into TipologiaCalendario (ID, Descrizione) values (1, 'Controllo'), (2, 'Visita d''urgenza'),"
        " (3, 'Promemoria'), (4, 'Cardiologia');"
        "insert into Calendario (Id, Data, TipologiaCalendario, Note, DataAvviso, Conclusa, Paziente_ID, Paziente,"
        " Storico) values"
        " (1, '2024-03-05 00:00:00', 'Controllo', 'digiuno', null, 0, 1, 'Rossi Anna', 0),"
        " (2, '2024-03-20 10:30:00', 'Visita d''urgenza', 'portare referti', '2024-03-18 00:00:00', 0, 2,"
        "  'Bianchi Luca', 0),"
        " (3, '2024-07-05 00:00:00', 'Controllo', null, null, 0, 3, 'D''Amico Marta', 0),"
        " (4, '2024-12-31 23:00:00', 'Promemoria', 'ordinare reagenti', null, 0, null, null, 0),"
        " (5, '2025-01-01 00:00:00', null, null, null, 0, 1, 'Rossi Anna', 0),"
        " (6, '2023-06-10 00:00:00', 'Cardiologia', 'anno scorso', null, 1, 4, 'Romano Mario', 1);"));
    // The rows above went in by direct SQL, so the datasets have to read them again.
    entries().Requery();
    types().Requery();
    QWidget *owner = nullptr;
    frmGrigliaTipologieCalendario = new TfrmGrigliaTipologieCalendario(owner);
    frmTipologiaCalendario = new TfrmTipologiaCalendario(owner);
    frmArchivioTipologie = new TfrmArchivioTipologie(owner);
    frmGrigliaCalendario = new TfrmGrigliaCalendario(owner);
    frmCalendario = new TfrmCalendario(owner);
    // As the main window leaves the patients for the other forms.
    form_DB->TablePazienti.setFilter(QStringLiteral("Annullato = 0"));
    frmGrigliaCalendario->BitBtn3Click();
    // Back to the normal window state, so that the fixed size below takes effect.
    frmGrigliaCalendario->setWindowState(Qt::WindowNoState);
    frmGrigliaCalendario->resize(1100, 700);
    frmGrigliaCalendario->show();
}

// Deletes the forms in the reverse of their creation and clears the global pointers, so none is
// left dangling. The patient fixture goes last, after the forms built over it.
CalendarFixture::~CalendarFixture()
{
    delete frmCalendario;
    delete frmGrigliaCalendario;
    delete frmArchivioTipologie;
    delete frmTipologiaCalendario;
    delete frmGrigliaTipologieCalendario;
    frmCalendario = nullptr;
    frmGrigliaCalendario = nullptr;
    frmArchivioTipologie = nullptr;
    frmTipologiaCalendario = nullptr;
    frmGrigliaTipologieCalendario = nullptr;
    m_patients.reset();
}

// Walks the shared dataset itself, so its filter and order apply, and leaves it at the end. Call
// locateEntry() afterwards if a current entry is needed.
QList<int> CalendarFixture::listedEntries() const
{
    QList<int> ids;
    db::Dataset &set = entries();
    for (set.First(); !set.Eof(); set.Next())
        ids.append(set.FieldByName(QStringLiteral("Id"))->AsInteger());
    return ids;
}

void CalendarFixture::locateEntry(int id) const
{
    if (!entries().Locate(QStringLiteral("Id"), id))
        QFAIL("fixture entry missing");
}
