#pragma once

#include "LabFixture.h"
#include "patients/support/PatientsFixture.h"

#include "core/DB.h"
#include "platform/ui/MessageService.h"

#include <QDate>
#include <QStringList>
#include <functional>
#include <memory>

class TfrmGrigliaPianoLavoro;
class TfrmModificaEtichette;
class TfrmModifica_PianoLavoro_Esami;
class TfrmModifica_PianoLavoro_Pazienti;
class TfrmPiano_Lavoro_Dettaglio;

// The exam forms' fixture (LabFixture) with, besides, a small register,
// work plans, exams and groups of their own, and the work-plan list shown
// as the main window shows it.
//
// Register: 7 Rossi Anna RSSNNA80A41H501X.
// Plans: 1 on 10/01/2030 "Vecchio" with patient 1 Bianchi Luca
//        BNCLCU75B12F205Y (no register key); 2 on 05/05/2020 "Archiviato",
//        in history.
// Exams: 1 E01 Emocromo, 2 E02 Glicemia, 3 E03 Colesterolo.
// Groups: 11 "P1" Prelievo base: E01, E02, E03 in that order (rows stored
//         out of order); 12 "VUOTO" without rows; 13 "D'1" Apostrofo: E03.
class WorkPlanFixture {
public:
    WorkPlanFixture();

    static QString registerCode() { return QStringLiteral("RSSNNA80A41H501X"); }
    static QString earlierPlanCode() { return QStringLiteral("BNCLCU75B12F205Y"); }

    QString databasePath() const { return m_lab.databasePath(); }
    const TestDatabase &database() const { return m_lab.database(); }
    void exec(const QString &sql) const { m_lab.exec(sql); }
    QString scalar(const QString &sql) const { return m_lab.scalar(sql); }
    QStringList shownMessages() const { return m_lab.shownMessages(); } // "title: text"
    ui::MessageService::Script &script() { return m_lab.script(); }
    const ProgramFolderFixture &program() const { return m_lab.program(); }

    TfrmGrigliaPianoLavoro &list() const;
    TfrmPiano_Lavoro_Dettaglio &editor() const;
    TfrmModifica_PianoLavoro_Pazienti &patientDialog() const;
    TfrmModifica_PianoLavoro_Esami &examDialog() const;
    TfrmModificaEtichette &labelRows() const;

    db::Dataset &plans() const { return form_DB->TablePianoLavoro_Testata; }
    db::Dataset &patients() const { return form_DB->TablePianoLavoro_Pazienti; }
    db::Dataset &exams() const { return form_DB->TablePianoLavoro_Esami; }

    // A new plan for the day through the list's "Aggiungi" (the editor
    // opens and is left at once); its key.
    qint64 newPlan(const QDate &day);
    // The editor on the list's current plan, loaded as "Avanti" loads it
    // and shown without a modal loop, so that a test clicks on.
    void showEditor();
    // "Aggiungi" in the editor, the patient dialog filled and left with
    // "Indietro".
    void addPatientByHand(const QString &cognome, const QString &nome, const QString &codFiscale);
    // Enter on the code typed in the editor's fiscal-code box.
    void addPatientByCode(const QString &code);
    // Enter on the code typed in the editor's group-code box.
    void addGroupByCode(const QString &code);
    // The patient row of the current plan with that number made current.
    void goToPatient(int numero) const;
    // The values of one expression over the rows of a query of the test
    // (SQLite, straight on the file): "select EXPR as v from ...".
    QStringList column(const QString &sql) const;

    static void pressEnter(QWidget *control);

private:
    LabFixture m_lab;
};
