// Esporta: the ticked columns of the filtered rows written as a
// ";"-separated file, checked byte by byte and read back by Python's csv
// module; the refusals before a file is written; the file's name.
#include "support/ExporterFixture.h"

#include "exporter/CsvExport.h"
#include "exporter/Filtri.h"
#include "exporter/frm1.h"
#include "exporter/frmDB.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/CheckListBox.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListWidget>
#include <QProcess>
#include <QtTest>

using namespace esportazioni;

namespace {

// Opened without text translation, so the bytes and line ends are compared as they stand on disk.
// A file that cannot be opened gives the same empty array as an empty one; a test that means "not
// there" asks QFile::exists instead.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What Python's csv module reads from the file, one list of fields a line.
QList<QStringList> readWithPython(const QString &path)
{
    // newline='' leaves line breaks inside quoted fields to the csv module, without which "\r\n"
    // in a note would come back as "\n". json.dumps escapes whatever is not ASCII, so the encoding
    // of Python's output does not matter. The path travels as argv[1] and needs no quoting inside
    // the script.
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, json, sys\n"
                                 "with open(sys.argv[1], newline='', encoding='cp1252') as f:\n"
                                 "    print(json.dumps(list(csv.reader(f, delimiter=';'))))\n"),
                  path});
    // waitForFinished is false also when python3 could not be started. A failure here just warns;
    // the list then comes back empty, and no test expects that.
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        qWarning("python3: %s", python.readAllStandardError().constData());
    QList<QStringList> rows;
    // The exporter ends a line with ";", so "Eta;" is read as two fields, "Eta" and "". That is
    // why the expected lists end in an empty text.
    for (const QJsonValue &row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList fields;
        for (const QJsonValue &field : row.toArray())
            fields << field.toString();
        rows << fields;
    }
    return rows;
}

} // namespace

// QtTest calls init before a test function, and before each of its data rows, and cleanup after
// it. A test ticks columns, calls runExport and then looks at three traces: the messages shown,
// the save dialogs asked for and the file on disk. True from runExport means the filter dialog was
// shown, not that a file was written.
class TestEsporta : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void withNoTickNothingIsAsked();
    void anEmptyResultWritesNoFile();
    void everyKindOfColumnIsWritten();
    void pythonReadsBackEveryValue();
    void otherKindsAreWrittenAsText();
    void computedColumnsAreWrittenByTheirValues();
    void theChosenNameGetsTheCsvExtension_data();
    void theChosenNameGetsTheCsvExtension();
    void theQuestionIsAboutTheFileWritten();
    void valuesOfAnotherKindAreWrittenAsText();
    void columnsOfOneNameAreTakenByPosition();
    void spellingsOfOneTownAreOneGroupAndOneValue();
    void windows1252ReadBackByPython();
    void cancellingTheSaveDialogWritesNothing();
    void aFileThatCannotBeWrittenIsTold();
    void numbersAndDatesAsTheProgramWritesThem_data();
    void numbersAndDatesAsTheProgramWritesThem();

private:
    std::unique_ptr<ExporterFixture> m_fixture;
};

void TestEsporta::init()
{
    // A new database for the test, since many of them change rows or add stored queries. "Visite"
    // is chosen but the test ticks its columns itself.
    m_fixture = std::make_unique<ExporterFixture>();
    ExporterFixture::chooseQuery(QStringLiteral("Visite"));
}

void TestEsporta::cleanup()
{
    // The assignment in init builds the new fixture before it would release the old one. Without
    // this reset two sets of forms would exist at once behind the global Form1, frmFiltri and
    // form_DB.
    m_fixture.reset();
}

void TestEsporta::withNoTickNothingIsAsked()
{
    // A filter left from an earlier export: it has to be gone even though this attempt is refused.
    ExportFilter = QStringLiteral(" Where [Eta] >=1");
    QVERIFY(!m_fixture->runExport([] {}, m_fixture->outputFile(QStringLiteral("x.csv"))));
    QCOMPARE(m_fixture->shownMessages(), QStringList{"Messaggio di Avviso: seleziona i campi da esportare !"});
    QCOMPARE(ExportFilter, QString());
    QVERIFY(m_fixture->script().dialogs().isEmpty());
}

void TestEsporta::anEmptyResultWritesNoFile()
{
    ExporterFixture::tick({"Cognome"});
    const QString file = m_fixture->outputFile(QStringLiteral("vuoto.csv"));
    QVERIFY(m_fixture->runExport([] {
        // An upper limit with no lower one gives a single "<=" condition. None of the four
        // surnames sorts at or before "A", so the filtered query has no rows.
        frmFiltri->lstCampi->setCurrentRow(0);
        frmFiltri->cmbA->setEditText(QStringLiteral("A"));
        frmFiltri->BitBtn2->click();
    }, file));
    QCOMPARE(ExportFilter, QStringLiteral(" Where [Cognome] <='A'"));
    QCOMPARE(m_fixture->shownMessages(), QStringList{"Messaggio di Avviso: recordset vuoto !"});
    // The empty result is noticed before a file name is asked for, so the save dialog must not
    // have appeared.
    QVERIFY(m_fixture->script().dialogs().isEmpty());
    QVERIFY(!QFile::exists(file));
}

void TestEsporta::everyKindOfColumnIsWritten()
{
    ExporterFixture::tick(ExporterFixture::visitColumns());
    const QString file = m_fixture->outputFile(QStringLiteral("visite.csv"));
    QVERIFY(m_fixture->runExport([] {}, file));
    QVERIFY(m_fixture->shownMessages().isEmpty());
    // Exactly one save dialog, opened with a proposed name and the csv filter.
    QCOMPARE(m_fixture->script().dialogs().size(), 1);
    QCOMPARE(m_fixture->script().dialogs().first().options.fileName, QStringLiteral("Esportazione.csv"));
    QCOMPARE(m_fixture->script().dialogs().first().options.filter, QStringLiteral("Files csv (*.csv)|*.csv"));
    // Texts are quoted, with inner quotes doubled; numbers, yes/no and dates stand bare. A missing
    // text gives "", a missing number an empty field and a missing yes/no "no". A date at midnight
    // loses its time, and a time without a date stands alone. Bytes are Windows-1252 (\x80 is the
    // euro sign) and lines end in "\n". When editing, remember that a \x escape swallows hex
    // digits that follow it.
    const QByteArray expected = QByteArray("Cognome;Note;Eta;Importo;Urgente;Visita;\n")
        + "\"Rossi\";\"Disse \"\"basta\"\"; poi and\xf2\nvia\";40;2,5;si;15/03/2024;\n"
        + "\"D'Amico\";\"\xe8 gi\xe0\";;;no;15/03/2024 10:30:00;\n"
        + "\"Bianchi\";\"costa 5 \x80\";17;1E20;no;12:00:00;\n"
        + "\"Verdi\";\"\";65;-0,125;si;01/05/1900;\n";
    QCOMPARE(contentOf(file), expected);
}

void TestEsporta::pythonReadsBackEveryValue()
{
    ExporterFixture::tick({"Cognome", "Note", "Urgente"});
    const QString file = m_fixture->outputFile(QStringLiteral("letto.csv"));
    QVERIFY(m_fixture->runExport([] {}, file));
    // The first note holds the quote, the separator and a line break together, so a mistake in
    // quoting would show as a wrong number of fields or rows. Verdi's missing note reads back as
    // an empty text.
    const QList<QStringList> expected = {
        {"Cognome", "Note", "Urgente", ""},
        {"Rossi", QStringLiteral("Disse \"basta\"; poi andò\nvia"), "si", ""},
        {"D'Amico", QStringLiteral("è già"), "no", ""},
        {"Bianchi", QStringLiteral("costa 5 €"), "no", ""},
        {"Verdi", "", "si", ""},
    };
    QCOMPARE(readWithPython(file), expected);
}

// A counter or a binary value is none of the kinds with a format of its
// own: its text stands quoted, so the line keeps one field per column.
void TestEsporta::otherKindsAreWrittenAsText()
{
    // The binary value contains the separator and a line break, as the expected "AB;\nC" shows;
    // written bare it would split its line.
    m_fixture->database().exec(QStringLiteral(
        "update Visite set Allegato = x'41423B0A43' where ID = 1;"
        "insert into QueryCreazioneStampe (Descrizione, Query) values "
        "('Allegati', 'SELECT ID AS Numero, Allegato FROM Visite ORDER BY ID')"));
    // The window read the stored queries when it was shown, before this insert, so they must be
    // read again before the new one can be chosen.
    form_DB->reopenDefinitions();
    ExporterFixture::chooseQuery(QStringLiteral("Allegati"));
    ExporterFixture::tick({"Numero", "Allegato"});
    const QString file = m_fixture->outputFile(QStringLiteral("allegati.csv"));
    QVERIFY(m_fixture->runExport([] {}, file));
    // Python drops the quotes, so this checks the texts and the number of fields. The three rows
    // without a binary value still have their field.
    QCOMPARE(readWithPython(file),
             (QList<QStringList>{{"Numero", "Allegato", ""}, {"1", "AB;\nC", ""}, {"2", "", ""},
                                 {"3", "", ""}, {"4", "", ""}}));
}

void TestEsporta::computedColumnsAreWrittenByTheirValues()
{
    // The columns are expressions, with no declared type to go by. "Rossi!" in the result shows
    // that & joins texts here, where SQLite's own & is a bitwise operator on numbers.
    m_fixture->database().exec(QStringLiteral(
        "insert into QueryCreazioneStampe (Descrizione, Query) values ('Calcolate', "
        "'SELECT Eta * 2 AS Doppio, Importo / 2 AS Meta, Cognome & \"!\" AS Grido FROM Visite ORDER BY ID')"));
    form_DB->reopenDefinitions();
    ExporterFixture::chooseQuery(QStringLiteral("Calcolate"));
    ExporterFixture::tick({"Doppio", "Meta", "Grido"});
    const QString file = m_fixture->outputFile(QStringLiteral("calcolate.csv"));
    QVERIFY(m_fixture->runExport([] {}, file));
    // First row: 40 * 2 is 80 and 2,5 / 2 is 1,25, both bare. In the second both numbers are
    // missing and come out as "", unlike the bare empty field of a missing value in a real number
    // column.
    QCOMPARE(contentOf(file), QByteArray("Doppio;Meta;Grido;\n80;1,25;\"Rossi!\";\n\"\";\"\";\"D'Amico!\";\n"
                                         "34;5E19;\"Bianchi!\";\n130;-0,0625;\"Verdi!\";\n"));
}

void TestEsporta::theChosenNameGetsTheCsvExtension_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow("another extension is replaced") << "export.txt" << "export.csv";
    // What counts as the extension is the part after the last full stop: ".2024" belongs to the
    // name, and a name already ending in ".csv" stays as it is.
    QTest::newRow("only the last extension") << "dati.2024.csv" << "dati.2024.csv";
    QTest::newRow("no extension") << "elenco" << "elenco.csv";
    QTest::newRow("a full stop in a folder is no extension") << "cartella.nuova/elenco" << "cartella.nuova/elenco.csv";
}

void TestEsporta::theChosenNameGetsTheCsvExtension()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    // The last data row writes into this folder, which has to exist beforehand.
    QDir(m_fixture->outputFile(QString())).mkpath(QStringLiteral("cartella.nuova"));
    ExporterFixture::tick({"Eta"});
    // A file is already there under the final name, so the test also shows that its old content is
    // replaced entirely.
    m_fixture->program().write(written, "vecchio contenuto");
    // When the extension changes, the program asks its own question about the final name, and the
    // answer has to be queued before the export runs. With an unchanged name no answer is queued.
    if (chosen != written)
        m_fixture->script().answer(ui::MessageAnswer::Yes);
    QVERIFY(m_fixture->runExport([] {}, m_fixture->outputFile(chosen)));
    // The second patient has no age, hence the line with a lone ";".
    QCOMPARE(contentOf(m_fixture->outputFile(written)), QByteArray("Eta;\n40;\n;\n17;\n65;\n"));
    if (chosen != written)
        QVERIFY(!QFile::exists(m_fixture->outputFile(chosen)));
}

// The save dialog asked about "export1.txt"; the file that would be
// replaced is "export1.csv", and that is what the user is asked about.
void TestEsporta::theQuestionIsAboutTheFileWritten()
{
    ExporterFixture::tick({"Eta"});
    const QString written = m_fixture->outputFile(QStringLiteral("export1.csv"));
    m_fixture->program().write(QStringLiteral("export1.csv"), "vecchio contenuto");
    // Queued first, because the question comes up inside runExport.
    m_fixture->script().answer(ui::MessageAnswer::No);
    QVERIFY(m_fixture->runExport([] {}, m_fixture->outputFile(QStringLiteral("export1.txt"))));
    QCOMPARE(m_fixture->shownMessages(),
             QStringList{QStringLiteral("Messaggio di avviso: Il file %1 esiste già. Si vuole sostituirlo?")
                             .arg(QDir::toNativeSeparators(written))});
    // No keeps the old file untouched, although runExport was true: it reports on the filter
    // dialog alone.
    QCOMPARE(contentOf(written), QByteArray("vecchio contenuto"));
    // A name chosen as it is written was asked about by the dialog itself.
    QVERIFY(m_fixture->runExport([] {}, written));
    // The messages were not cleared between the two exports, so a count still at one means that
    // the second asked nothing.
    QCOMPARE(m_fixture->shownMessages().size(), 1);
    QCOMPARE(contentOf(written), QByteArray("Eta;\n40;\n;\n17;\n65;\n"));
}

// An update script can leave a text in a number, date or yes/no column:
// it is written as the quoted text it is, never as 0, "si" or bare.
void TestEsporta::valuesOfAnotherKindAreWrittenAsText()
{
    // SQLite keeps a text in a numeric column when it cannot be converted. The values are picked
    // to tempt the writer: "2;5" holds the separator, and "31/02/2024" looks like a date but is no
    // day of the calendar.
    m_fixture->database().exec(QStringLiteral(
        "update Visite set Eta = 'quaranta', Importo = '2;5', Urgente = 'forse', Visita = '31/02/2024' where ID = 1"));
    ExporterFixture::tick({"Cognome", "Eta", "Importo", "Urgente", "Visita"});
    const QString file = m_fixture->outputFile(QStringLiteral("misti.csv"));
    QVERIFY(m_fixture->runExport([] {}, file));
    // Splitting at "\n" finds the row because Note, whose first value contains a line break, is
    // not ticked.
    QCOMPARE(contentOf(file).split('\n').at(1),
             QByteArray("\"Rossi\";\"quaranta\";\"2;5\";\"forse\";\"31/02/2024\";"));
    QCOMPARE(readWithPython(file).at(1), (QStringList{"Rossi", "quaranta", "2;5", "forse", "31/02/2024", ""}));
}

void TestEsporta::columnsOfOneNameAreTakenByPosition()
{
    // Both columns are called Nome, so a lookup by name would return the surname for either of
    // them.
    m_fixture->database().exec(QStringLiteral(
        "insert into QueryCreazioneStampe (Descrizione, Query) values ('Doppie', "
        "'SELECT Cognome AS Nome, Note AS Nome FROM Visite ORDER BY ID')"));
    form_DB->reopenDefinitions();
    ExporterFixture::chooseQuery(QStringLiteral("Doppie"));
    QCOMPARE(Form1->CheckListBox1->count(), 2);
    // Ticked by index, since tick() goes by name and could not tell the two apart.
    Form1->CheckListBox1->setChecked(1, true);
    const QString file = m_fixture->outputFile(QStringLiteral("doppie.csv"));
    QVERIFY(m_fixture->runExport([] {}, file));
    // Row 2 is D'Amico: the note "è già" proves that the second column was taken, not the first.
    QCOMPARE(readWithPython(file).at(2), (QStringList{QStringLiteral("è già"), ""}));
}

// A stored query counting the patients by town: the spellings that differ
// only in the case of an accented letter are one town in the file and one
// value in the filter dialog's list; "CITTA" without its accent stays apart.
void TestEsporta::spellingsOfOneTownAreOneGroupAndOneValue()
{
    // Five patients in three groups: 1 without the accent, 3 with it and 1 in Perugia. SQLite's
    // built-in NOCASE folds ASCII letters only, so "À" and "à" become equal through the program's
    // own comparison.
    m_fixture->database().exec(QStringLiteral(
        "insert into Pazienti (Cognome, Comune) values ('Rossi', 'CITTÀ DI CASTELLO'), ('Bianchi', 'Città di "
        "Castello'), ('Verdi', 'città di castello'), ('Neri', 'CITTA DI CASTELLO'), ('Gialli', 'Perugia');"
        "insert into QueryCreazioneStampe (Descrizione, Query) values ('Per comune', "
        "'SELECT Comune, Count(*) AS Pazienti FROM Pazienti GROUP BY Comune ORDER BY Comune')"));
    form_DB->reopenDefinitions();
    ExporterFixture::chooseQuery(QStringLiteral("Per comune"));
    ExporterFixture::tick({"Comune", "Pazienti"});
    QStringList offered;
    const QString file = m_fixture->outputFile(QStringLiteral("comuni.csv"));
    // The values are collected while the dialog is open, because runExport closes it when this
    // function returns.
    QVERIFY(m_fixture->runExport([&] {
        frmFiltri->lstCampi->setCurrentRow(0);
        // Case is folded because the test does not settle which of the three spellings stands for
        // the town; the rows of the file are put in capitals below for the same reason.
        for (int i = 0; i < frmFiltri->cmbDA->count(); ++i)
            offered << frmFiltri->cmbDA->itemText(i).toCaseFolded();
    }, file));
    QCOMPARE(offered, (QStringList{"citta di castello", "città di castello", "perugia"}));
    const QList<QStringList> rows = readWithPython(file);
    // The heading and three groups.
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.at(0), (QStringList{"Comune", "Pazienti", ""}));
    QCOMPARE((QStringList{rows.at(1).at(0).toUpper(), rows.at(1).at(1)}), (QStringList{"CITTA DI CASTELLO", "1"}));
    QCOMPARE((QStringList{rows.at(2).at(0).toUpper(), rows.at(2).at(1)}), (QStringList{"CITTÀ DI CASTELLO", "3"}));
    QCOMPARE(rows.at(3), (QStringList{"Perugia", "1", ""}));
}

void TestEsporta::windows1252ReadBackByPython()
{
    // The curly quotes, the dash and the euro sign have a place in Windows-1252; the emoji has
    // none and becomes "?". It is two UTF-16 units in a QString, and the single "?" shows that it
    // is replaced as one character. char(13) and char(10) put a "\r\n" inside the quoted field.
    m_fixture->database().exec(QStringLiteral(
        "update Visite set Cognome = 'D’Angelo', Note = '€ 50,00; “saldo” — ok 😀' || char(13) || char(10) || 'fine'"
        " where ID = 1"));
    ExporterFixture::tick({"Cognome", "Note"});
    const QString file = m_fixture->outputFile(QStringLiteral("cp1252.csv"));
    QVERIFY(m_fixture->runExport([] {}, file));
    QCOMPARE(readWithPython(file).at(1),
             (QStringList{QStringLiteral("D’Angelo"), QStringLiteral("€ 50,00; “saldo” — ok ?\r\nfine"), ""}));
    // Latin-1 text keeps its bytes.
    QVERIFY(contentOf(file).contains("\"\xe8 gi\xe0\""));
}

void TestEsporta::cancellingTheSaveDialogWritesNothing()
{
    ExporterFixture::tick({"Eta"});
    // An empty file name stands for cancelling. The dialog was asked for, yet no message follows
    // and no file appears under the proposed name.
    QVERIFY(m_fixture->runExport([] {}, QString()));
    QCOMPARE(m_fixture->script().dialogs().size(), 1);
    QVERIFY(m_fixture->shownMessages().isEmpty());
    QVERIFY(!QFile::exists(m_fixture->outputFile(QStringLiteral("Esportazione.csv"))));
}

void TestEsporta::aFileThatCannotBeWrittenIsTold()
{
    ExporterFixture::tick({"Eta"});
    // The folder "manca" does not exist and is not created, so opening the file fails after the
    // name was chosen. The message quotes the path just as it was given.
    const QString file = m_fixture->outputFile(QStringLiteral("manca/elenco.csv"));
    QVERIFY(m_fixture->runExport([] {}, file));
    QCOMPARE(m_fixture->shownMessages(),
             QStringList{QStringLiteral("Esportazioni: Impossibile creare il file \"%1\".").arg(file)});
    QVERIFY(!QFile::exists(file));
}

void TestEsporta::numbersAndDatesAsTheProgramWritesThem_data()
{
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("decimal comma") << 2.5 << "2,5";
    QTest::newRow("whole") << 3.0 << "3";
    // One third is cut at fifteen digits, which hides the binary rounding in the last places of a
    // double.
    QTest::newRow("fifteen significant digits") << 1.0 / 3.0 << "0,333333333333333";
    // The exponent has no plus sign and no padding zeros: "1,5E20", not "1,5E+20".
    QTest::newRow("large") << 1.5e20 << "1,5E20";
    QTest::newRow("small") << -1.5e-7 << "-1,5E-7";
}

void TestEsporta::numbersAndDatesAsTheProgramWritesThem()
{
    QFETCH(double, number);
    QFETCH(QString, text);
    QCOMPARE(FloatToText(number), text);
    // The dates do not depend on the data row and are simply checked again with each number.
    const QDate day(2024, 3, 15);
    QCOMPARE(DateTimeToText(QDateTime(day, QTime(0, 0), Qt::UTC)), QStringLiteral("15/03/2024"));
    QCOMPARE(DateTimeToText(QDateTime(day, QTime(10, 30), Qt::UTC)), QStringLiteral("15/03/2024 10:30:00"));
    // 30/12/1899 is day zero of the Delphi and Access calendar, so a value on that day is a time
    // without a date and its day is not written.
    QCOMPARE(DateTimeToText(QDateTime(QDate(1899, 12, 30), QTime(12, 0), Qt::UTC)), QStringLiteral("12:00:00"));
}

QTEST_MAIN(TestEsporta)
#include "tst_esporta.moc"
