/*
 * Fills the lab database with a register entry, plans, exams and groups, connects the data module
 * over them and drives the work-plan forms as a user would. The helpers click and type in the real
 * widgets, reached through the global form pointers, and the results are read back either from the
 * data module's datasets or by SQL on the database. The list has to be current on a plan before
 * showEditor, and the editor has to be on that plan before the helpers that add patients or
 * groups.
 */
#include "WorkPlanFixture.h"

#include "lab/GrigliaPianoLavoro.h"
#include "lab/ModificaEtichette.h"
#include "lab/Modifica_PianoLavoro_Esami.h"
#include "lab/Modifica_PianoLavoro_Pazienti.h"
#include "lab/Piano_Lavoro_Dettaglio.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/MonthCalendar.h"
#include "platform/ui/SpeedButton.h"

#include <QLineEdit>
#include <QtTest>

WorkPlanFixture::WorkPlanFixture()
{
    // The keys keep clear of the catalogue LabFixture has already stored: exams 1 to 3 beside 7,
    // 9, 12, 15 and 27, groups 11 to 13 beside 1 and 2.
    m_lab.exec(QStringLiteral(
        "insert into Pazienti (Id, Cognome, Nome, NominativoDocumenti, NominativoVisualizzato, CodFiscale, Sesso,"
        " Annullato, PrivacyFirmata) values (7, 'Rossi', 'Anna', 'Rossi Anna', 'Rossi Anna - RSSNNA80A41H501X',"
        " 'RSSNNA80A41H501X', 'F', 0, 0);"
        "insert into PianoLavoro (Id, Data, Note, Storico) values (1, '2030-01-10 00:00:00', 'Vecchio', 0),"
        " (2, '2020-05-05 00:00:00', 'Archiviato', 1);"
        "insert into PianoLavoro_Pazienti (Id, PianoLavoro_Id, Numero, Ora, Cognome, Nome, CodFiscale) values"
        " (1, 1, 1, '8.0', 'Bianchi', 'Luca', 'BNCLCU75B12F205Y');"
        "insert into Esami (Id, Codice, Descrizione, DescrizioneRicerca) values (1, 'E01', 'Emocromo', 'EMOCROMO'),"
        " (2, 'E02', 'Glicemia', 'GLICEMIA'), (3, 'E03', 'Colesterolo', 'COLESTEROLO');"
        "insert into GruppoEsami (Id, Codice, Descrizione) values (11, 'P1', 'Prelievo base'),"
        " (12, 'VUOTO', 'Gruppo vuoto'), (13, 'D''1', 'Apostrofo');"
        "insert into GruppoEsami_Righe (Gruppo_Esame_ID, Esame_Id, Ordine) values (11, 2, 2), (11, 3, 3), (11, 1, 1),"
        " (13, 3, 1);"));
    // Connects only after the inserts, so that the datasets open on a database that already holds
    // these rows.
    form_DB->cmdConnessioneClick();
    // As the main window's work-plan button shows it.
    frmGrigliaPianoLavoro->BitBtn3Click();
    // A maximised window would not keep the fixed size set next, so the state is cleared first.
    frmGrigliaPianoLavoro->setWindowState(Qt::WindowNoState);
    frmGrigliaPianoLavoro->resize(900, 600);
    frmGrigliaPianoLavoro->show();
}

TfrmGrigliaPianoLavoro &WorkPlanFixture::list() const { return *frmGrigliaPianoLavoro; }
TfrmPiano_Lavoro_Dettaglio &WorkPlanFixture::editor() const { return *frmPiano_Lavoro_Dettaglio; }
TfrmModifica_PianoLavoro_Pazienti &WorkPlanFixture::patientDialog() const { return *frmModifica_PianoLavoro_Pazienti; }
TfrmModifica_PianoLavoro_Esami &WorkPlanFixture::examDialog() const { return *frmModifica_PianoLavoro_Esami; }
TfrmModificaEtichette &WorkPlanFixture::labelRows() const { return *frmModificaEtichette; }

qint64 WorkPlanFixture::newPlan(const QDate &day)
{
    list().MonthCalendar1->setDate(day);
    const bool shown = PatientsFixture::whileShown(&editor(), [this] { list().spdInserisci->click(); }, [] {});
    if (!shown)
        qWarning("the editor did not open on the new plan");
    // The key is that of the plans' current row, which the insert leaves on the new plan. If the
    // editor did not open there is only a warning, and the key still comes from whatever row is
    // current.
    return plans().FieldByName(QStringLiteral("Id"))->AsLargeInt();
}

void WorkPlanFixture::showEditor()
{
    list().RequeryClick();
    editor().show();
    // On failure QVERIFY returns from this helper only; the calling test is marked as failed but
    // runs on.
    QVERIFY(QTest::qWaitForWindowExposed(&editor()));
}

void WorkPlanFixture::addPatientByHand(const QString &cognome, const QString &nome, const QString &codFiscale)
{
    const bool shown = PatientsFixture::whileShown(
        &patientDialog(), [this] { editor().spdInserisciDett->click(); },
        [&] {
            PatientsFixture::typeInto(patientDialog().DBEdit1, cognome);
            PatientsFixture::typeInto(patientDialog().DBEdit11, nome);
            PatientsFixture::typeInto(patientDialog().DBEdit3, codFiscale);
            patientDialog().spdIndietro->click();
        });
    QVERIFY(shown);
}

void WorkPlanFixture::pressEnter(QWidget *control)
{
    // QTest sends the key straight to the widget without focusing it, so the focus is set by hand.
    control->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(control, Qt::Key_Return);
}

void WorkPlanFixture::addPatientByCode(const QString &code)
{
    editor().Edit2->setText(code);
    pressEnter(editor().Edit2);
}

void WorkPlanFixture::addGroupByCode(const QString &code)
{
    editor().Edit1->setText(code);
    pressEnter(editor().Edit1);
}

void WorkPlanFixture::goToPatient(int numero) const
{
    if (!patients().Locate(QStringLiteral("Numero"), numero))
        QFAIL("no such patient number");
}

QStringList WorkPlanFixture::column(const QString &sql) const
{
    // The query must name its column v. Character 1 separates the values because ordinary text
    // does not contain it, so commas and bars inside a value survive: E01 and E02 come back as two
    // entries. SQLite's group_concat skips nulls, and no rows at all give an empty list.
    const QString joined = m_lab.scalar(QStringLiteral("select group_concat(v, char(1)) from (%1)").arg(sql));
    return joined.isEmpty() ? QStringList() : joined.split(QChar(1));
}
