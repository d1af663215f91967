/*
 * Types a value that cannot be stored into one box of a form, presses that form's save button and
 * checks that the form refuses it. Each data row names a form, a box, a text and the expected
 * message; the form name picks a function that builds a fixture, opens the form and hands over to
 * run(). That function takes a snapshot of the table before and after typeAndSave() works in the
 * open form. The resulting Outcome is compared once the fixture is gone, so it holds plain copies
 * and no pointers to widgets.
 */
#include "support/CalendarFixture.h"
#include "support/LabFixture.h"
#include "support/WorkPlanFixture.h"

#include "core/Ditta.h"
#include "core/Opzioni.h"
#include "core/support/CompanyFixture.h"
#include "lab/Calendario.h"
#include "lab/GrigliaCalendario.h"
#include "lab/GrigliaGruppiEsami.h"
#include "lab/GruppiEsami_Dettaglio.h"
#include "lab/Modifica_PianoLavoro_Pazienti.h"
#include "lab/Piano_Lavoro_Dettaglio.h"
#include "lab/articoliDettaglio.h"
#include "patients/GrigliaPazienti.h"
#include "patients/PazientiDettaglio.h"
#include "platform/db/Dataset.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/ItalianLocale.h"
#include "platform/ui/SpeedButton.h"

#include <QtTest>

namespace {

// What the user sees once the value was typed into the box (as a paste
// puts it there) and the form's save button pressed.
struct Seen {
    // Stays false when a helper gives up early and returns {}, so a missing box or a form that
    // never showed fails the first check of the test.
    bool formOpen = false;
    QString boxText;
    bool boxFocused = false;
    QStringList messages; // "title: text"
};
using Messages = std::function<QStringList()>;

// Gathers its result right after the click, while the form can still be open; a modal form is
// closed by whileShown() soon afterwards, and its visibility would then say nothing about the
// save.
Seen typeAndSave(QWidget *form, const QString &box, const QString &typed, QAbstractButton *save,
                 const Messages &shown)
{
    auto *edit = form->findChild<ui::DBEdit *>(box);
    if (!edit)
        return {};
    edit->setFocus(Qt::OtherFocusReason);
    // insert() replaces the selection, so the box ends up holding the typed text alone and can be
    // compared with it exactly.
    edit->selectAll();
    edit->insert(typed);
    save->click();
    // focusWidget() is asked of the form, not of the application, so the answer is the form's own
    // focus child even if a message took the active window for a while.
    return {form->isVisible(), edit->text(), form->focusWidget() == edit, shown()};
}

// The rows of a table as one text, to tell whether anything was written.
QString snapshot(const std::function<QString(const QString &)> &scalar, const QString &table, const QString &columns)
{
    // Callers wrap each column in quote(), which turns a null into the word NULL. Without it one
    // null would make the whole concatenation null, and group_concat would skip that row. The
    // inner order by keeps the rows in the same order in both snapshots.
    return scalar(QStringLiteral("select group_concat(%1, '|') from (select * from %2 order by rowid)")
                      .arg(columns, table));
}

} // namespace

// A value a card or dialog cannot store keeps the form open on it, through
// the real forms of each area: nothing is written, the box keeps the text
// and the focus, and the message names the box.
class TestUnstorableValues : public QObject {
    Q_OBJECT

private:
    struct Outcome {
        Seen seen;
        QString before;
        QString after;
    };

    // A template because the fixtures are different classes; each one passed here has to offer
    // scalar() and shownMessages(). The second snapshot comes after typeInOpenForm has returned,
    // so for a modal form it also catches a write made while the form closes.
    template <typename Fixture>
    static Outcome run(Fixture &f, const QString &table, const QString &columns,
                       const std::function<Seen(const Messages &)> &typeInOpenForm)
    {
        const auto scalar = [&f](const QString &sql) { return f.scalar(sql); };
        Outcome outcome;
        outcome.before = snapshot(scalar, table, columns);
        outcome.seen = typeInOpenForm([&f] { return f.shownMessages(); });
        outcome.after = snapshot(scalar, table, columns);
        return outcome;
    }

    // The user's steps on a form that `open` shows modally.
    static std::function<Seen(const Messages &)> inModal(ui::Form *form, const std::function<void()> &open,
                                                       const QString &box, const QString &typed,
                                                       QAbstractButton *save)
    {
        // Captures by copy, because box and typed are references and the returned function runs
        // later, inside run(). If the form never shows, the inner step is not run and seen keeps
        // its defaults, which the test reports as a form that is not open.
        return [=](const Messages &shown) {
            Seen seen;
            PatientsFixture::whileShown(form, open, [&] { seen = typeAndSave(form, box, typed, save, shown); });
            return seen;
        };
    }

    // The form pointers are read only after the fixture is constructed, since it is the fixture
    // that builds the forms. The snapshot covers the column behind each box the rows type into
    // (birth date, balance, note, surname) and the display name too.
    static Outcome onPatientCard(const QString &box, const QString &typed)
    {
        PatientsFixture f;
        f.locatePatient(1);
        return run(f, QStringLiteral("Pazienti"),
                   QStringLiteral("quote(DataNascita) || quote(SaldoInizioAnno) || quote(Note) || quote(Cognome)"
                                  " || quote(NominativoVisualizzato)"),
                   inModal(frmPazientiDettaglio, [] { frmGrigliaPazienti->SpeedButton3->click(); }, box, typed,
                           frmPazientiDettaglio->spdIndietro));
    }

    static Outcome onCalendarEntry(const QString &box, const QString &typed)
    {
        CalendarFixture f;
        f.locateEntry(2);
        return run(f, QStringLiteral("Calendario"), QStringLiteral("quote(Data) || quote(DataAvviso) || quote(Note)"),
                   inModal(frmCalendario, [] { frmGrigliaCalendario->SpeedButton3->click(); }, box, typed,
                           frmCalendario->spdIndietro));
    }

    static Outcome onWorkPlanEditor(const QString &box, const QString &typed)
    {
        WorkPlanFixture f;
        f.newPlan(QDate(2030, 3, 15));
        f.showEditor();
        // showEditor() has already put the editor on screen, so the typing is done directly and
        // not through inModal(). The editor is still open when the second snapshot is taken.
        return run(f, QStringLiteral("PianoLavoro"), QStringLiteral("quote(Data) || quote(Note)"),
                   [&](const Messages &shown) { return typeAndSave(&f.editor(), box, typed, f.editor().spdIndietro, shown); });
    }

    static Outcome onWorkPlanPatient(const QString &box, const QString &typed)
    {
        WorkPlanFixture f;
        f.newPlan(QDate(2030, 3, 15));
        f.showEditor();
        // The patient is added before run() takes its first snapshot, so the new row belongs to
        // the starting state and only a change made by the dialog would show as a difference.
        f.addPatientByCode(WorkPlanFixture::registerCode());
        return run(f, QStringLiteral("PianoLavoro_Pazienti"),
                   QStringLiteral("quote(Numero) || quote(Cognome) || quote(Note)"),
                   inModal(&f.patientDialog(), [&f] { f.editor().spdAvantiDettClick(); }, box, typed,
                           f.patientDialog().spdIndietro));
    }

    static Outcome onExamDetail(const QString &box, const QString &typed)
    {
        LabFixture f;
        f.locateExam(7);
        return run(f, QStringLiteral("Esami"), QStringLiteral("quote(Codice) || quote(Descrizione)"),
                   inModal(Form3, [] { Form3->ShowModal(); }, box, typed, Form3->spdIndietro));
    }

    static Outcome onExamGroup(const QString &box, const QString &typed)
    {
        LabFixture f;
        // A missing group gives an empty Outcome, which fails on formOpen instead of typing into a
        // dialog opened on some other row.
        if (!form_DB->TableGruppiEsamiTestata.Locate(QStringLiteral("Id"), 1))
            return {};
        return run(f, QStringLiteral("GruppoEsami"), QStringLiteral("quote(Codice) || quote(Descrizione)"),
                   inModal(frmGruppiEsami_Dettaglio, [] { frmGrigliaGruppiEsami->spdAvanti->click(); }, box, typed,
                           frmGruppiEsami_Dettaglio->spdIndietro));
    }

    // The company and options forms, shown as the main window shows them;
    // the form is built by the fixture, so it is named by a function.
    static Outcome onCompanyFixtureForm(const std::function<ui::Form *()> &form, const QString &table,
                                        const QString &columns, const std::function<QAbstractButton *()> &save,
                                        const QString &box, const QString &typed)
    {
        CompanyFixture f;
        ui::Form *shown = form();
        shown->show();
        shown->activateWindow();
        // A box gets the keyboard focus only when its window is active, so the typing waits for
        // that. A window that never becomes active ends in the empty Outcome and a failed test.
        if (!QTest::qWaitForWindowActive(shown))
            return {};
        // save is a function for the same reason as form: the button exists only once the fixture
        // has built its form.
        return run(f, table, columns,
                   [&](const Messages &messages) { return typeAndSave(shown, box, typed, save(), messages); });
    }
    static Outcome onCompany(const QString &box, const QString &typed)
    {
        return onCompanyFixtureForm([] { return frmDitta; }, QStringLiteral("ditta"),
                                    QStringLiteral("quote(RagSoc) || quote(Via) || quote(Cap)"),
                                    [] { return frmDitta->bitSalva; }, box, typed);
    }
    static Outcome onOptions(const QString &box, const QString &typed)
    {
        return onCompanyFixtureForm([] { return frmOpzioni; }, QStringLiteral("opzioni"),
                                    QStringLiteral("quote(ftpHost) || quote(TabIniziale)"),
                                    [] { return frmOpzioni->spdIndietro; }, box, typed);
    }

private Q_SLOTS:
    // Runs once, before the first fixture builds its forms.
    void initTestCase() { ui::ItalianLocale::install(); }

    void unstorableValueKeepsTheFormOpen_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // Starts with a space because the rows put the typed text in front of it: "Data di
        // nascita: 31/02/1980" followed by " non è una data valida...".
        const QString noDate = QStringLiteral(" non è una data valida: scrivere la data come gg/mm/aaaa.");
        const QString control = QStringLiteral("non si può salvare un testo che contiene un carattere di "
                                               "controllo (codice 0): correggere il testo e riprovare.");
        QTest::newRow("patient card, impossible birth date")
            << "patient" << "DBEdit9" << "31/02/1980" << "Data di nascita: 31/02/1980" + noDate;
        QTest::newRow("patient card, words in the balance")
            << "patient" << "DBEdit19" << "12 euro" << "Saldo inizio anno: \"12 euro\" non è un numero valido.";
        QTest::newRow("patient card, note beyond the column")
            << "patient" << "DBEdit13" << QString(300, QLatin1Char('n'))
            << "Note: il testo è lungo 300 caratteri, il campo ne contiene al massimo 255.";
        // The NUL is added as a QChar because a plain C string would end at it. QString keeps its
        // length, so comparing the box with the typed text also covers the part after the NUL.
        QTest::newRow("patient card, NUL in the surname")
            << "patient" << "DBEdit8" << QStringLiteral("Bian") + QChar(0) + QStringLiteral("chi")
            << "Cognome: " + control;
        QTest::newRow("calendar entry, year of three digits")
            << "calendar" << "DBEdit1" << "15/03/024 10:00" << "Data: 15/03/024 10:00" + noDate;
        QTest::newRow("work-plan editor, impossible day")
            << "plan" << "DBEdit9" << "31/02/2027" << "Data: 31/02/2027" + noDate;
        QTest::newRow("work-plan patient, letters in the number")
            << "plan patient" << "DBEdit2" << "abc" << "Numero: \"abc\" non è un numero intero valido.";
        QTest::newRow("company, NUL in the name")
            << "company" << "DBEdit1" << QStringLiteral("Studio") + QChar(0) + QStringLiteral("Rossi")
            << "Ragione Sociale: " + control;
        // 256 characters is the shortest text that exceeds the limit of 255.
        QTest::newRow("exam detail, description beyond the column")
            << "exam" << "DBEdit2" << QString(256, QLatin1Char('e'))
            << "Descrizione: il testo è lungo 256 caratteri, il campo ne contiene al massimo 255.";
        QTest::newRow("exam group, NUL in the description")
            << "group" << "DBEdit1" << QStringLiteral("Controllo") + QChar(0) << "Descrizione: " + control;
        // A tab has a message of its own, without the code number that the NUL rows expect.
        QTest::newRow("options, tab in the FTP host")
            << "options" << "DBEdit5" << "ftp.\tstudio.it"
            << "Host: non si può salvare un testo che contiene una tabulazione: correggere il "
               "testo e riprovare.";
    }
    void unstorableValueKeepsTheFormOpen()
    {
        QFETCH(QString, form);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        const QHash<QString, std::function<Outcome(const QString &, const QString &)>> forms{
            {QStringLiteral("patient"), onPatientCard},
            {QStringLiteral("calendar"), onCalendarEntry},
            {QStringLiteral("plan"), onWorkPlanEditor},
            {QStringLiteral("plan patient"), onWorkPlanPatient},
            {QStringLiteral("company"), onCompany},
            {QStringLiteral("options"), onOptions},
            {QStringLiteral("exam"), onExamDetail},
            {QStringLiteral("group"), onExamGroup},
        };
        // value() returns an empty function for a name that is not in the table, and calling that
        // throws. A new form name in the data rows therefore needs an entry in this table as well.
        const Outcome outcome = forms.value(form)(box, typed);
        QVERIFY(outcome.seen.formOpen);
        QCOMPARE(outcome.seen.boxText, typed);
        QVERIFY(outcome.seen.boxFocused);
        QCOMPARE(outcome.after, outcome.before);
        // Comparing the whole list also demands that the message was shown exactly once and that
        // no other message came with it.
        QCOMPARE(outcome.seen.messages, QStringList{QStringLiteral("Messaggio di errore: ") + message});
    }
};

QTEST_MAIN(TestUnstorableValues)
#include "tst_unstorablevalues.moc"
