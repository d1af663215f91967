// The export's filter dialog, driven as the user drives it inside a real
// export: its column list, the values it offers, the clause and the
// description it builds, its refusals, and what the export then writes.
#include "support/ExporterFixture.h"
#include "TypedBounds.h"

#include "exporter/Filtri.h"
#include "exporter/frm1.h"
#include "exporter/frmDB.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/CheckListBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QtTest>

using namespace esportazioni;

// One addition to the filter as the user would enter it. Rows that leave out withAnd get true, the
// same state in which the dialog opens with its And box.
struct Condition {
    QString column, from, to;
    bool withAnd = true;
};
// Lets a Condition travel through the QVariant cells of the test data. The macro has to stand at
// global scope with a complete type, which is why Condition is outside the unnamed namespace
// below.
Q_DECLARE_METATYPE(Condition)

namespace {

// Picks a column with a real mouse click, so the dialog reacts as it does for the user. The name
// must match exactly one entry.
void chooseColumn(const QString &column)
{
    const QList<QListWidgetItem *> items = frmFiltri->lstCampi->findItems(column, Qt::MatchExactly);
    QVERIFY2(items.size() == 1, qPrintable(column));
    // visualItemRect() answers in viewport coordinates, so the click goes to the viewport and not
    // to the list itself.
    QTest::mouseClick(frmFiltri->lstCampi->viewport(), Qt::LeftButton, {},
                      frmFiltri->lstCampi->visualItemRect(items.first()).center());
}

// The order matters: choosing a column refills both value lists and leaves the bounds empty, so
// the bounds are typed afterwards. The And box is set on each call, so an earlier false does not
// carry over.
void addCondition(const Condition &condition)
{
    chooseColumn(condition.column);
    frmFiltri->cmbDA->setEditText(condition.from);
    frmFiltri->cmbA->setEditText(condition.to);
    frmFiltri->chkAnd->setChecked(condition.withAnd);
    frmFiltri->BitBtn2->click();
}

void typeCondition(const Condition &condition)
{
    chooseColumn(condition.column);
    frmFiltri->chkAnd->setChecked(condition.withAnd);
    TypeBoundsAndAdd(frmFiltri->cmbDA, condition.from, frmFiltri->cmbA, condition.to, frmFiltri->BitBtn2);
}

QStringList items(const QComboBox &box)
{
    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts << box.itemText(i);
    return texts;
}

// Splitting an empty text would give a list holding one empty string, so an empty memo is turned
// into an empty list by hand.
QStringList memoLines()
{
    const QString text = frmFiltri->txtFiltro->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// The first field of every record line of an export file.
QStringList surnamesIn(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Skipping empty parts drops the piece after the last line end, which would otherwise count as
    // a record with an empty surname.
    QStringList lines = QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The first line carries the column headings, not a record.
    lines.removeFirst();
    QStringList surnames;
    for (const QString &line : lines)
        surnames << line.section(QLatin1Char(';'), 0, 0).remove(QLatin1Char('"'));
    return surnames;
}

} // namespace

class TestFiltri : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void columnsAreTheMainWindowsWhateverIsTicked();
    void valuesOfAColumn_data();
    void valuesOfAColumn();
    void aYesNoColumnWithoutRowsOffersNothing();
    void lowerBoundNarrowsTheUpperList();
    void clauses_data();
    void clauses();
    void typedBoundsAreUsedAsTyped_data();
    void typedBoundsAreUsedAsTyped();
    void rangesHoldWhatTheListShowsBetweenTheBounds_data();
    void rangesHoldWhatTheListShowsBetweenTheBounds();
    void refusalsChangeNothing_data();
    void refusalsChangeNothing();
    void azzeraStartsAgain();
    void confermaCloses();

private:
    std::unique_ptr<ExporterFixture> m_fixture;
};

// Runs before every test function and every data row, so each starts with a new fixture, the
// Visite query and Cognome as the ticked column.
void TestFiltri::init()
{
    m_fixture = std::make_unique<ExporterFixture>();
    ExporterFixture::chooseQuery(QStringLiteral("Visite"));
    ExporterFixture::tick({"Cognome"});
}

// Destroys the fixture here because the assignment in init() would build the new one before
// letting go of the old, and two would exist at once.
void TestFiltri::cleanup()
{
    m_fixture.reset();
}

// Only Cognome is ticked, yet the list must hold all the columns of the query: a filter may use a
// column that is not exported.
void TestFiltri::columnsAreTheMainWindowsWhateverIsTicked()
{
    QStringList listed;
    QVERIFY(m_fixture->runExport([&] {
        for (int i = 0; i < frmFiltri->lstCampi->count(); ++i)
            listed << frmFiltri->lstCampi->item(i)->text();
    }, QString()));
    QCOMPARE(listed, ExporterFixture::visitColumns());
    QCOMPARE(frmFiltri->windowTitle(), QStringLiteral("Filtri"));
    QVERIFY(frmFiltri->chkAnd->isChecked());
}

void TestFiltri::valuesOfAColumn_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("text in order") << "Cognome" << QStringList{"Bianchi", "D'Amico", "Rossi", "Verdi"};
    // Ordered by value: sorted as text, 1E+20 would come before 2,5.
    QTest::newRow("numbers without nulls, decimal comma") << "Importo"
        << QStringList{"-0,125", "2,5", "1E+20"};
    QTest::newRow("dates after 1901 only") << "Visita" << QStringList{"15/03/2024", "15/03/2024 10:30:00"};
    // Si comes first, so this is a fixed order and not the alphabetical one.
    QTest::newRow("yes/no as Si and No") << "Urgente" << QStringList{"Si", "No"};
}

// Both lists start out equal and both edit texts empty, so a bound the user does not touch counts
// as not given.
void TestFiltri::valuesOfAColumn()
{
    QFETCH(QString, column);
    QFETCH(QStringList, values);
    QVERIFY(m_fixture->runExport([&] {
        chooseColumn(column);
        QCOMPARE(items(*frmFiltri->cmbDA), values);
        QCOMPARE(items(*frmFiltri->cmbA), values);
        QCOMPARE(frmFiltri->cmbDA->currentText(), QString());
        QCOMPARE(frmFiltri->cmbA->currentText(), QString());
    }, QString()));
}

// The query has the Urgente column but no row, as no Eta exceeds 1000. Si and No must then be
// missing too, although they could be listed without reading any data.
void TestFiltri::aYesNoColumnWithoutRowsOffersNothing()
{
    m_fixture->database().exec(QStringLiteral("insert into QueryCreazioneStampe (Descrizione, Query) values "
                                              "('Nessuna', 'SELECT Cognome, Urgente FROM Visite WHERE Eta > 1000')"));
    // The new query was inserted by direct SQL, so the definitions are reopened before it can be
    // chosen by name.
    form_DB->reopenDefinitions();
    ExporterFixture::chooseQuery(QStringLiteral("Nessuna"));
    ExporterFixture::tick({"Cognome"});
    QVERIFY(m_fixture->runExport([] {
        chooseColumn(QStringLiteral("Urgente"));
        QCOMPARE(frmFiltri->cmbDA->count(), 0);
        QCOMPARE(frmFiltri->cmbA->count(), 0);
    }, QString()));
}

void TestFiltri::lowerBoundNarrowsTheUpperList()
{
    QVERIFY(m_fixture->runExport([] {
        chooseColumn(QStringLiteral("Cognome"));
        // Typed before the lower bound changes, to show that refilling the upper list keeps a text
        // that is not among its values.
        frmFiltri->cmbA->setEditText(QStringLiteral("Zeta"));
        // Index 1 is D'Amico, so Bianchi drops out of the upper list while D'Amico itself stays,
        // the range being inclusive.
        frmFiltri->cmbDA->setCurrentIndex(1);
        QCOMPARE(items(*frmFiltri->cmbA), (QStringList{"D'Amico", "Rossi", "Verdi"}));
        QCOMPARE(frmFiltri->cmbA->currentText(), QStringLiteral("Zeta"));
        // A typed lower bound that is no listed value leaves every value.
        frmFiltri->cmbDA->setEditText(QStringLiteral("C"));
        QCOMPARE(items(*frmFiltri->cmbA), (QStringList{"Bianchi", "D'Amico", "Rossi", "Verdi"}));
        // A typed text equal to a listed value narrows the list just as picking it does.
        frmFiltri->cmbDA->setEditText(QStringLiteral("Verdi"));
        QCOMPARE(items(*frmFiltri->cmbA), QStringList{"Verdi"});
        QCOMPARE(frmFiltri->cmbA->currentText(), QStringLiteral("Zeta"));
    }, QString()));
}

// Each row gives the conditions in the order they are added, then the exact clause, the memo lines
// and the surnames in the order of the file. Clause texts are compared character by character, so
// the blank in "<= 17" and its absence in "<='Rossi'" both count.
void TestFiltri::clauses_data()
{
    QTest::addColumn<QList<Condition>>("conditions");
    QTest::addColumn<QString>("clause");
    QTest::addColumn<QStringList>("description");
    QTest::addColumn<QStringList>("exported");

    QTest::newRow("text range, apostrophe doubled")
        << QList<Condition>{{"Cognome", "D'Amico", "Rossi"}}
        << " Where ([Cognome] >='D''Amico' AND [Cognome] <='Rossi')" << QStringList{" Da D''Amico fino a Rossi"}
        << QStringList{"Rossi", "D'Amico"};
    // The typed 2,5 becomes 2.5 in the clause but stays as typed in the memo. D'Amico meets the
    // first range and is dropped by the second.
    QTest::newRow("a second range joined with AND, decimal comma")
        << QList<Condition>{{"Cognome", "D'Amico", "Rossi"}, {"Importo", "2,5", ""}}
        << " Where ([Cognome] >='D''Amico' AND [Cognome] <='Rossi') AND [Importo] >=2.5"
        << QStringList{" Da D''Amico fino a Rossi", " e  Da 2,5"} << QStringList{"Rossi"};
    QTest::newRow("upper bound alone") << QList<Condition>{{"Cognome", "", "Rossi"}}
        << " Where [Cognome] <='Rossi'" << QStringList{" fino a Rossi"} << QStringList{"Rossi", "D'Amico", "Bianchi"};
    // The unticked And box changes only the link to the previous condition. Verdi comes in by
    // surname and Bianchi by age.
    QTest::newRow("OR joins ranges, never the bounds of one")
        << QList<Condition>{{"Cognome", "Verdi", ""}, {"Eta", "10", "17", false}}
        << " Where [Cognome] >='Verdi' OR ([Eta] >=10 AND [Eta] <= 17)"
        << QStringList{" Da Verdi", " o  Da 10 fino a 17"} << QStringList{"Bianchi", "Verdi"};
    QTest::newRow("number with a full stop") << QList<Condition>{{"Importo", "-0.2", "3"}}
        << " Where ([Importo] >=-0.2 AND [Importo] <= 3)" << QStringList{" Da -0.2 fino a 3"}
        << QStringList{"Rossi", "Verdi"};
    // An upper date without a time ends at 0.0.59 of that day, not at its last minute, so a visit
    // at 10:30 on 15/03/2024 is left out. Day and month change places in the clause.
    QTest::newRow("dates: lower from midnight, upper to the end of its minute")
        << QList<Condition>{{"Visita", "15/03/2024", "15/03/2024"}}
        << " Where ([Visita] >=#3/15/2024# AND [Visita] <=#3/15/2024 0.0.59#)"
        << QStringList{" Da 15/03/2024 fino a 15/03/2024"} << QStringList{"Rossi"};
    // The minute is filled up to 59 seconds, so 10:30 becomes 10.30.59 and takes in the visit of
    // 10:30:00.
    QTest::newRow("date and time as upper bound") << QList<Condition>{{"Visita", "", "15/03/2024 10:30"}}
        << " Where [Visita] <=#3/15/2024 10.30.59#" << QStringList{" fino a 15/03/2024 10:30"}
        << QStringList{"Rossi", "D'Amico", "Bianchi", "Verdi"};
    QTest::newRow("yes/no Si") << QList<Condition>{{"Urgente", "Si", ""}} << " Where [Urgente] =True"
        << QStringList{" Da Si"} << QStringList{"Rossi", "Verdi"};
    // The comparison is case-sensitive: "si" gives False. Bianchi appears neither here nor in the
    // row before.
    QTest::newRow("yes/no: anything but Si is No") << QList<Condition>{{"Urgente", "si", ""}}
        << " Where [Urgente] =False" << QStringList{" Da si"} << QStringList{"D'Amico"};
    // With its apostrophes doubled the whole bound is one text, and only Bianchi sorts up to it.
    // If they closed the text, 'a'='a' would hold for every record and all surnames would be
    // exported.
    QTest::newRow("quotes in a bound stay inside the text")
        << QList<Condition>{{"Cognome", "", "Bianchi' OR 'a'='a"}}
        << " Where [Cognome] <='Bianchi'' OR ''a''=''a'" << QStringList{" fino a Bianchi'' OR ''a''=''a"}
        << QStringList{"Bianchi"};
}

// The dialog is left by its close box: the export goes on with the clause.
void TestFiltri::clauses()
{
    QFETCH(QList<Condition>, conditions);
    QFETCH(QString, clause);
    QFETCH(QStringList, description);
    QFETCH(QStringList, exported);
    const QString file = m_fixture->outputFile(QStringLiteral("filtrate.csv"));
    QStringList shownDescription;
    QVERIFY(m_fixture->runExport([&] {
        for (const Condition &condition : conditions)
            addCondition(condition);
        shownDescription = memoLines();
        // Adding a condition empties both bounds, ready for the next one.
        QCOMPARE(frmFiltri->cmbDA->currentText(), QString());
        QCOMPARE(frmFiltri->cmbA->currentText(), QString());
    }, file));
    // Checked first, so that a refused condition is reported by its own message and not as a
    // clause that differs.
    QVERIFY2(m_fixture->shownMessages().isEmpty(), qPrintable(m_fixture->shownMessages().join('\n')));
    QCOMPARE(ExportFilter, clause);
    QCOMPARE(shownDescription, description);
    QCOMPARE(surnamesIn(file), exported);
}

void TestFiltri::typedBoundsAreUsedAsTyped_data()
{
    QTest::addColumn<Condition>("condition");
    QTest::addColumn<QString>("clause");
    QTest::addColumn<QStringList>("exported");
    QTest::newRow("a date without its time") << Condition{"Visita", "04/12/2026", ""}
        << " Where [Visita] >=#12/4/2026#" << QStringList{"Barbieri"};
    QTest::newRow("a date without its time as upper bound") << Condition{"Visita", "", "04/12/2026"}
        << " Where [Visita] <=#12/4/2026 0.0.59#" << QStringList{"Rossi", "D'Amico", "Bianchi", "Verdi"};
    QTest::newRow("the start of a name") << Condition{"Cognome", "", "Bi"} << " Where [Cognome] <='Bi'"
        << QStringList{"Barbieri"};
    QTest::newRow("a name in small letters") << Condition{"Cognome", "rossi", "rossi"}
        << " Where ([Cognome] >='rossi' AND [Cognome] <='rossi')" << QStringList{"Rossi"};
    QTest::newRow("yes/no: si in small letters is No") << Condition{"Urgente", "si", ""} << " Where [Urgente] =False"
        << QStringList{"D'Amico", "Barbieri"};
}

// What the user types is the bound: the boxes neither complete it from the
// values nor swap it, when left, for a value spelt with other capitals.
void TestFiltri::typedBoundsAreUsedAsTyped()
{
    QFETCH(Condition, condition);
    QFETCH(QString, clause);
    QFETCH(QStringList, exported);
    m_fixture->database().exec(QStringLiteral(
        "insert into Visite (Id_Paziente, Cognome, Eta, Urgente, Visita, Annullato) values "
        "(5, 'Barbieri', 30, 0, '2026-12-04 08:15:00', 0)"));
    const QString file = m_fixture->outputFile(QStringLiteral("digitate.csv"));
    QVERIFY(m_fixture->runExport([&] { typeCondition(condition); }, file));
    QVERIFY2(m_fixture->shownMessages().isEmpty(), qPrintable(m_fixture->shownMessages().join('\n')));
    QCOMPARE(ExportFilter, clause);
    QCOMPARE(surnamesIn(file), exported);
}

void TestFiltri::rangesHoldWhatTheListShowsBetweenTheBounds_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("from an accented capital") << "Àlberti" << "Amato" << QStringList{"Àlberti", "Alessi", "Amato"};
    QTest::newRow("up to an accented capital") << "" << "Èrcoli"
        << QStringList{"Àlberti", "Alessi", "Amato", "Bianchi", "D'Amico", "Èrcoli"};
    QTest::newRow("from an accented capital on") << "Èrcoli" << "" << QStringList{"Èrcoli", "Rossi", "Verdi"};
    QTest::newRow("beyond every name") << "zzz" << "" << QStringList{};
}

// The list offers the names in its order, accented capitals beside their
// plain letters; the export holds the names the list shows between the
// bounds, whatever their order in the file.
void TestFiltri::rangesHoldWhatTheListShowsBetweenTheBounds()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, listed);
    m_fixture->database().exec(QStringLiteral(
        "insert into Visite (Id_Paziente, Cognome, Annullato) values "
        "(5, 'Èrcoli', 0), (6, 'Amato', 0), (7, 'Àlberti', 0), (8, 'Alessi', 0)"));
    const QString file = m_fixture->outputFile(QStringLiteral("intervallo.csv"));
    QStringList shown;
    QVERIFY(m_fixture->runExport([&] {
        chooseColumn(QStringLiteral("Cognome"));
        const QStringList values = items(*frmFiltri->cmbDA);
        const qsizetype first = from.isEmpty() ? 0 : values.indexOf(from);
        const qsizetype last = to.isEmpty() ? values.size() - 1 : values.indexOf(to);
        for (qsizetype i = std::max<qsizetype>(first, 0); first >= 0 && i <= last; ++i)
            shown << values[i];
        typeCondition({"Cognome", from, to});
    }, file));
    QCOMPARE(shown, listed);
    QStringList exported = surnamesIn(file);
    std::sort(exported.begin(), exported.end());
    std::sort(listed.begin(), listed.end());
    QCOMPARE(exported, listed);
    QCOMPARE(m_fixture->shownMessages(),
             listed.isEmpty() ? QStringList{"Messaggio di Avviso: recordset vuoto !"} : QStringList());
}

void TestFiltri::refusalsChangeNothing_data()
{
    QTest::addColumn<Condition>("condition");
    QTest::addColumn<QString>("message");
    QTest::newRow("no column chosen") << Condition{"", "a", ""}
        << "Messaggio di Avviso: Attenzione non e' stato selezionato alcun campo !";
    QTest::newRow("no bound") << Condition{"Cognome", "", ""}
        << "Messaggio di Avviso: Attenzione è necessario selezionare una voce prima di aggiungerla...";
    QTest::newRow("a number that is none") << Condition{"Eta", "abc", ""}
        << "Messaggio di Avviso: Attenzione: \"abc\" non è un numero valido per il campo Eta. Scrivere solo "
           "cifre, con la virgola o il punto per i decimali.";
    // The lower bound alone would be accepted, but 31 February does not exist. The row shows that
    // a half-valid range leaves nothing behind in the clause.
    QTest::newRow("a good lower date with a bad upper one") << Condition{"Visita", "01/01/2024", "31/02/2024"}
        << "Messaggio di Avviso: Attenzione: \"31/02/2024\" non è una data valida per il campo Visita. "
           "Scrivere la data come gg/mm/aaaa, con l'ora se serve (gg/mm/aaaa hh:mm:ss).";
}

void TestFiltri::refusalsChangeNothing()
{
    QFETCH(Condition, condition);
    QFETCH(QString, message);
    QVERIFY(m_fixture->runExport([&] {
        // An accepted condition comes first, so that the clause and the memo hold something a
        // refusal could spoil. Its messages are cleared to leave only those of the refusal.
        addCondition({"Eta", "17", ""});
        m_fixture->clearMessages();
        if (condition.column.isEmpty()) {
            // The first condition left Eta chosen, and an empty name cannot be clicked, so the
            // selection is removed directly.
            frmFiltri->lstCampi->clearSelection();
            frmFiltri->cmbDA->setEditText(condition.from);
            frmFiltri->BitBtn2->click();
        } else {
            addCondition(condition);
        }
        QCOMPARE(m_fixture->shownMessages(), QStringList{message});
        QCOMPARE(ExportFilter, QStringLiteral(" Where [Eta] >=17"));
        QCOMPARE(memoLines(), QStringList{" Da 17"});
        // True only for the row without bounds, where the focus must land on the lower bound.
        if (condition.from.isEmpty())
            QCOMPARE(frmFiltri->focusWidget(), frmFiltri->cmbDA);
    }, QString()));
}

// BitBtn1 empties the clause, the memo and both bounds but keeps the chosen column with its four
// values.
void TestFiltri::azzeraStartsAgain()
{
    QVERIFY(m_fixture->runExport([] {
        addCondition({"Eta", "17", ""});
        chooseColumn(QStringLiteral("Cognome"));
        frmFiltri->cmbDA->setEditText(QStringLiteral("Rossi"));
        frmFiltri->cmbA->setEditText(QStringLiteral("Verdi"));
        frmFiltri->BitBtn1->click();
        QCOMPARE(memoLines(), QStringList());
        QCOMPARE(ExportFilter, QString());
        QCOMPARE(frmFiltri->cmbDA->currentText(), QString());
        QCOMPARE(frmFiltri->cmbA->currentText(), QString());
        QCOMPARE(frmFiltri->lstCampi->currentItem()->text(), QStringLiteral("Cognome"));
        QCOMPARE(frmFiltri->cmbDA->count(), 4);
        // Added with OR, yet the clause gets no OR and the memo no " o ": the link is written only
        // when a condition precedes.
        addCondition({"Cognome", "Rossi", "", false});
        QCOMPARE(ExportFilter, QStringLiteral(" Where [Cognome] >='Rossi'"));
        QCOMPARE(memoLines(), QStringList{" Da Rossi"});
    }, QString()));
}

// BitBtn3 closes the dialog and the clause survives the closing. Equal bounds still give both
// comparisons, here 40 to 40.
void TestFiltri::confermaCloses()
{
    QVERIFY(m_fixture->runExport([] {
        addCondition({"Eta", "40", "40"});
        frmFiltri->BitBtn3->click();
        QVERIFY(!frmFiltri->isVisible());
    }, QString()));
    QCOMPARE(ExportFilter, QStringLiteral(" Where ([Eta] >=40 AND [Eta] <= 40)"));
    // Every export starts over, with the columns listed afresh.
    Form1->CheckListBox1->setChecked(1, true);
    QVERIFY(m_fixture->runExport([] {
        QCOMPARE(ExportFilter, QString());
        QCOMPARE(memoLines(), QStringList());
        QCOMPARE(frmFiltri->lstCampi->count(), ExporterFixture::visitColumns().size());
        frmFiltri->BitBtn3->click();
    }, QString()));
    QCOMPARE(ExportFilter, QString());
}

QTEST_MAIN(TestFiltri)
#include "tst_filtri.moc"
