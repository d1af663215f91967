/*
 * Makes the database refuse one step of a form at a time and tests, while the resulting boxes are
 * open, whether a second connection can write. A test row prepares a plan, hooks the probe into
 * the message script, sets a trigger and then presses the button. The probe collects the text of
 * the boxes during which its write failed, and that list must be empty at the end. The trigger has
 * to come after the preparation, whose own inserts it could otherwise refuse.
 */
#include "support/WorkPlanFixture.h"

#include "lab/GrigliaGruppiEsami.h"
#include "lab/GrigliaPianoLavoro.h"
#include "lab/Piano_Lavoro_Dettaglio.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ItalianLocale.h"
#include "platform/ui/SpeedButton.h"

#include <QLineEdit>
#include <QtTest>

using ui::MessageAnswer;

// While a form shows a failure, another workstation must be able to
// write: the failed step's transaction has to be gone before the box
// opens. Each case makes the database refuse one step (a trigger, as a
// constraint of another release would) and writes from a connection of its
// own, without waiting, while every box is shown.
class TestLockProbe : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<WorkPlanFixture> f;
    QStringList m_lockedWhile; // the boxes shown while the file was locked

    TfrmPiano_Lavoro_Dettaglio &editor() const { return f->editor(); }

    void refuse(const char *when, const char *table)
    {
        // In SQLite, raise(abort) undoes the refused statement but leaves the surrounding
        // transaction open. The lock therefore stays until the form's code rolls back, which is
        // what the probe looks for.
        f->exec(QStringLiteral("create trigger Rifiuta %1 on %2 begin select raise(abort, 'rifiutato'); end")
                    .arg(QLatin1String(when), QLatin1String(table)));
    }

    void probeWhileShown()
    {
        f->script().whileShown([this](const ui::ShownMessage &message) {
            try {
                // SQLite locks the whole database file for writing, so a row in an unrelated table
                // is enough to find a lock, and the trigger does not touch it.
                f->exec(QStringLiteral("insert into Avvisi (Descrizione) values ('altra postazione')"));
            } catch (const std::exception &) {
                // The exception ends here, as it must not travel through Qt's event handling; the
                // box's text is kept to name the culprit in the final check.
                m_lockedWhile.append(message.text);
            }
        });
    }

private Q_SLOTS:
    void initTestCase() { ui::ItalianLocale::install(); }
    void init()
    {
        f = std::make_unique<WorkPlanFixture>();
        // The list belongs to the test object and outlives a data row, so an entry would otherwise
        // be blamed on the next one.
        m_lockedWhile.clear();
    }
    void cleanup() { f.reset(); }

    void noLockWhileAnErrorIsShown_data()
    {
        QTest::addColumn<QString>("step");
        for (const char *step : {"patient by hand", "patient by fiscal code", "delete patient", "exam by hand",
                                 "group by code", "delete exam group", "delete plan"})
            QTest::newRow(step) << QString::fromLatin1(step);
    }
    void noLockWhileAnErrorIsShown()
    {
        QFETCH(QString, step);
        f->newPlan(QDate(2030, 3, 15));
        f->showEditor();
        // The two patient steps start from an empty plan; the others get a patient to work on.
        if (step != QLatin1String("patient by hand") && step != QLatin1String("patient by fiscal code"))
            f->addPatientByCode(WorkPlanFixture::registerCode());
        // Counted after the preparation and before the step, so the comparison at the end covers
        // the step alone.
        const qint64 examRows = f->scalar(QStringLiteral("select count(*) from PianoLavoro_Esami")).toLongLong();
        probeWhileShown();

        if (step == QLatin1String("patient by hand")) {
            refuse("before insert", "PianoLavoro_Pazienti");
            editor().spdInserisciDett->click();
        } else if (step == QLatin1String("patient by fiscal code")) {
            refuse("before insert", "PianoLavoro_Pazienti");
            f->addPatientByCode(WorkPlanFixture::earlierPlanCode());
        } else if (step == QLatin1String("delete patient")) {
            refuse("before delete", "PianoLavoro_Pazienti");
            // The answer is laid ready before the click, because the question is asked while the
            // click is still running.
            f->script().answer(MessageAnswer::Yes);
            editor().spdEliminaDett->click();
        } else if (step == QLatin1String("exam by hand")) {
            refuse("before insert", "PianoLavoro_Esami");
            editor().spdInserisciEsami->click();
        } else if (step == QLatin1String("group by code")) {
            // The group's first rows are stored before the third is refused.
            f->exec(QStringLiteral("create trigger Rifiuta before insert on PianoLavoro_Esami "
                                   "when NEW.Codice = 'E03' begin select raise(abort, 'rifiutato'); end"));
            f->addGroupByCode(QStringLiteral("P1"));
        } else if (step == QLatin1String("delete exam group")) {
            refuse("before delete", "GruppoEsami");
            // The delete button works on the current group, so the table is moved to P1 first.
            QVERIFY(form_DB->TableGruppiEsamiTestata.Locate(QStringLiteral("Codice"), QStringLiteral("P1")));
            f->script().answer(MessageAnswer::Yes);
            frmGrigliaGruppiEsami->spdElimina->click();
            // The trigger refuses the group's own row in GruppoEsami; its three exam rows in the
            // other table must be there as before.
            QCOMPARE(f->scalar(QStringLiteral("select count(*) from GruppoEsami_Righe where Gruppo_Esame_ID = 11")),
                     QStringLiteral("3"));
        } else {
            // A step name without a branch of its own lands here, so a new data row needs a new
            // branch above.
            refuse("before delete", "PianoLavoro");
            editor().hide();
            f->script().answer(MessageAnswer::Yes);
            f->list().spdElimina->click();
        }

        const QStringList shown = f->shownMessages();
        // The last box must carry the trigger's text, as a confirmation may have been shown before
        // it. This also gives the next check its meaning: with no box shown the probe would never
        // have run, and its list would be empty anyway.
        QVERIFY2(!shown.isEmpty() && shown.constLast().contains(QStringLiteral("rifiutato")), qPrintable(shown.join('\n')));
        QVERIFY2(m_lockedWhile.isEmpty(), qPrintable(m_lockedWhile.join('\n')));
        // Nothing of the refused step stayed behind.
        QCOMPARE(f->scalar(QStringLiteral("select count(*) from PianoLavoro_Esami")).toLongLong(), examRows);
    }
};

QTEST_MAIN(TestLockProbe)
#include "tst_lockprobe.moc"
