/*
 * Drives the list of notice types and its detail window as a user would, then compares what is
 * shown with what is stored. init builds a new fixture for each test, and the list, the detail and
 * the tests share the dataset TableAvvisi, whose current record decides what a button acts on.
 * Steps to be taken while a window is open go to whileShown as a callback. Tests that change the
 * table by direct SQL call Requery before they look at the list.
 */
#include "support/NoticesFixture.h"
#include "support/PatientsFixture.h"

#include "patients/Avvisi.h"
#include "patients/GrigliaAvvisi.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/ItalianLocale.h"
#include "platform/ui/SpeedButton.h"

#include <QLineEdit>
#include <QtTest>

using ui::MessageAnswer;

class TestGrigliaAvvisi : public QObject {
    Q_OBJECT

private:
    // cleanup must reset this before the next init: make_unique runs before the assignment, so
    // otherwise a second fixture would be built while the first one is still alive.
    std::unique_ptr<NoticesFixture> f;
    TfrmGrigliaAvvisi &list() const { return *frmGrigliaAvvisi; }
    TfrmAvvisi &detail() const { return *frmAvvisi; }
    db::Dataset &types() const { return form_DB->TableAvvisi; }
    QString stored(const QString &sql) const { return f->scalar(sql); }
    // Reads the table itself, so no filter or sort of the dataset affects the result. The inner
    // select orders by Id before the names are joined: the fixture's two types give
    // "Richiamo,Promemoria", while the list shows Promemoria first.
    QString storedTypes() const
    {
        return stored(QStringLiteral("select group_concat(Descrizione, ',') from (select Descrizione from Avvisi "
                                     "order by Id)"));
    }
    // Takes the display text from the grid's model and not the field from the dataset, which is
    // how the cut at 400 characters can be seen.
    QStringList shownColumn(int column) const
    {
        QStringList texts;
        const QAbstractItemModel *model = list().DBGrid1->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts.append(model->index(row, column).data().toString());
        return texts;
    }
    // Opens the list as the main window does and runs `inside` while it shows.
    void onList(const std::function<void()> &inside)
    {
        // A failed QVERIFY returns from this helper or from the lambda it stands in, not from the
        // test, which is marked as failed but runs on.
        QVERIFY(PatientsFixture::whileShown(&list(), [&] { list().ShowModal(); }, inside));
    }
    // "Aggiungi", then `inside` while the new notice type's detail shows.
    void onNewType(const std::function<void()> &inside)
    {
        QVERIFY(PatientsFixture::whileShown(&detail(), [&] { list().spdInserisci->click(); }, inside));
    }

private Q_SLOTS:
    void initTestCase() { ui::ItalianLocale::install(); }
    void init() { f = std::make_unique<NoticesFixture>(); }
    void cleanup() { f.reset(); }

    // Every row shows the beginning of its own text; the whole text stays
    // in the database and in the detail.
    void gridShowsEachTextsFirst400Characters()
    {
        f->exec(QStringLiteral("insert into Avvisi (Descrizione, Testo) values ('Zeta', %1)")
                    .arg(sqliteText(QString(500, QLatin1Char('z')))));
        types().Requery();
        QString inDetail;
        onList([&] {
            QCOMPARE(shownColumn(0), (QStringList{"Promemoria", "Richiamo", "Zeta"}));
            QCOMPARE(shownColumn(1), (QStringList{NoticesFixture::promemoriaText().left(400),
                                                  NoticesFixture::richiamoText(), QString(400, QLatin1Char('z'))}));
            types().First();
            QVERIFY(PatientsFixture::whileShown(&detail(), [&] { list().spdAvanti->click(); },
                                                [&] { inDetail = detail().DBMemo1->Text(); }));
        });
        QCOMPARE(inDetail, NoticesFixture::promemoriaText());
        // Still 453 after the list and the detail have shown it: the cut to 400 is not written
        // back.
        QCOMPARE(stored(QStringLiteral("select length(Testo) from Avvisi where Id = 2")), QStringLiteral("453"));
    }

    // The text column is tried first, while Sort is still empty, so an unchanged Sort shows that
    // the click did nothing. The name column then goes to ASC, and a second click on it turns to
    // DESC.
    void titleClickSortsByNameAndLeavesTheTextColumnAlone()
    {
        list().DBGrid1TitleClick(list().DBGrid1->Columns().Items(1));
        QCOMPARE(types().Sort(), QString());
        list().DBGrid1TitleClick(list().DBGrid1->Columns().Items(0));
        QCOMPARE(types().Sort(), QStringLiteral("Descrizione ASC"));
        list().DBGrid1TitleClick(list().DBGrid1->Columns().Items(0));
        QCOMPARE(types().Sort(), QStringLiteral("Descrizione DESC"));
        QCOMPARE(shownColumn(0), (QStringList{"Richiamo", "Promemoria"}));
    }

    void searchAsYouType_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("shown");
        // The form appends the asterisk as a wildcard: Ri becomes 'Ri*' and leaves Richiamo, one
        // of the two types.
        QTest::newRow("beginning of the name") << "Ri" << "Descrizione like 'Ri*'" << 1;
        QTest::newRow("asterisk alone: every type") << "*" << "" << 2;
        QTest::newRow("apostrophe doubled") << "l'a" << "Descrizione like 'l''a*'" << 0;
    }
    void searchAsYouType()
    {
        QFETCH(QString, typed);
        QFETCH(QString, filter);
        QFETCH(int, shown);
        list().Edit1->setText(typed);
        QCOMPARE(types().Filter(), filter);
        QCOMPARE(types().RecordCount(), shown);
        QVERIFY(f->shownMessages().isEmpty());
    }

    // --- a new notice type --------------------------------------------------

    void newTypeLeftWithAnnullaLeavesNoRow()
    {
        list().Edit1->setText(QStringLiteral("Ri"));
        bool annullaShown = false;
        // A start value other than the expected empty string, so the test can't pass if the
        // callback never runs.
        QString description = QStringLiteral("unread");
        onNewType([&] {
            annullaShown = detail().spdAnnulla->isVisible();
            description = detail().DBEdit2->text();
            // The new row is already stored while the detail is open, with one blank as its name
            // although the box reads as empty. Annulla therefore has to delete a row, not just
            // drop unsaved input.
            QCOMPARE(stored(QStringLiteral("select count(*) from Avvisi where Descrizione = ' '")), QStringLiteral("1"));
            PatientsFixture::typeInto(detail().DBEdit2, QStringLiteral("Scartato"));
            detail().spdAnnulla->click();
        });
        QVERIFY(annullaShown);
        QCOMPARE(description, QString());
        QCOMPARE(list().Edit1->text(), QStringLiteral("Ri")); // the search box keeps its text
        QCOMPARE(storedTypes(), QStringLiteral("Richiamo,Promemoria"));
        QVERIFY(f->shownMessages().isEmpty());
    }

    void newTypeIsSavedOnlyWithNameAndText()
    {
        QStringList messages;
        bool openAfterChecks = false;
        onNewType([&] {
            // Name and text are both missing here, yet only the name is reported; the next try,
            // with a name, reports the text. The messages are copied before the third click, which
            // closes the detail.
            detail().spdIndietro->click();
            PatientsFixture::typeInto(detail().DBEdit2, QStringLiteral("Vaccino"));
            detail().spdIndietro->click();
            openAfterChecks = detail().isVisible();
            messages = f->shownMessages();
            PatientsFixture::typeInto(detail().DBMemo1, QStringLiteral("Prima riga"));
            QTest::keyClick(detail().DBMemo1, Qt::Key_Return); // a new line, not the next control
            QTest::keyClicks(detail().DBMemo1, QStringLiteral("seconda riga"));
            detail().spdIndietro->click();
        });
        QCOMPARE(messages, (QStringList{"Messaggio di Errore: Attenzione manca la Descrizione",
                                        "Messaggio di Errore: Attenzione manca il testo"}));
        QVERIFY(openAfterChecks);
        QVERIFY(!detail().isVisible());
        QCOMPARE(stored(QStringLiteral("select Testo from Avvisi where Descrizione = 'Vaccino'")),
                 QStringLiteral("Prima riga\nseconda riga"));
        QCOMPARE(storedTypes(), QStringLiteral("Richiamo,Promemoria,Vaccino"));
    }

    // Three blanks count as a text, unlike an empty memo, and are stored untrimmed.
    void aTextOfBlanksIsAText()
    {
        onNewType([&] {
            PatientsFixture::typeInto(detail().DBEdit2, QStringLiteral("Vuoto"));
            PatientsFixture::typeInto(detail().DBMemo1, QStringLiteral("   "));
            detail().spdIndietro->click();
        });
        QVERIFY(f->shownMessages().isEmpty());
        QCOMPARE(stored(QStringLiteral("select Testo from Avvisi where Descrizione = 'Vuoto'")), QStringLiteral("   "));
    }

    // --- delete -------------------------------------------------------------

    void deleteAsksFirst_data()
    {
        QTest::addColumn<MessageAnswer>("answer");
        QTest::addColumn<QString>("left");
        QTest::newRow("No keeps it") << MessageAnswer::No << "Richiamo,Promemoria";
        QTest::newRow("Yes deletes it") << MessageAnswer::Yes << "Richiamo";
    }
    void deleteAsksFirst()
    {
        QFETCH(MessageAnswer, answer);
        QFETCH(QString, left);
        QVERIFY(types().Locate(QStringLiteral("Descrizione"), QStringLiteral("Promemoria")));
        // Queued before the click, since the question comes up during it.
        f->script().answer(answer);
        list().spdElimina->click();
        QCOMPARE(f->shownMessages(),
                 QStringList{"Messaggio di avviso: Sei sicuro di voler eliminare il tipo di avviso ?"});
        QCOMPARE(storedTypes(), left);
    }

    void emptyListDeletesAndOpensNothing()
    {
        // Leaves no current record to act on. No answer is scripted, and the empty message list
        // shows that the delete button did not even ask.
        f->exec(QStringLiteral("delete from Avvisi"));
        types().Requery();
        list().spdElimina->click();
        QVERIFY(!PatientsFixture::whileShown(&detail(), [&] { list().spdAvanti->click(); }, [] {}));
        QVERIFY(f->shownMessages().isEmpty());
    }
};

QTEST_MAIN(TestGrigliaAvvisi)
#include "tst_grigliaavvisi.moc"
