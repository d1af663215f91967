// The filter dialog, driven as the user drives it, over a small table of
// visits; and the job runner in this process, where a test can answer its
// dialogs.
#include "support/PrinterFixture.h"
#include "TypedBounds.h"

#include "platform/ui/BitBtn.h"
#include "platform/ui/MessageService.h"
#include "printer/Filtro.h"
#include "printer/frm1.h"
#include "printer/funz.h"

#include "platform/db/Dataset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>

using stampa::frmFiltro;
namespace funz = stampa::funz;

namespace {

// ID, Id_Paziente, HYPER_ID and Annullato are selected here but are not among the columns
// filterColumns expects, so taking them out of the query would empty that check.
const QString VisitsQuery = QStringLiteral(
    "SELECT ID, Id_Paziente, Cognome, Eta, Importo, Visita, Urgente, DataNascita, HYPER_ID, Annullato "
    "FROM Visite ORDER BY ID");

// One condition as the user enters it. An empty from or to leaves that side open; withAnd is the
// state of chkAnd when the condition is added, so {"Eta", "18", "65"} is a range added with the
// box ticked.
struct Condition {
    QString column, from, to;
    bool withAnd = true;
};

// Uses a real click, so the choice takes the path a user's does. The item is scrolled to first,
// because visualItemRect is relative to the viewport and a click on a row out of view would miss.
// A failed check returns from this helper only, and the calling test runs on.
void chooseColumn(frmFiltro &dialog, const QString &column)
{
    const QList<QListWidgetItem *> items = dialog.lstCampiFiltro->findItems(column, Qt::MatchExactly);
    QVERIFY2(items.size() == 1, qPrintable(column));
    dialog.lstCampiFiltro->scrollToItem(items.first());
    QTest::mouseClick(dialog.lstCampiFiltro->viewport(), Qt::LeftButton, {},
                      dialog.lstCampiFiltro->visualItemRect(items.first()).center());
}

// Sets the bounds directly, with no key events; typeCondition is the variant for what happens
// while typing. The column comes first, since valuesOfAColumn expects both boxes empty after a
// choice.
void addCondition(frmFiltro &dialog, const Condition &condition)
{
    chooseColumn(dialog, condition.column);
    dialog.cmbDA->setEditText(condition.from);
    dialog.cmbA->setEditText(condition.to);
    dialog.chkAnd->setChecked(condition.withAnd);
    dialog.Command2->click();
}

// chkAnd is set before the bounds because the call below also gets Command2 and adds the condition
// itself.
void typeCondition(frmFiltro &dialog, const Condition &condition)
{
    chooseColumn(dialog, condition.column);
    dialog.chkAnd->setChecked(condition.withAnd);
    TypeBoundsAndAdd(dialog.cmbDA, condition.from, dialog.cmbA, condition.to, dialog.Command2);
}

// Chooses a listed value as a bound, as the mouse does.
void pick(QComboBox &box, const QString &value)
{
    const int index = box.findText(value, Qt::MatchExactly);
    QVERIFY2(index >= 0, qPrintable(value));
    box.setCurrentIndex(index);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is sent
    // by hand.
    Q_EMIT box.activated(index);
}

// The texts keep the order of the box, so comparing them with a list checks the sorting as well.
QStringList items(const QComboBox &box)
{
    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts << box.itemText(i);
    return texts;
}

} // namespace

// The tests up to confirmRightAway open the dialog alone through openDialog; the runner tests
// write a request and let Form1 open it. Dialog and tests share the globals of funz: PrintQuery
// goes in, PrintFilter and FilterConfirmed come out. As these are global, each test starts from
// what init puts there.
class TestFiltro : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before and cleanup after every data row, not just every test function, so
    // no row sees the conditions of the one before.
    void init();
    void cleanup();

    void filterColumns_data();
    void filterColumns();
    void valuesOfAColumn_data();
    void valuesOfAColumn();
    void focusChoosesNothingTheArrowKeysDo();
    void lowerBoundNarrowsTheUpperList();
    void clauses_data();
    void clauses();
    void typedBoundsAreUsedAsTyped_data();
    void typedBoundsAreUsedAsTyped();
    void refusals_data();
    void refusals();
    void azzeraStartsAgain();
    void confirmRightAway();

    void runnerPrintsOnlyTheFilteredRows();
    void runnerPrintsTheRangeTheListShows();
    void runnerEndsWhenTheFilterIsNotConfirmed();
    void runnerShowsTheErrorBox_data();
    void runnerShowsTheErrorBox();

private:
    // A print request of the visits, filtered, exported to the PDF returned.
    QString requestFilteredVisits();
    void openDialog(const QString &query);
    QStringList filteredSurnames() const;

    // Held by pointers so that cleanup can end them in an order of its own rather than that of the
    // members.
    std::unique_ptr<PrinterFixture> m_program;
    std::unique_ptr<frmFiltro> m_dialog;
    std::unique_ptr<ui::MessageService::Script> m_script;
};

void TestFiltro::init()
{
    m_program = std::make_unique<PrinterFixture>();
    // The rows stand on the edges the tests look at: ages 17 and 18, 65 and 66; a name with an
    // apostrophe; the first midnight of 1900 and one second after it; and Zanetti, without amount
    // or date. Changing a value here changes the expected rows of several tests.
    m_program->database().exec(QStringLiteral(
        "create table Visite (ID INTEGER PRIMARY KEY AUTOINCREMENT, Id_Paziente INTEGER, Cognome TEXT(50), "
        "Eta SMALLINT, Importo DOUBLE, Visita DATETIME, Urgente BOOLEAN, DataNascita DATETIME, HYPER_ID INTEGER, "
        "Annullato BOOLEAN);"
        "insert into Visite (Id_Paziente, Cognome, Eta, Importo, Visita, Urgente, Annullato) values "
        "(1, 'Rossi', 17, 12.5, '2024-03-07 14:05:00', 1, 0),"
        "(2, 'D''Amico', 18, 20, '2024-03-07 00:00:00', 0, 0),"
        "(3, 'Bianchi', 40, 7.25, '1899-12-30 00:00:00', 0, 0),"
        "(4, 'Verdi', 65, 100, '1900-01-01 00:00:00', 1, 0),"
        "(5, 'Neri', 66, 0, '1900-01-01 00:00:01', 0, 0),"
        "(6, 'Zanetti', 19, null, null, 0, 0);"));
    funz::DbConnection = m_program->database().connect();
    // These globals outlive the test that set them; filterColumns, for one, expects
    // FilterConfirmed to be false after the dialog has merely opened.
    funz::PrintFilter.clear();
    funz::FilterConfirmed = false;
    m_script = std::make_unique<ui::MessageService::Script>();
}

void TestFiltro::cleanup()
{
    // The dialog goes before the connection, and the connection before the fixture that owns its
    // database.
    m_dialog.reset();
    funz::DbConnection.reset();
    m_script.reset();
    m_program.reset();
}

void TestFiltro::openDialog(const QString &query)
{
    // The constructor takes no argument, so the query has to be in funz before the dialog is made.
    funz::PrintQuery = query;
    m_dialog = std::make_unique<frmFiltro>();
    m_dialog->show();
    // chooseColumn clicks at positions inside the list, which needs a window that is laid out and
    // on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
}

// The surnames the runner's data query gives with the dialog's clause.
QStringList TestFiltro::filteredSurnames() const
{
    db::Command command(funz::DbConnection.get());
    // PrintFilter begins with " Where ", so it can follow the bracket directly, and an empty one
    // gives all rows. With the query as a subselect the clause can use its column names: Select *
    // from (SELECT ID, ... ORDER BY ID) Where [Eta] <= 17.
    command.CommandText = QStringLiteral("Select * from (") + funz::PrintQuery + QLatin1Char(')') + funz::PrintFilter;
    const std::unique_ptr<db::Dataset> rows = command.Execute();
    QStringList surnames;
    for (rows->First(); !rows->Eof(); rows->Next())
        surnames << rows->FieldByName(QStringLiteral("Cognome"))->AsString();
    return surnames;
}

void TestFiltro::filterColumns_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("keys and cancellation mark left out") << VisitsQuery
        << QStringList{"Cognome", "Eta", "Importo", "Visita", "Urgente", "DataNascita"};
    QTest::newRow("no query") << QString() << QStringList{};
    // Visite has no column Nessuna, so the statement fails; the dialog is still expected to open,
    // with an empty list and no message.
    QTest::newRow("a query that does not run") << QStringLiteral("SELECT Nessuna FROM Visite") << QStringList{};
}

void TestFiltro::filterColumns()
{
    QFETCH(QString, query);
    QFETCH(QStringList, listed);
    openDialog(query);
    QStringList shown;
    for (int i = 0; i < m_dialog->lstCampiFiltro->count(); ++i)
        shown << m_dialog->lstCampiFiltro->item(i)->text();
    QCOMPARE(shown, listed);
    QVERIFY(m_script->messages().isEmpty());
    // Opening the dialog must not count as confirming it.
    QVERIFY(!funz::FilterConfirmed);
}

void TestFiltro::valuesOfAColumn_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QStringList>("values");
    // Sorted by value: as text, 100 would come before 12,5 and 7,25 would be last. Zanetti's null
    // amount is not listed.
    QTest::newRow("numbers in order, decimal comma") << VisitsQuery << "Importo"
        << QStringList{"0", "7,25", "12,5", "20", "100"};
    // Bianchi's 1899 date and Verdi's midnight of 1 January 1900 are left out, while Neri's, one
    // second later, is in. A time of midnight is not written, so D'Amico's visit reads 07/03/2024.
    QTest::newRow("dates after 1 January 1900 only, with their time") << VisitsQuery << "Visita"
        << QStringList{"01/01/1900 00:00:01", "07/03/2024", "07/03/2024 14:05:00"};
    // No one is older than 1000, so the query gives no rows and the two values cannot come from
    // the data.
    QTest::newRow("yes/no always Si and No") << QStringLiteral("SELECT * FROM Visite WHERE Eta > 1000") << "Urgente"
        << QStringList{"Si", "No"};
}

void TestFiltro::valuesOfAColumn()
{
    QFETCH(QString, query);
    QFETCH(QString, column);
    QFETCH(QStringList, values);
    openDialog(query);
    chooseColumn(*m_dialog, column);
    QCOMPARE(items(*m_dialog->cmbDA), values);
    QCOMPARE(items(*m_dialog->cmbA), values);
    // A QComboBox filled from empty makes its first item current by itself; left so, a bound
    // nobody chose would be added.
    QCOMPARE(m_dialog->cmbDA->currentText(), QString());
    QCOMPARE(m_dialog->cmbA->currentText(), QString());
}

void TestFiltro::focusChoosesNothingTheArrowKeysDo()
{
    openDialog(VisitsQuery);
    m_dialog->activateWindow();
    m_dialog->lstCampiFiltro->setFocus();
    // Focus may make a row current, but no column counts as chosen yet, so no values are listed.
    QCOMPARE(m_dialog->cmbDA->count(), 0);
    // One press goes from the first column, Cognome, to the second, Eta.
    QTest::keyClick(m_dialog->lstCampiFiltro, Qt::Key_Down);
    QCOMPARE(m_dialog->lstCampiFiltro->selectedItems().value(0)->text(), QStringLiteral("Eta"));
    QCOMPARE(items(*m_dialog->cmbDA), (QStringList{"17", "18", "19", "40", "65", "66"}));
}

void TestFiltro::lowerBoundNarrowsTheUpperList()
{
    openDialog(VisitsQuery);
    chooseColumn(*m_dialog, QStringLiteral("Importo"));
    // 50 is not one of the listed amounts, so the last check shows that a typed upper bound
    // survives the refilling of its list.
    m_dialog->cmbA->setEditText(QStringLiteral("50"));
    // Index 2 of 0, 7,25, 12,5, 20, 100 is 12,5, and the upper list is then expected to start at
    // that very value.
    m_dialog->cmbDA->setCurrentIndex(2);
    Q_EMIT m_dialog->cmbDA->activated(2);
    QCOMPARE(items(*m_dialog->cmbA), (QStringList{"12,5", "20", "100"}));
    QCOMPARE(m_dialog->cmbA->currentText(), QStringLiteral("50"));
}

// The expected rows are in ID order, as VisitsQuery sorts them, not in the order of the
// conditions.
void TestFiltro::clauses_data()
{
    QTest::addColumn<QList<Condition>>("conditions");
    QTest::addColumn<QString>("clause");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QStringList>("rows");

    // Ages 18 to 65 leave D'Amico, Bianchi, Verdi and Zanetti; Bianchi then drops out, as it sorts
    // before D'Amico. The apostrophe is doubled in the description as well as in the clause.
    QTest::newRow("a range, then a lower bound with an apostrophe")
        << QList<Condition>{{"Eta", "18", "65"}, {"Cognome", "D'Amico", ""}}
        << " Where ([Eta] >= 18 AND [Eta] <= 65) AND [Cognome] >= 'D''Amico'"
        << " Da 18 fino a 65 e  Da D''Amico" << QStringList{"D'Amico", "Verdi", "Zanetti"};
    QTest::newRow("an upper bound alone") << QList<Condition>{{"Eta", "", "17"}} << " Where [Eta] <= 17"
        << " fino a 17" << QStringList{"Rossi"};
    // chkAnd concerns the link to an earlier condition, not the two bounds of a range; with no
    // earlier condition it leaves no trace.
    QTest::newRow("a range keeps AND with the box cleared")
        << QList<Condition>{{"Eta", "18", "65", false}} << " Where ([Eta] >= 18 AND [Eta] <= 65)"
        << " Da 18 fino a 65" << QStringList{"D'Amico", "Bianchi", "Verdi", "Zanetti"};
    // The state of the box when the second condition is added decides the link. Ages 18 and 19
    // give D'Amico and Zanetti, names from V on give Verdi and Zanetti, and Zanetti, matching
    // both, comes once.
    QTest::newRow("the box cleared joins the next range with OR")
        << QList<Condition>{{"Eta", "18", "19"}, {"Cognome", "V", "", false}}
        << " Where ([Eta] >= 18 AND [Eta] <= 19) OR [Cognome] >= 'V'" << " Da 18 fino a 19 o  Da V"
        << QStringList{"D'Amico", "Verdi", "Zanetti"};
    // Either decimal sign is accepted: the clause has a point for both, the description keeps what
    // was entered. Both bounds are included, so 7.25 finds Bianchi and 12.5 finds Rossi.
    QTest::newRow("decimal comma and point") << QList<Condition>{{"Importo", "7.25", "12,5"}}
        << " Where ([Importo] >= 7.25 AND [Importo] <= 12.5)" << " Da 7.25 fino a 12,5"
        << QStringList{"Rossi", "Bianchi"};
    // Day and month change places, 07/03 becoming 3/7, and the time loses its leading zeros.
    // D'Amico, at midnight of the same day, falls below the bound.
    QTest::newRow("a date with its time") << QList<Condition>{{"Visita", "07/03/2024 14:05:00", ""}}
        << " Where [Visita] >= #3/7/2024 14.5.0#" << " Da 07/03/2024 14:05:00" << QStringList{"Rossi"};
    // An upper date without a time means its midnight: D'Amico's visit at 00:00 is in, Rossi's at
    // 14:05 that day is out. Verdi, one second before the lower bound, is out too.
    QTest::newRow("a date range") << QList<Condition>{{"Visita", "01/01/1900 00:00:01", "07/03/2024"}}
        << " Where ([Visita] >= #1/1/1900 0.0.1# AND [Visita] <= #3/7/2024 0.0.0#)"
        << " Da 01/01/1900 00:00:01 fino a 07/03/2024" << QStringList{"D'Amico", "Neri"};
    // A yes/no column gives an equality where other columns give >=.
    QTest::newRow("yes/no: Si is true") << QList<Condition>{{"Urgente", "Si", ""}} << " Where [Urgente] = True"
        << " Da Si" << QStringList{"Rossi", "Verdi"};
    QTest::newRow("yes/no: only Si exactly is true") << QList<Condition>{{"Urgente", "si", ""}}
        << " Where [Urgente] = False" << " Da si" << QStringList{"D'Amico", "Bianchi", "Neri", "Zanetti"};
}

void TestFiltro::clauses()
{
    QFETCH(QList<Condition>, conditions);
    QFETCH(QString, clause);
    QFETCH(QString, description);
    QFETCH(QStringList, rows);
    openDialog(VisitsQuery);
    for (const Condition &condition : conditions)
        addCondition(*m_dialog, condition);
    // A refusal would leave the clause short; checking the messages first makes the failure name
    // its reason.
    QVERIFY2(m_script->messages().isEmpty(), qPrintable(m_script->messages().value(0).text));
    QCOMPARE(funz::PrintFilter, clause);
    QCOMPARE(m_dialog->txtFiltro->toPlainText(), description);
    // Both bounds are emptied once a condition is added, so the next one starts clean.
    QCOMPARE(m_dialog->cmbDA->currentText(), QString());
    QCOMPARE(m_dialog->cmbA->currentText(), QString());

    m_dialog->Command3->click();
    QVERIFY(funz::FilterConfirmed);
    QVERIFY(!m_dialog->isVisible());
    // Runs after the dialog has closed, as the clause has to outlast it in funz.
    QCOMPARE(filteredSurnames(), rows);
}

void TestFiltro::typedBoundsAreUsedAsTyped_data()
{
    QTest::addColumn<Condition>("condition");
    QTest::addColumn<QString>("clause");
    QTest::addColumn<QStringList>("rows");
    // Barbieri's visit, added in the test, is at 08:15 that day. He is found with or without his
    // time in the bound, so here it is the clause that tells whether the text was completed.
    QTest::newRow("a date without its time") << Condition{"Visita", "04/12/2026", ""}
        << " Where [Visita] >= #12/4/2026 0.0.0#" << QStringList{"Barbieri"};
    // Midnight comes before Barbieri's 08:15, so he is out; a bound completed to his full time
    // would let him in. Zanetti has no date and matches no bound.
    QTest::newRow("a date without its time as upper bound") << Condition{"Visita", "", "04/12/2026"}
        << " Where [Visita] <= #12/4/2026 0.0.0#" << QStringList{"Rossi", "D'Amico", "Bianchi", "Verdi", "Neri"};
    // Bianchi sorts after Bi, so only Barbieri is left; completed to Bianchi, the bound would find
    // both.
    QTest::newRow("the start of a name") << Condition{"Cognome", "", "Bi"} << " Where [Cognome] <= 'Bi'"
        << QStringList{"Barbieri"};
    // The clause keeps the small letters, and the row is found because the comparison ignores
    // letter case.
    QTest::newRow("a name in small letters") << Condition{"Cognome", "rossi", "rossi"}
        << " Where ([Cognome] >= 'rossi' AND [Cognome] <= 'rossi')" << QStringList{"Rossi"};
    QTest::newRow("yes/no: si in small letters is false") << Condition{"Urgente", "si", ""}
        << " Where [Urgente] = False" << QStringList{"D'Amico", "Bianchi", "Neri", "Zanetti", "Barbieri"};
}

// What the user types is the bound: the boxes neither complete it from the
// values nor swap it, when left, for a value spelt with other capitals.
void TestFiltro::typedBoundsAreUsedAsTyped()
{
    QFETCH(Condition, condition);
    QFETCH(QString, clause);
    QFETCH(QStringList, rows);
    // Inserted before the dialog opens, so that Barbieri's values are among those the boxes could
    // complete from.
    m_program->database().exec(QStringLiteral("insert into Visite (Id_Paziente, Cognome, Eta, Visita, Urgente, "
                                              "Annullato) values (7, 'Barbieri', 30, '2026-12-04 08:15:00', 0, 0)"));
    openDialog(VisitsQuery);
    m_dialog->activateWindow();
    typeCondition(*m_dialog, condition);
    QVERIFY2(m_script->messages().isEmpty(), qPrintable(m_script->messages().value(0).text));
    QCOMPARE(funz::PrintFilter, clause);
    QCOMPARE(filteredSurnames(), rows);
}

void TestFiltro::refusals_data()
{
    QTest::addColumn<bool>("chooseFirst");
    QTest::addColumn<Condition>("condition");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("stopIcon");

    // With chooseFirst false no column is clicked, and the Eta of the condition goes unused.
    QTest::newRow("no column chosen") << false << Condition{"Eta", "18", ""}
        << "Attenzione è necessario selezionare una voce dall'elenco prima di aggiungere... " << true;
    // The one refusal expected without the stop icon.
    QTest::newRow("no bound") << true << Condition{"Eta", "", ""}
        << "Attenzione è necessario selezionare una voce prima di aggiungerla... " << false;
    QTest::newRow("a word for a number") << true << Condition{"Eta", "abc", ""}
        << "Attenzione: \"abc\" non è un numero valido per il campo Eta." << true;
    // The whole text has to be a number: 12,5 is not picked out of it, and the valid lower bound
    // 10 is not added on its own.
    QTest::newRow("digits and more for a number") << true << Condition{"Importo", "10", "12,5 euro"}
        << "Attenzione: \"12,5 euro\" non è un numero valido per il campo Importo." << true;
    // The date is refused, not rolled over to 2 March.
    QTest::newRow("a day that does not exist") << true << Condition{"Visita", "31/02/2024", ""}
        << "Attenzione: \"31/02/2024\" non è una data valida per il campo Visita." << true;
    // A pasted text longer than any bound is refused whole, never cut to
    // a shorter bound that would find other rows.
    QTest::newRow("a bound too long") << true << Condition{"Cognome", "", QString(40'000, u'x')}
        << "Attenzione: il valore indicato per il campo Cognome è troppo lungo: al massimo 255 caratteri." << true;
}

// Every refusal says why and leaves the clause and the description as an
// earlier condition made them.
void TestFiltro::refusals()
{
    QFETCH(bool, chooseFirst);
    QFETCH(Condition, condition);
    QFETCH(QString, message);
    QFETCH(bool, stopIcon);
    openDialog(VisitsQuery);
    if (chooseFirst) {
        // Gives the clause and description that the refused condition must leave as they are.
        addCondition(*m_dialog, {"Cognome", "B", ""});
        condition.withAnd = true;
        chooseColumn(*m_dialog, condition.column);
        m_dialog->cmbDA->setEditText(condition.from);
        m_dialog->cmbA->setEditText(condition.to);
    } else {
        m_dialog->cmbDA->setEditText(condition.from);
    }
    // Pressed here for both branches, which is why the bounds above are set by hand and not
    // through addCondition, which would press it too.
    m_dialog->Command2->click();

    QCOMPARE(m_script->messages().size(), 1);
    const ui::ShownMessage shown = m_script->messages().first();
    // Only the beginning is compared, so a message may go on after the expected text.
    QVERIFY2(shown.text.startsWith(message), qPrintable(shown.text));
    QCOMPARE(shown.title, QStringLiteral("Messaggio di Errore"));
    QCOMPARE(shown.icon, stopIcon ? ui::MessageIcon::Error : ui::MessageIcon::None);
    QCOMPARE(funz::PrintFilter, chooseFirst ? QStringLiteral(" Where [Cognome] >= 'B'") : QString());
    QCOMPARE(m_dialog->txtFiltro->toPlainText(), chooseFirst ? QStringLiteral(" Da B") : QString());
}

void TestFiltro::azzeraStartsAgain()
{
    openDialog(VisitsQuery);
    addCondition(*m_dialog, {"Eta", "18", ""});
    m_dialog->Command1->click();
    QCOMPARE(funz::PrintFilter, QString());
    QCOMPARE(m_dialog->txtFiltro->toPlainText(), QString());
    // The new condition has to start with Where again: an AND here would mean that the cleared
    // condition was still remembered.
    addCondition(*m_dialog, {"Cognome", "R", ""});
    QCOMPARE(funz::PrintFilter, QStringLiteral(" Where [Cognome] >= 'R'"));
    QCOMPARE(m_dialog->txtFiltro->toPlainText(), QStringLiteral(" Da R"));
}

// Confirming with no condition is allowed and means no filter: all six visits stay.
void TestFiltro::confirmRightAway()
{
    openDialog(VisitsQuery);
    m_dialog->Command3->click();
    QVERIFY(funz::FilterConfirmed);
    QCOMPARE(funz::PrintFilter, QString());
    QCOMPARE(filteredSurnames().size(), 6);
}

namespace {

// The word before {Eta} lets a test look for "anni 18", which a bare 18 elsewhere on the page
// could not satisfy.
const QByteArray VisitsTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<report name="Visite">
  <section kind="pageHeader" height="300">
    <text x="0" y="0" width="4000" height="300">Elenco visite</text>
  </section>
  <section kind="details" height="300">
    <field name="Cognome" x="0" y="0" width="3000" height="300"/>
    <text x="3000" y="0" width="3000" height="300">anni {Eta}</text>
  </section>
</report>
)";

// Runs the job of this workstation's request in this process, with the
// filter dialog answered by `user` as soon as it shows.
std::unique_ptr<stampa::Form1> runJob(const std::function<void(frmFiltro &)> &user)
{
    // Form_Load does not return while the modal dialog is open, so the answer has to come from a
    // timer that fires inside the dialog's own event loop.
    bool answered = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<frmFiltro *>(QApplication::activeModalWidget());
        if (!dialog || answered || !dialog->isVisible())
            return;
        // Set before the call, because user may run events itself and the timer could then answer
        // the same dialog again.
        answered = true;
        user(*dialog);
    });
    poll.start(20);
    auto form = std::make_unique<stampa::Form1>();
    // Does the whole job. When no filter dialog appears, user is never called and the form is
    // returned just the same.
    form->Form_Load();
    return form;
}

} // namespace

QString TestFiltro::requestFilteredVisits()
{
    // Lets go of the connection init opened, so that the job starts without one, as a freshly
    // started program would.
    funz::DbConnection.reset();
    m_program->write(QStringLiteral("Visite.rpt"), VisitsTemplate);
    const QString pdf = m_program->file(QStringLiteral("visite.pdf"));
    // The values are SQL literals: flags stay bare, while paths and the query go through
    // literal().
    m_program->addRequest({{"Esportazione", "1"},
                           {"FileEsportazione", literal(pdf)},
                           {"Filtro", "1"},
                           {"NomeReport", literal(m_program->file(QStringLiteral("Visite.rpt")))},
                           {"Query", literal(VisitsQuery)}});
    return pdf;
}

void TestFiltro::runnerPrintsOnlyTheFilteredRows()
{
    const QString pdf = requestFilteredVisits();
    const auto form = runJob([](frmFiltro &dialog) {
        // Ages 18 to 40 give D'Amico, Bianchi and Zanetti; the OR adds the urgent Rossi and Verdi.
        // Only Neri, 66 and not urgent, must be missing from the PDF.
        addCondition(dialog, {"Eta", "18", "40"});
        addCondition(dialog, {"Urgente", "Si", "", false});
        dialog.Command3->click();
    });
    QVERIFY(form->Unloaded());
    QCOMPARE(form->exitCode(), 0);
    QVERIFY(m_script->messages().isEmpty());
    QCOMPARE(funz::PrintFilter, QStringLiteral(" Where ([Eta] >= 18 AND [Eta] <= 40) OR [Urgente] = True"));
    const QString text = pdfText(pdf);
    for (const char *printed : {"D'Amico", "anni 18", "Bianchi", "Zanetti", "Rossi", "Verdi"})
        QVERIFY2(text.contains(QLatin1String(printed)), qPrintable(QLatin1String(printed) + QStringLiteral(" missing in:\n") + text));
    QVERIFY2(!text.contains(QStringLiteral("Neri")), qPrintable(text));
    // The job has to leave no connection behind in the global.
    QVERIFY(!funz::DbConnection);
}

// The names listed between two picked bounds, accented capitals beside
// their plain letters, are the names printed.
void TestFiltro::runnerPrintsTheRangeTheListShows()
{
    // Compared by character code, À and È come after Z, and the range from Àlberti to Amato would
    // hold nothing. The filter therefore has to sort names as the list does.
    m_program->database().exec(QStringLiteral("insert into Visite (Id_Paziente, Cognome, Eta, Annullato) values "
                                              "(7, 'Èrcoli', 50, 0), (8, 'Amato', 51, 0), (9, 'Àlberti', 52, 0), "
                                              "(10, 'Alessi', 53, 0)"));
    const QString pdf = requestFilteredVisits();
    QStringList listed;
    const auto form = runJob([&](frmFiltro &dialog) {
        chooseColumn(dialog, QStringLiteral("Cognome"));
        listed = items(*dialog.cmbDA);
        pick(*dialog.cmbDA, QStringLiteral("Àlberti"));
        pick(*dialog.cmbA, QStringLiteral("Amato"));
        dialog.Command2->click();
        dialog.Command3->click();
    });
    QVERIFY(form->Unloaded());
    QCOMPARE(form->exitCode(), 0);
    QCOMPARE(listed, (QStringList{"Àlberti", "Alessi", "Amato", "Bianchi", "D'Amico", "Èrcoli", "Neri", "Rossi",
                                  "Verdi", "Zanetti"}));
    const QString text = pdfText(pdf);
    // The first three names, Àlberti, Alessi and Amato, are the range picked: each of them must be
    // in the text, and each other listed name must not.
    for (const QString &name : listed)
        QVERIFY2(text.contains(name) == listed.mid(0, 3).contains(name), qPrintable(name + QStringLiteral(" in:\n") + text));
}

void TestFiltro::runnerEndsWhenTheFilterIsNotConfirmed()
{
    const QString pdf = requestFilteredVisits();
    const auto form = runJob([](frmFiltro &dialog) {
        // A condition is added but Command3 is not pressed: closing the window drops the job, with
        // no PDF, no message and exit code 0.
        addCondition(dialog, {"Eta", "18", ""});
        dialog.close();
    });
    QVERIFY(form->Unloaded());
    QCOMPARE(form->exitCode(), 0);
    QVERIFY(m_script->messages().isEmpty());
    QVERIFY(!QFile::exists(pdf));
}

void TestFiltro::runnerShowsTheErrorBox_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("mentions");
    QTest::newRow("a template that is missing") << QStringLiteral("Manca.rpt") << VisitsQuery
        << QStringLiteral("Errore n. %1\n").arg(stampa::Form1::ReportErrorNumber) << QStringLiteral("Manca.rpt");
    // The query names a table that does not exist. The box is expected to give the Italian
    // sentence first and the database's own words in brackets after it.
    QTest::newRow("a table that is missing") << QStringLiteral("Visite.rpt")
        << QStringLiteral("SELECT Cognome FROM VisiteX")
        << QStringLiteral("Errore n. %1\nLa tabella \"VisiteX\" non esiste nel database. (no such table: VisiteX)")
               .arg(stampa::Form1::DatabaseErrorNumber)
        << QStringLiteral("VisiteX");
    QTest::newRow("a column that is missing") << QStringLiteral("Visite.rpt")
        << QStringLiteral("SELECT Nessuno FROM Visite")
        << QStringLiteral("Errore n. %1\nIl campo \"Nessuno\" non esiste nella tabella o nella query. "
                          "(no such column: Nessuno)")
               .arg(stampa::Form1::DatabaseErrorNumber)
        << QStringLiteral("Nessuno");
}

void TestFiltro::runnerShowsTheErrorBox()
{
    QFETCH(QString, report);
    QFETCH(QString, query);
    QFETCH(QString, message);
    QFETCH(QString, mentions);
    funz::DbConnection.reset();
    m_program->write(QStringLiteral("Visite.rpt"), VisitsTemplate);
    // The request has no Filtro column, so no filter dialog is expected and the function given to
    // runJob does nothing.
    m_program->addRequest({{"Esportazione", "1"},
                           {"FileEsportazione", literal(m_program->file(QStringLiteral("x.pdf")))},
                           {"NomeReport", literal(m_program->file(report))},
                           {"Query", literal(query)}});
    const auto form = runJob([](frmFiltro &) {});
    QVERIFY(form->Unloaded());
    // An error ends the job with 1, unlike an unconfirmed filter, which ends it with 0.
    QCOMPARE(form->exitCode(), 1);
    QCOMPARE(m_script->messages().size(), 1);
    const ui::ShownMessage shown = m_script->messages().first();
    QCOMPARE(shown.title, QStringLiteral("Messaggio di Errore"));
    QCOMPARE(shown.icon, ui::MessageIcon::Error);
    QVERIFY2(shown.text.startsWith(message), qPrintable(shown.text));
    QVERIFY2(shown.text.contains(mentions), qPrintable(shown.text));
}

QTEST_MAIN(TestFiltro)
#include "tst_frmFiltro.moc"
