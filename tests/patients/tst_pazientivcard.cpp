/*
 * Drives the patient list's vCard export and import through the same button handlers a user would
 * press, then checks the written file, the register's rows and the messages shown. A test first
 * prepares rows with SQL and queues the file choice or the answers in the fixture's script,
 * because the handler uses them while it runs. After the handler returns, the test reads the
 * database back as text and often checks that the list is usable again. The tests share one
 * fixture pointer, rebuilt around each test and each data row, so that rows, policy and messages
 * do not carry over.
 */
#include "support/PatientsFixture.h"

#include "patients/GrigliaPazienti.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/ItalianLocale.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

using ui::MessageAnswer;

namespace {

// Debian's vCard reader, independent of ours: every card of the file as
// JSON, with the values it parsed.
const char *const VobjectReader = R"(
import json, sys, vobject
cards = []
for card in vobject.readComponents(open(sys.argv[1], encoding='utf-8').read()):
    def values(name):
        return [line.value for line in card.contents.get(name, [])]
    adr = card.adr.value if 'adr' in card.contents else None
    cards.append({
        'family': card.n.value.family, 'given': card.n.value.given,
        'tel': values('tel'), 'email': values('email'),
        'street': adr.street if adr else '', 'city': adr.city if adr else '',
        'code': adr.code if adr else '',
        'bday': ''.join(values('bday')), 'uid': ''.join(values('uid')),
    })
print(json.dumps(cards))
)";

// The folder comes from the environment of the test run. If TEST_SOURCE_DIR is unset, the result
// is the absolute path /core/codecs/cards/, and the tests that read the card files cannot find
// them there.
QString cardsFolder()
{
    return QString::fromLocal8Bit(qgetenv("TEST_SOURCE_DIR")) + QStringLiteral("/core/codecs/cards/");
}

} // namespace

// The tests count on the fixture's starting rows: Rossi Anna, Bianchi Luca and D'Amico Marta have
// the keys 1, 2 and 3, and there are five patients in all. That is why a query with "Id > 5" finds
// only what a test added. A change to those rows changes the expected values here.
class TestPazientiVCard : public QObject {
    Q_OBJECT

private:
    // Set by init() and emptied by cleanup(), so the helpers below may be called only from within
    // a test.
    std::unique_ptr<PatientsFixture> f;
    // Dereferences the global form pointer, so it may be used only while that form exists.
    TfrmGrigliaPazienti &list() const { return *frmGrigliaPazienti; }
    QString file(const char *name) const { return f->program().file(QLatin1String(name)); }
    QString stored(const QString &sql) const { return f->scalar(sql); }
    int storedPatients() const { return stored("select count(*) from Pazienti").toInt(); }

    // Values the tests use: 0 asks for each duplicate, 1 skips it, 2 updates the stored patient.
    // The SQL goes past the open options table, so the table is queried again to show the new
    // value before an import starts.
    void setPolicy(int policy)
    {
        f->exec(QStringLiteral("update opzioni set AzioneImportazioneVCard = %1").arg(policy));
        form_DB->TableOpzioni.Requery();
    }
    // Marking works on the current row, so each patient is located first and marked second. The
    // last id given stays the current patient: {3, 2, 1} leaves the list on patient 1.
    void select(std::initializer_list<int> ids)
    {
        for (const int id : ids) {
            f->locatePatient(id);
            list().DBGrid1->setCurrentRowSelected(true);
        }
    }
    // The path is queued before the click because the dialog is answered while the handler runs.
    // The result is the path as chosen: when the name has no extension, the caller has to add
    // ".vcf" to find the file.
    QString exportSelected(const char *name)
    {
        const QString path = file(name);
        f->script().chooseFile(path);
        list().btEsportaVCardClick();
        return path;
    }
    void importFile(const QString &path)
    {
        f->script().chooseFile(path);
        list().btImportaVCardClick();
    }
    // The bytes are written as given, so the caller decides the encoding and the line ends. The
    // file is closed before the import so that its content is on disk when it is read. If it
    // cannot be opened, the check records the failure and leaves this helper before the import,
    // while the calling test goes on to its own checks.
    void importText(const QByteArray &cards)
    {
        const QString path = file("import.vcf");
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(cards);
        out.close();
        importFile(path);
    }
    // The column text goes into the SQL as it is. A null column compares equal to an empty
    // QString, which is how the tests check for a missing number or municipality key.
    QString patient(int id, const char *column) const
    {
        return stored(QStringLiteral("select %1 from Pazienti where Id = %2").arg(QLatin1String(column)).arg(id));
    }
    // The register restored after an import: every patient shown, the
    // grid painting again, the normal cursor.
    void verifyListRestored() const
    {
        // An import that left the controls disabled or a filter set would make the list look
        // frozen or short, although the data were right.
        QVERIFY(!f->patients().ControlsDisabled());
        QCOMPARE(f->patients().Filter(), QString());
        // Compares the list with a direct count in the database, so a patient who was stored but
        // is not yet in the list is noticed too.
        QCOMPARE(f->patients().RecordCount(), storedPatients());
        QCOMPARE(list().cursor().shape(), Qt::ArrowCursor);
    }
    // Rossi Anna with every column the cards carry.
    void completeRossi() const
    {
        f->exec(QString::fromUtf8(
            "update Pazienti set DataNascita = '1980-02-01 00:00:00', Telefono = '06 1', Fax = '06 2',"
            " Via = 'Via Nicolò Tommaseo', Numero = '12', Cap = '00100', Internet = 'http://anna.example.it',"
            " Note = 'allergica, 20°' where Id = 1"));
    }

private Q_SLOTS:
    // Runs once, before the first test. The expected texts hold dates in the Italian form, such as
    // 01/02/1980.
    void initTestCase() { ui::ItalianLocale::install(); }
    // Runs before each test and each data row. The selection is cleared so that a test exports
    // only the rows it marks itself.
    void init()
    {
        f = std::make_unique<PatientsFixture>();
        list().DBGrid1->ClearSelectedRows();
    }
    // Runs after a failed test too. Without it, the assignment in init() would build the new
    // fixture while the old one was still alive, because make_unique finishes before the old
    // object is released.
    void cleanup() { f.reset(); }

    // --- export -------------------------------------------------------------

    void exportWithoutSelectionSaysSo()
    {
        // Nothing is scripted for a file dialog, since the message must come before one is opened.
        // The empty dialog list at the end proves it.
        list().btEsportaVCardClick();
        QCOMPARE(f->shownMessages(),
                 QStringList{"Messaggio di errore: Attenzione devi selezionare i pazienti da Esportare"});
        QVERIFY(f->script().dialogs().isEmpty());
    }

    void exportWritesOneCardPerSelectedPatient()
    {
        completeRossi();
        // Chosen in descending order so that the last patient marked, and not the one with the
        // highest key, is the one expected to be current at the end.
        select({3, 2, 1});
        // The name has no extension on purpose: the file is then looked for as "tre.vcf", which
        // shows that the export adds it.
        const QString path = exportSelected("tre");
        QCOMPARE(f->script().dialogs().size(), 1);
        QCOMPARE(f->script().dialogs().first().options.filter, QString("Vcard|*.vcf"));
        QFile written(path + ".vcf");
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(written.readAll());
        // The first piece is whatever stands before the first card, so it is dropped. Three cards
        // split into four pieces and leave three.
        const QStringList cards = text.split("BEGIN:VCARD").mid(1);
        QCOMPARE(cards.size(), 3);
        // Bianchi has no e-mail address. The comparison works both ways: his card must have no
        // EMAIL line, and the other two must have one.
        for (const QString &card : cards)
            QCOMPARE(card.contains("EMAIL"), !card.contains("N:Bianchi;"));
        // The patient's address as one street component with its number,
        // the postal code in its own component, the birth date as a date.
        QVERIFY(text.contains(QString::fromUtf8("ADR;TYPE=home:;;Via Nicolò Tommaseo N°12;Roma;;00100;\r\n")));
        QVERIFY(text.contains("BDAY:19800201\r\n"));
        // The UID ends in the patient's key, here 1. The import relies on it to find a patient
        // whose name has changed since the export.
        QVERIFY(text.contains("UID:tolvanerap1\r\n"));
        QVERIFY(text.contains("CATEGORIES:Adulti\r\n"));
        // A comma inside a vCard text value is escaped with a backslash; the C++ literal doubles
        // that backslash.
        QVERIFY(text.contains("NOTE:allergica\\, 20°\r\n"));
        // The list's current patient is the last one selected.
        QCOMPARE(f->patients().FieldByName("Id")->AsInteger(), 1);
        QVERIFY(!text.contains("N°;")); // Bianchi has no street, D'Amico no number
    }

    void exportCancelledWritesNothing()
    {
        // A patient must be selected, otherwise the handler would stop at its message and the
        // cancelled dialog would not be tested.
        select({1});
        f->script().cancelDialog();
        list().btEsportaVCardClick();
        QVERIFY(QDir(f->program().folder()).entryList({"*.vcf"}).isEmpty());
    }

    void exportReadsBackInAnIndependentReader()
    {
        completeRossi();
        // Bianchi gets a street, a postal code, a telephone and a birth date, but no house number,
        // so his street must come back as "Via Po" without the N° mark.
        f->exec("update Pazienti set DataNascita = '1975-12-31 00:00:00', Via = 'Via Po', Cap = '00200',"
                " Telefono = '0761 5' where Id = 2");
        select({1, 2, 3});
        const QString path = exportSelected("lettura.vcf");
        QProcess reader;
        // With -c, Python puts the first argument after the script in sys.argv[1], which is where
        // the script looks for the path. The test needs python3 at this place, with the vobject
        // module.
        reader.start("/usr/bin/python3", {"-c", VobjectReader, path});
        QVERIFY(reader.waitForFinished(30000));
        // On a parse error the reader's own error output becomes the failure text, which shows
        // what it did not accept.
        QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
        const QJsonArray cards = QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
        QCOMPARE(cards.size(), 3);
        // Keyed by surname, so the checks do not depend on the order of the cards in the file.
        // This works because the three surnames differ.
        QHash<QString, QJsonObject> byFamily;
        for (const QJsonValue &card : cards)
            byFamily.insert(card.toObject().value("family").toString(), card.toObject());
        const QStringList families = {"Rossi", "Bianchi", "D'Amico"};
        const auto card = [&](int i, const char *key) { return byFamily.value(families.at(i)).value(key); };
        QCOMPARE(card(0, "given").toString(), QString("Anna"));
        // The order is telephone, fax, mobile. A missing number leaves no gap: Bianchi has no fax,
        // and his list below holds just two values.
        QCOMPARE(card(0, "tel").toArray(), (QJsonArray{"06 1", "06 2", "333 1"}));
        QCOMPARE(card(0, "email").toArray(), QJsonArray{"anna@example.it"});
        QCOMPARE(card(0, "street").toString(), QString::fromUtf8("Via Nicolò Tommaseo N°12"));
        QCOMPARE(card(0, "city").toString(), QString("Roma"));
        QCOMPARE(card(0, "code").toString(), QString("00100"));
        QCOMPARE(card(0, "bday").toString(), QString("19800201"));
        QCOMPARE(card(0, "uid").toString(), QString("tolvanerap1"));
        QCOMPARE(card(1, "given").toString(), QString("Luca"));
        QCOMPARE(card(1, "tel").toArray(), (QJsonArray{"0761 5", "347 2"}));
        // An empty list means that no EMAIL line was written at all; a line with an empty value
        // would give a list of one.
        QCOMPARE(card(1, "email").toArray(), QJsonArray{});
        QCOMPARE(card(1, "street").toString(), QString("Via Po"));
        QCOMPARE(card(1, "city").toString(), QString("Sant'Angelo"));
        QCOMPARE(card(1, "code").toString(), QString("00200"));
        QCOMPARE(card(1, "bday").toString(), QString("19751231"));
        QCOMPARE(card(1, "uid").toString(), QString("tolvanerap2"));
        QCOMPARE(card(2, "given").toString(), QString("Marta"));
        QCOMPARE(card(2, "email").toArray(), QJsonArray{"marta@example.it"});
        QCOMPARE(card(2, "uid").toString(), QString("tolvanerap3"));
    }

    // --- import -------------------------------------------------------------

    void importFindsThePatientByKeyAfterARename()
    {
        completeRossi();
        select({1});
        const QString path = exportSelected("rossi.vcf");
        // Name and birth date no longer match the card, so only the key in its UID can lead to
        // this patient. The exported columns all get other values, so each one that is right
        // afterwards must have come from the card.
        f->exec("update Pazienti set Cognome = 'Rossetti', Nome = 'Annalisa', Via = 'altra', Numero = '1',"
                " Cap = '1', Telefono = 'x', Fax = 'x', Cellulare = 'x', EMail = 'x', Internet = 'x', Note = 'x',"
                " Comune = 'Milano', Comune_id = 2, Categoria_ID = 2, DataNascita = '2000-01-01 00:00:00'"
                " where Id = 1");
        setPolicy(2);
        const int before = storedPatients();
        importFile(path);
        QCOMPARE(storedPatients(), before);
        // Columns and expected values are paired by position, so an entry added to one list needs
        // its partner in the other. The last two are display names, which no card property
        // carries: they must be built again from the restored name and birth date.
        const QStringList columns = {"Cognome", "Nome", "Via", "Numero", "Cap", "Telefono", "Fax", "Cellulare",
                                     "EMail", "Internet", "Note", "Comune", "Comune_id", "Categoria_ID",
                                     "DataNascita", "NominativoDocumenti", "NominativoVisualizzato"};
        const QStringList expected = {"Rossi", "Anna", QString::fromUtf8("Via Nicolò Tommaseo"), "12", "00100",
                                      "06 1", "06 2", "333 1", "anna@example.it", "http://anna.example.it",
                                      QString::fromUtf8("allergica, 20°"), "Roma", "1", "1",
                                      "1980-02-01 00:00:00", "Rossi Anna", "Rossi Anna - 01/02/1980"};
        for (int i = 0; i < columns.size(); ++i)
            QCOMPARE(patient(1, qPrintable(columns.at(i))), expected.at(i));
        QVERIFY(f->shownMessages().isEmpty());
        verifyListRestored();
    }

    void importOfADeletedPatientMakesANewOne()
    {
        select({1});
        const QString path = exportSelected("rossi.vcf");
        // The card's UID now points to a key that is gone, and no stored patient has that name, so
        // the import must add a row. With no duplicate there is nothing to ask, and the test sets
        // no policy.
        f->exec("delete from Pazienti where Id = 1");
        importFile(path);
        QCOMPARE(stored("select count(*) from Pazienti where Cognome = 'Rossi' and Nome = 'Anna' and Id > 5"),
                 QString("1"));
        QVERIFY(f->shownMessages().isEmpty());
        verifyListRestored();
    }

    void duplicatePolicies_data()
    {
        // The "updated" column means that the stored note became "nuova"; otherwise it must still
        // be "allergica". The "added" column is the change in the number of patients.
        QTest::addColumn<int>("policy");
        QTest::addColumn<QList<MessageAnswer>>("answers");
        QTest::addColumn<QString>("card");
        QTest::addColumn<bool>("updated");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("added");
        // The card has no UID, so the match rests on name and birth date.
        const QString rossi = "BEGIN:VCARD\nN:Rossi;Anna;;;\nBDAY:1980-02-01\nNOTE:nuova\nEND:VCARD\n";
        // The question is whether to skip the patient, so Yes leaves the row alone and No updates
        // it.
        QTest::newRow("ask, yes skips") << 0 << QList{MessageAnswer::Yes} << rossi << false << true << 0;
        QTest::newRow("ask, no updates") << 0 << QList{MessageAnswer::No} << rossi << true << true << 0;
        QTest::newRow("skip without asking") << 1 << QList<MessageAnswer>{} << rossi << false << false << 0;
        QTest::newRow("update without asking") << 2 << QList<MessageAnswer>{} << rossi << true << false << 0;
        // Day first: 01/02/1980 must be read as 1 February, the stored date. Read as 2 January, it
        // would add a second patient.
        QTest::newRow("birth date in the Italian form")
            << 2 << QList<MessageAnswer>{} << QString(rossi).replace("1980-02-01", "01/02/1980") << true << false
            << 0;
        // One day later than the stored date, so the same name is not enough for a match. The
        // policy is to ask, yet no answer is queued, because no question may come up.
        QTest::newRow("another birth date is another patient")
            << 0 << QList<MessageAnswer>{} << QString(rossi).replace("1980-02-01", "19800202") << false << false << 1;
        // The replacement puts a UID line before the note. It begins like our own UIDs but ends in
        // no number, so the import has to fall back on the name.
        QTest::newRow("a foreign UID is matched by name")
            << 2 << QList<MessageAnswer>{} << QString(rossi).replace("NOTE", "UID:tolvanerapx\nNOTE") << true
            << false << 0;
        QTest::newRow("letter case of the surname does not count")
            << 2 << QList<MessageAnswer>{} << QString(rossi).replace("Rossi", "ROSSI") << true << false << 0;
    }
    void duplicatePolicies()
    {
        QFETCH(int, policy);
        QFETCH(QList<MessageAnswer>, answers);
        QFETCH(QString, card);
        QFETCH(bool, updated);
        QFETCH(bool, asked);
        QFETCH(int, added);
        // Gives Rossi the birth date of the card; the row with another date differs from it by one
        // day.
        f->exec("update Pazienti set DataNascita = '1980-02-01 00:00:00' where Id = 1");
        setPolicy(policy);
        // Queued before the import, since the question comes up while the handler runs.
        for (const MessageAnswer answer : answers)
            f->script().answer(answer);
        const int before = storedPatients();
        importText(card.toUtf8());
        QCOMPARE(patient(1, "Note"), updated ? QString("nuova") : QString("allergica"));
        QCOMPARE(storedPatients(), before + added);
        // The question shows the card and the stored patient one above the other. Here both lines
        // read the same, because name and date are equal.
        const QString question = "Messaggio di avviso: Il Paziente :Rossi Anna e' già presente in archivio: "
                                 "Come si vuole procedere ? Salto il Paziente ?\n\n"
                                 "Scheda: Rossi Anna, nato/a il 01/02/1980\nIn archivio: Rossi Anna, nato/a il 01/02/1980";
        QCOMPARE(f->shownMessages(), asked ? QStringList{question} : QStringList{});
        verifyListRestored();
    }

    // An update writes the card's values only: the display names take what
    // the card leaves out from the stored patient, also from a patient the
    // same file added a few cards before.
    void updateKeepsWhatTheCardLeavesOut_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("cards");
        QTest::addColumn<int>("added");
        QTest::addColumn<QString>("surname");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("note");
        // No birth date on the card: the patient is found by name alone, and the date in the
        // display name can only come from the stored row.
        const QString rossi = "BEGIN:VCARD\nN:Rossi;Anna;;;\nNOTE:nuova\nEND:VCARD\n";
        QTest::newRow("stored birth date")
            << "update Pazienti set DataNascita = '1980-02-01 00:00:00' where Id = 1" << rossi << 0 << "Rossi"
            << "Rossi Anna - 01/02/1980" << "nuova";
        // With both values stored, the display name ends in the fiscal code and not in the birth
        // date.
        QTest::newRow("stored fiscal code")
            << "update Pazienti set CodFiscale = 'RSSNNA80B41H501X', DataNascita = '1980-02-01 00:00:00'"
               " where Id = 1"
            << rossi << 0 << "Rossi" << "Rossi Anna - RSSNNA80B41H501X" << "nuova";
        // The setup statement is always run, so "select 1" stands in where nothing needs
        // preparing. The first card adds the patient with a date; the second has none and must
        // update that same row. One patient is added, with the second note and the first card's
        // date.
        QTest::newRow("patient added by the same file")
            << "select 1"
            << "BEGIN:VCARD\nN:Nuovo;Uno;;;\nBDAY:19700101\nNOTE:prima\nEND:VCARD\n"
               "BEGIN:VCARD\nN:Nuovo;Uno;;;\nNOTE:seconda\nEND:VCARD\n"
            << 1 << "Nuovo" << "Nuovo Uno - 01/01/1970" << "seconda";
    }
    void updateKeepsWhatTheCardLeavesOut()
    {
        QFETCH(QString, setup);
        QFETCH(QString, cards);
        QFETCH(int, added);
        QFETCH(QString, surname);
        QFETCH(QString, shown);
        QFETCH(QString, note);
        f->exec(setup);
        setPolicy(2);
        const int before = storedPatients();
        importText(cards.toUtf8());
        QCOMPARE(storedPatients(), before + added);
        // The patient is looked up by surname and not by key, because in the last case the key is
        // not known beforehand.
        const QString where = QStringLiteral(" from Pazienti where Cognome = '%1'").arg(surname);
        QCOMPARE(stored("select NominativoVisualizzato" + where), shown);
        QCOMPARE(stored("select Note" + where), note);
        QVERIFY(f->shownMessages().isEmpty());
        verifyListRestored();
    }

    // A card of another office whose UID holds the key of a different
    // patient here: the question names the patient who would be changed.
    void theQuestionNamesTheLocalPatient()
    {
        // Name and birth date both differ from the card, so only the UID ties the card to patient
        // 2.
        f->exec("update Pazienti set DataNascita = '1950-03-02 00:00:00' where Id = 2");
        setPolicy(0);
        // Yes skips the card, so the surname must still be Bianchi afterwards.
        f->script().answer(MessageAnswer::Yes);
        importText("BEGIN:VCARD\nN:Esposito;Ciro;;;\nUID:tolvanerap2\nBDAY:19800512\nEND:VCARD\n");
        QCOMPARE(f->shownMessages(),
                 QStringList{"Messaggio di avviso: Il Paziente :Esposito Ciro e' già presente in archivio: Come si "
                             "vuole procedere ? Salto il Paziente ?\n\nScheda: Esposito Ciro, nato/a il 12/05/1980\n"
                             "In archivio: Bianchi Luca, nato/a il 02/03/1950\n\nAttenzione: i nomi sono diversi. "
                             "Rispondendo No, Bianchi Luca prende il nome e i dati di Esposito Ciro."});
        QCOMPARE(patient(2, "Cognome"), QString("Bianchi"));
    }

    // Small card files as phones and other programs write them, each with
    // what it must leave in the register and in the closing message.
    void importCases_data()
    {
        // An empty message means that nothing may be shown. A %1 in the message stands for the
        // path of the imported file, filled in by the test.
        QTest::addColumn<QByteArray>("cards");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("message");
        // The test inserts patients 6 and 7 itself, so a patient added by the import has a higher
        // key. The %1 takes the column or expression to read.
        const QString newPatient = "select %1 from Pazienti where Id > 7";
        // The card says ROMA and names no province. The stored row must have the register's
        // spelling, its key 1 and its province RM.
        QTest::newRow("the municipality found gives its province and its spelling")
            << QByteArray("BEGIN:VCARD\nN:Nuovo;Paolo;;;\nADR;HOME:;;Via Po;ROMA;;;\nEND:VCARD\n")
            << newPatient.arg("Comune || '/' || Comune_id || '/' || Provincia") << "Roma/1/RM" << "";
        QTest::newRow("a phone's system group is no category")
            << QByteArray("BEGIN:VCARD\nN:Nuovo;Paolo;;;\nCATEGORIES:myContacts,Adulti\nEND:VCARD\n")
            << newPatient.arg("Categoria_ID") << "1" << "";
        // The escaped comma belongs to the name. Split there, the card would give two categories
        // instead of "Diabetici, tipo 2".
        QTest::newRow("a category with a comma stays one")
            << QByteArray("BEGIN:VCARD\nN:Nuovo;Paolo;;;\nCATEGORIES:Diabetici\\, tipo 2\nEND:VCARD\n")
            << newPatient.arg("(select Descrizione from PazientiCategoria c where c.ID = Categoria_ID)")
            << "Diabetici, tipo 2" << "";
        QTest::newRow("a note with a semicolon is kept whole")
            << QByteArray("BEGIN:VCARD\nN:Nuovo;Paolo;;;\nNOTE:Controllo pressione; glicemia a digiuno\nEND:VCARD\n")
            << newPatient.arg("Note") << "Controllo pressione; glicemia a digiuno" << "";
        // 649 characters against a field of 255: the length read back shows that nothing was cut,
        // and the closing message tells of it.
        QTest::newRow("a value longer than its column is stored whole and told")
            << QByteArray("BEGIN:VCARD\nN:Nuovo;Paolo;;;\nNOTE:" + QByteArray(649, 'n') + "\nEND:VCARD\n")
            << newPatient.arg("length(Note)") << "649"
            << "scheda 1, Nuovo Paolo: Note di 649 caratteri, più dei 255 del campo: conservato per intero";
        // The query counts the old row together with any row spelled as on the card. A failed
        // match would give a count of 2, so "1/nuova" shows both that the patient was found and
        // that the note was updated.
        QTest::newRow("an accented name finds its patient")
            << QString::fromUtf8("BEGIN:VCARD\nN:Città;Niccolò;;;\nBDAY:1970-01-01\nNOTE:nuova\nEND:VCARD\n").toUtf8()
            << QString::fromUtf8("select count(*) || '/' || group_concat(Note) from Pazienti where Id = 6 or Cognome = 'Città'")
            << "1/nuova"
            << "";
        // Upper and lower case are swapped in both names, "Àlberti èlia" stored and "àlberti Èlia"
        // on the card, so the comparison must fold accented first letters in both directions.
        QTest::newRow("a name starting with an accented letter finds its patient")
            << QString::fromUtf8("BEGIN:VCARD\nN:àlberti;Èlia;;;\nNOTE:nuova\nEND:VCARD\n").toUtf8()
            << QString::fromUtf8("select count(*) || '/' || group_concat(Note) from Pazienti where Id >= 7")
            << "1/nuova"
            << "";
        // Seven is the fixture's five patients plus the two inserted by the test, so the count
        // shows that none was added.
        QTest::newRow("a file with no card is told, not imported as nothing")
            << QByteArray("Cognome;Nome\nRossi;Anna\n") << QString("select count(*) from Pazienti") << "7"
            << "Il file %1 non contiene schede vCard: nessun paziente importato.";
    }
    void importCases()
    {
        QFETCH(QByteArray, cards);
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QFETCH(QString, message);
        // The register writes accented capitals where the cards do not.
        f->exec(QString::fromUtf8("insert into Pazienti (Id, Cognome, Nome, DataNascita, Note) values"
                                  " (6, 'CITTÀ', 'NICCOLÒ', '1970-01-01 00:00:00', 'vecchia'),"
                                  " (7, 'Àlberti', 'èlia', null, 'vecchia')"));
        // The two rows were inserted behind the list's back. Querying again brings them into it
        // before the import.
        f->patients().Requery();
        setPolicy(2);
        importText(cards);
        QCOMPARE(stored(sql), expected);
        const QStringList messages = f->shownMessages();
        if (message.isEmpty()) {
            QCOMPARE(messages, QStringList{});
        } else {
            QCOMPARE(messages.size(), 1);
            // The closing message may hold more than the expected text, so it is searched and not
            // compared. A text without %1 stays as it is.
            QVERIFY2(messages.first().contains(message.arg(QDir::toNativeSeparators(file("import.vcf")))),
                     qPrintable(messages.first()));
        }
        verifyListRestored();
    }

    void importMatchesASurnameWithAnApostrophe()
    {
        setPolicy(2);
        // The count of one shows that the apostrophe neither broke the search nor led to a second
        // D'Amico. The telephone shows that the stored row was the one updated.
        importText("BEGIN:VCARD\nN:D'Amico;Marta;;;\nTEL;HOME:06 9\nEND:VCARD\n");
        QCOMPARE(stored("select count(*) from Pazienti where Cognome = 'D''Amico'"), QString("1"));
        QCOMPARE(patient(3, "Telefono"), QString("06 9"));
    }

    void importOfANewPatient()
    {
        // Two new patients, so the duplicate policy plays no part. The first has a known
        // municipality and an unknown category, the second the reverse. "Via Roma N°3" must be
        // split into the street "Via Roma" and the number "3".
        importText(QString::fromUtf8("BEGIN:VCARD\nVERSION:4.0\nN:Nuovi;Nicolò;;;\nCATEGORIES:Sportivi\n"
                                     "ADR;HOME:;;Via Roma N°3;Sant'Angelo;;00201\nBDAY:19900315\nEND:VCARD\n"
                                     "BEGIN:VCARD\nN:Altri;Ada;;;\nCATEGORIES:Adulti\nADR;HOME:;;Via Po;Atlantide;;\n"
                                     "END:VCARD\n")
                       .toUtf8());
        const QString nuovi = stored("select Id from Pazienti where Cognome = 'Nuovi'");
        const int id = nuovi.toInt();
        QCOMPARE(patient(id, "Nome"), QString::fromUtf8("Nicolò"));
        QCOMPARE(patient(id, "Via"), QString("Via Roma"));
        QCOMPARE(patient(id, "Numero"), QString("3"));
        QCOMPARE(patient(id, "Cap"), QString("00201"));
        QCOMPARE(patient(id, "Comune_id"), QString("3"));
        QCOMPARE(patient(id, "NominativoDocumenti"), QString::fromUtf8("Nuovi Nicolò"));
        QCOMPARE(patient(id, "NominativoVisualizzato"), QString::fromUtf8("Nuovi Nicolò - 15/03/1990"));
        // A category not yet there is created, with no colour.
        const QString category = patient(id, "Categoria_ID");
        // The ifnull turns a missing colour into a word, so a null cannot make the whole joined
        // text null.
        QCOMPARE(stored("select Descrizione || '/' || ifnull(ColoreCategoria, 'nessuno') from PazientiCategoria"
                        " where ID = "
                        + category),
                 QString("Sportivi/nessuno"));
        // The new category must also be found in the category table the program has open, not only
        // in the database.
        QVERIFY(form_DB->TableCategoriePazienti.Locate("Descrizione", "Sportivi"));
        // A municipality not in the register leaves no key.
        const int altri = stored("select Id from Pazienti where Cognome = 'Altri'").toInt();
        QCOMPARE(patient(altri, "Categoria_ID"), QString("1"));
        QCOMPARE(patient(altri, "Comune"), QString("Atlantide"));
        QCOMPARE(patient(altri, "Comune_id"), QString());
        // Without a birth date the display name is just the name, with no dash after it.
        QCOMPARE(patient(altri, "NominativoVisualizzato"), QString("Altri Ada"));
        // The new patients show in the list by their display names.
        QVERIFY(f->patients().Locate("NominativoVisualizzato", QString::fromUtf8("Nuovi Nicolò - 15/03/1990")));
        verifyListRestored();
    }

    // Files written before: " N°" after every street, the postal code in
    // the region component, the birth date in the Italian form with a time.
    void importReadsFilesWrittenBefore()
    {
        // The file is written in Latin-1, where the degree sign is the single byte B0. That is not
        // valid UTF-8, so the import has to recognise the older encoding to find the "N°" mark.
        importText(QString::fromLatin1("\nBEGIN:VCARD\nVERSION:4.0\nN:Vecchi;Uno;;;\n"
                                       "ADR;HOME:;;Via Roma N\xB0;Roma;00100;\nBDAY:02/03/1950T195243Z\nEND:VCARD\n"
                                       "\nBEGIN:VCARD\nVERSION:4.0\nN:Vecchi;Due;;;\n"
                                       "ADR;HOME:;;Via Po N\xB0 7;Milano;20100;\nEND:VCARD\n")
                       .toLatin1());
        const int uno = stored("select Id from Pazienti where Nome = 'Uno'").toInt();
        QCOMPARE(patient(uno, "Via"), QString("Via Roma"));
        // Nothing follows the mark in "Via Roma N°", so the mark is removed from the street and
        // the number stays empty.
        QCOMPARE(patient(uno, "Numero"), QString());
        QCOMPARE(patient(uno, "Cap"), QString("00100"));
        QCOMPARE(patient(uno, "Comune_id"), QString("1"));
        // Day first, and the time after the T is dropped: 02/03/1950T195243Z becomes 2 March 1950
        // at midnight.
        QCOMPARE(patient(uno, "DataNascita"), QString("1950-03-02 00:00:00"));
        const int due = stored("select Id from Pazienti where Nome = 'Due'").toInt();
        QCOMPARE(patient(due, "Via"), QString("Via Po"));
        QCOMPARE(patient(due, "Numero"), QString("7"));
        QCOMPARE(patient(due, "Cap"), QString("20100"));
        QCOMPARE(patient(due, "Comune_id"), QString("2"));
        QVERIFY(f->shownMessages().isEmpty());
    }

    void aCardThatCannotBeStoredIsSkipped()
    {
        // Makes the database itself refuse one surname, so the failure happens while the row is
        // being stored and not while the card is read.
        f->exec("create trigger rifiuta before insert on Pazienti when new.Cognome = 'Rifiutato'"
                " begin select raise(abort, 'paziente rifiutato'); end;");
        // Five cards, five outcomes: stored, refused by the trigger, passed over for want of a
        // surname, and two stored without a birth date, one lacking its year and one with the year
        // 0024.
        importText("BEGIN:VCARD\nN:Primo;Uno;;;\nEND:VCARD\n"
                   "BEGIN:VCARD\nN:Rifiutato;Due;;;\nEND:VCARD\n"
                   "BEGIN:VCARD\nN:;Senza cognome;;;\nEND:VCARD\n"
                   "BEGIN:VCARD\nN:Terzo;Tre;;;\nBDAY:--0512\nEND:VCARD\n"
                   "BEGIN:VCARD\nN:Quarto;Quattro;;;\nBDAY:00240315\nEND:VCARD\n");
        // Each surname is joined to its birth date, if it has one. Plain names in the result
        // therefore prove that neither odd date was stored, and the cards after the refused one
        // that the import went on.
        QCOMPARE(stored("select group_concat(Cognome || ifnull(DataNascita, ''), ',') from (select * from Pazienti"
                        " where Id > 5 order by Id)"),
                 QString("Primo,Terzo,Quarto"));
        // The problems are gathered into one closing message. The card without a surname is not
        // mentioned in it but still counts in the numbering, so Terzo is card 4 and not 3.
        const QStringList messages = f->shownMessages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains("scheda 2, Rifiutato Due: ") && messages.first().contains("rifiutato"),
                 qPrintable(messages.first()));
        QVERIFY(messages.first().contains("scheda 4, Terzo Tre: importato senza la data di nascita \"--0512\""));
        QVERIFY(messages.first().contains("scheda 5, Quarto Quattro: importato senza la data di nascita \"00240315\""));
        QVERIFY(!messages.first().contains("Senza cognome"));
        verifyListRestored();
    }

    void importCancelledChangesNothing()
    {
        const int before = storedPatients();
        // The handler must take the cancelled dialog as the end of the import. The dialog is still
        // recorded, so its filter can be checked.
        f->script().cancelDialog();
        list().btImportaVCardClick();
        QCOMPARE(f->script().dialogs().first().options.filter, QString("Vcard|*.vcf"));
        QCOMPARE(storedPatients(), before);
    }

    void realWorldCardsImport_data()
    {
        QTest::addColumn<QString>("file");
        // An empty entry stands for a value the card does not give; the query turns nulls into
        // empty text so that the two compare equal.
        QTest::addColumn<QStringList>("columns"); // Cognome, Nome, Telefono, Cellulare, EMail, Via, Comune, Cap
        QTest::newRow("RFC 6350 author card: work details")
            << "rfc6350-author.vcf"
            << QStringList{"Perreault", "Simon", "+1-418-656-9254", "+1-418-262-6501", "simon.perreault@viagenie.ca",
                           "2875 Laurier", "Quebec", "G1V 2M2"};
        QTest::newRow("RFC 6350 property examples")
            << "rfc6350-properties.vcf"
            << QStringList{"Public", "John", "+1-555-555-5555", "", "jane_doe@example.com", "123 Main Street",
                           "Any Town", "91921-1234"};
        QTest::newRow("vCard 3.0 with CRLF")
            << "vcard30-crlf.vcf"
            << QStringList{"Bianchi", "Giulia", "06 1234567", "+39 333 1234567", "giulia.bianchi@example.it",
                           "Via Garibaldi 5", "Torino", "10121"};
        QTest::newRow("vCard 2.1 quoted-printable")
            << "vcard21-quoted-printable.vcf"
            << QStringList{QString::fromUtf8("Fornò"), QString::fromUtf8("Nicolò"), "0612345", "+393471234567",
                           "nicolo@example.it", QString::fromUtf8("Via della Libertà 3"),
                           QString::fromUtf8("Città di Castello"), "06012"};
        QTest::newRow("grouped and folded")
            << "grouped-folded.vcf"
            << QStringList{"Esposito", "Salvatore", "081 555 1234", "+39 340 765 4321",
                           "salvatore.esposito@example.com", "Via Toledo 256", "Napoli", "80134"};
    }
    void realWorldCardsImport()
    {
        // The fetched name hides the file() helper inside this test. The path is built from
        // cardsFolder(), since these cards are read from the source tree and not from the
        // program's folder.
        QFETCH(QString, file);
        QFETCH(QStringList, columns);
        importFile(cardsFolder() + file);
        // The only row above key 5 is the patient just added. Its columns are joined with bars in
        // the order of the data table, so one comparison covers all eight.
        QCOMPARE(stored("select Cognome || '|' || Nome || '|' || ifnull(Telefono, '') || '|' || ifnull(Cellulare, '')"
                        " || '|' || ifnull(EMail, '') || '|' || ifnull(Via, '') || '|' || ifnull(Comune, '') || '|'"
                        " || ifnull(Cap, '') from Pazienti where Id > 5"),
                 columns.join('|'));
        verifyListRestored();
    }
};

// The class is declared in a source file and uses Q_OBJECT, so the generated moc code has to be
// included below, after the class is complete.
QTEST_MAIN(TestPazientiVCard)
#include "tst_pazientivcard.moc"
