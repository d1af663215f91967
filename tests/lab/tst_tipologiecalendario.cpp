/*
 * Tests the list of calendar types, its detail form and the two ways to reach them, from the hub
 * and from a calendar entry. The forms are worked on inside lambdas that whileShown runs while a
 * form is open, and values gathered there are mostly compared after it has closed. Stored types
 * are read by SQL in ID order, whereas listedTypes walks the shared dataset in its own order and
 * under its current filter. Comparing the two tells what was saved from what the user sees.
 */
#include "support/CalendarFixture.h"

#include "lab/ArchivioTipologie.h"
#include "lab/Calendario.h"
#include "lab/GrigliaCalendario.h"
#include "lab/GrigliaTipologieCalendario.h"
#include "lab/TipologiaCalendario.h"
#include "platform/db/Dataset.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/ItalianLocale.h"
#include "platform/ui/SpeedButton.h"

#include <QLineEdit>
#include <QtTest>

using ui::MessageAnswer;

class TestTipologieCalendario : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<CalendarFixture> f;
    TfrmGrigliaTipologieCalendario &list() const { return *frmGrigliaTipologieCalendario; }
    TfrmTipologiaCalendario &detail() const { return *frmTipologiaCalendario; }
    // Walks the dataset itself and leaves it past the last row, so a Locate has to come after this
    // call and not before it.
    QStringList listedTypes() const
    {
        QStringList names;
        db::Dataset &set = f->types();
        for (set.First(); !set.Eof(); set.Next())
            names.append(set.FieldByName(QStringLiteral("Descrizione"))->AsString());
        return names;
    }
    // Reads the table directly, so a search filter on the list has no effect here. The inner
    // select sorts by ID, which puts a new type last.
    QString storedTypes() const
    {
        return f->scalar(QStringLiteral("select group_concat(Descrizione, ',') from"
                                        " (select Descrizione from TipologiaCalendario order by ID)"));
    }
    // The list shown as the hub shows it, `inside` run while it is open.
    bool fromTheHub(const std::function<void()> &inside)
    {
        return PatientsFixture::whileShown(&list(), [] { frmArchivioTipologie->btnArchivioTipologieCalendario->click(); },
                                           inside);
    }

private Q_SLOTS:
    void initTestCase() { ui::ItalianLocale::install(); }
    void init()
    {
        f = std::make_unique<CalendarFixture>();
        // The tests that go through fromTheHub click a button on this form, so it is shown before
        // each of them.
        frmArchivioTipologie->Show();
    }
    void cleanup() { f.reset(); }

    void searchAsYouType_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("listed");
        // The typed text becomes a prefix search with * added at the end. Case does not matter: ca
        // finds Cardiologia.
        QTest::newRow("ca") << "ca" << "Descrizione like 'ca*'" << QStringList{"Cardiologia"};
        // A star alone means no search: the filter is emptied and all four types are listed.
        QTest::newRow("*") << "*" << "" << QStringList{"Cardiologia", "Controllo", "Promemoria", "Visita d'urgenza"};
        QTest::newRow("apostrophe doubled") << "Visita d'" << "Descrizione like 'Visita d''*'"
                                            << QStringList{"Visita d'urgenza"};
    }
    void searchAsYouType()
    {
        QFETCH(QString, typed);
        QFETCH(QString, filter);
        QFETCH(QStringList, listed);
        QStringList seen;
        QString seenFilter;
        QVERIFY(fromTheHub([&] {
            PatientsFixture::typeInto(list().Edit1, typed);
            // Taken while the list is still open, because closing it clears the filter.
            seenFilter = f->types().Filter();
            seen = listedTypes();
        }));
        QCOMPARE(seenFilter, filter);
        QCOMPARE(seen, listed);
    }

    // The hub opens the list on every type and leaves nothing behind.
    void hubOpensTheListOnEveryTypeAndIsModeless()
    {
        QVERIFY(frmArchivioTipologie->isVisible());
        QVERIFY(!frmArchivioTipologie->isModal());
        // Leaves an old search behind while the list is hidden. It already narrows the shared
        // dataset to Promemoria, so the hub has something to clear when it opens the list.
        list().Edit1->setText(QStringLiteral("Pro"));
        QCOMPARE(f->types().RecordCount(), 1);
        // Neither this text nor the 0 below can pass the checks, so a lambda that never ran would
        // be noticed.
        QString boxOnOpening = QStringLiteral("?");
        int listedOnOpening = 0;
        QVERIFY(fromTheHub([&] {
            boxOnOpening = list().Edit1->text();
            listedOnOpening = f->types().RecordCount();
            // A second search, left in the box on purpose: closing must clear both the box and the
            // filter.
            list().Edit1->setText(QStringLiteral("Car"));
            list().spdIndietro->click();
        }));
        QCOMPARE(boxOnOpening, QString());
        QCOMPARE(listedOnOpening, 4);
        QVERIFY(list().Edit1->text().isEmpty());
        QCOMPARE(f->types().Filter(), QString());
        QVERIFY(frmArchivioTipologie->isVisible());
        frmArchivioTipologie->spdIndietro->click();
        QVERIFY(!frmArchivioTipologie->isVisible());
    }

    void newTypeWaitsForADescriptionAndAnnullaLeavesNoRow()
    {
        const QString before = storedTypes();
        // Starts as false because the result of the inner whileShown is not checked: if the detail
        // form never opened, the check of this flag fails.
        bool stayed = false;
        QVERIFY(fromTheHub([&] {
            PatientsFixture::whileShown(&detail(), [&] { list().spdInserisci->click(); }, [&] {
                QVERIFY(detail().spdAnnulla->isVisible());
                QVERIFY(detail().DBEdit2->text().isEmpty());
                // Without a description Indietro is refused and the form stays. Annulla then
                // closes it and removes the row begun by the insert.
                detail().spdIndietro->click();
                stayed = detail().isVisible();
                detail().spdAnnulla->click();
            });
        }));
        QVERIFY(stayed);
        QCOMPARE(f->shownMessages(), QStringList{"Messaggio di errore: Attenzione manca la Descrizione"});
        QCOMPARE(storedTypes(), before);
    }

    // Stored, and listed in name order in the list and the entry's lookup.
    void newTypeIsStored()
    {
        QVERIFY(fromTheHub([&] {
            PatientsFixture::whileShown(&detail(), [&] { list().spdInserisci->click(); }, [&] {
                PatientsFixture::typeInto(detail().DBEdit2, QStringLiteral("Ecografia"));
                detail().spdIndietro->click();
            });
        }));
        QVERIFY(f->shownMessages().isEmpty());
        // By ID the new type comes last; by name, as checked next, it comes third.
        QCOMPARE(storedTypes(), QStringLiteral("Controllo,Visita d'urgenza,Promemoria,Cardiologia,Ecografia"));
        const QStringList inOrder = {QStringLiteral("Cardiologia"), QStringLiteral("Controllo"),
                                     QStringLiteral("Ecografia"), QStringLiteral("Promemoria"),
                                     QStringLiteral("Visita d'urgenza")};
        QCOMPARE(listedTypes(), inOrder);
        QStringList inLookup;
        // The entry form is not opened in this test, yet its lookup must already offer the new
        // type.
        for (int row = 0; row < frmCalendario->DBLookupComboBox4->count(); ++row)
            inLookup.append(frmCalendario->DBLookupComboBox4->itemText(row));
        QCOMPARE(inLookup, inOrder);
    }

    // From the calendar entry, with the list never shown.
    void entryCreatesATypeOnTheSpot()
    {
        // Makes entry 1 the current one, as that is the entry the calendar's button opens.
        QVERIFY(f->entries().Locate(QStringLiteral("Id"), 1));
        QVERIFY(PatientsFixture::whileShown(frmCalendario, [] { frmGrigliaCalendario->SpeedButton3->click(); }, [&] {
            PatientsFixture::whileShown(&detail(), [] { frmCalendario->SpeedButton7->click(); }, [&] {
                PatientsFixture::typeInto(detail().DBEdit2, QStringLiteral("Ecografia"));
                detail().spdIndietro->click();
            });
        }));
        QCOMPARE(f->scalar(QStringLiteral("select count(*) from TipologiaCalendario where Descrizione = 'Ecografia'")),
                 QStringLiteral("1"));
        QCOMPARE(f->scalar(QStringLiteral("select TipologiaCalendario from Calendario where Id = 1")),
                 QStringLiteral("Controllo")); // the entry does not take it by itself
    }

    void deletingAUsedTypeKeepsTheEntriesText()
    {
        QVERIFY(fromTheHub([&] {
            QVERIFY(f->types().Locate(QStringLiteral("Descrizione"), QStringLiteral("Controllo")));
            // The question is asked during the click, so its answer has to be ready beforehand.
            f->script().answer(MessageAnswer::Yes);
            list().spdElimina->click();
        }));
        QCOMPARE(f->shownMessages(),
                 QStringList{"Messaggio di avviso: Sei sicuro di voler eliminare la tipologia di Calendario ?"});
        QCOMPARE(storedTypes(), QStringLiteral("Visita d'urgenza,Promemoria,Cardiologia"));
        // An entry holds the name of its type as text, so the two that used Controllo keep it
        // after the type is gone.
        QCOMPARE(f->scalar(QStringLiteral("select count(*) from Calendario where TipologiaCalendario = 'Controllo'")),
                 QStringLiteral("2"));
    }
};

QTEST_MAIN(TestTipologieCalendario)
#include "tst_tipologiecalendario.moc"
