/*
 * Checks the vCard writer and reader against literal texts, against each other, against sample
 * files and against a Python reader. Writing tables compare the whole text of WriteVCard; reading
 * tables pass bytes through a temporary file, because ReadVCards takes a path. Expected records
 * are given as Field=value lists, which verifyFields resolves through members(), so a field is
 * checked only if it has an entry in that map. The round trips go through WriteVCard, SaveVCards
 * and ReadVCards in that order and compare records at the end.
 */
#include "core/codecs/VCard4.h"
#include "core/helpers/HelperError.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The fields a table row checks, by the names of the record.
using Member = QString Vcard4::*;
// Maps a field's name to a pointer to that member, so that card.*(pointer) can read or set a field
// chosen by a string. A new field of the record needs an entry here before the tests notice it.
// Callers that set fields must use a name in the map, since value() gives a null pointer for
// others.
const QHash<QString, Member> &members()
{
    // Built on the first call and shared afterwards, so the reference returned stays valid for the
    // whole run.
    static const QHash<QString, Member> byName = {
        {"FamilyName", &Vcard4::FamilyName},     {"GivenName", &Vcard4::GivenName},
        {"AdditionalNames", &Vcard4::AdditionalNames}, {"HonorificPrefixes", &Vcard4::HonorificPrefixes},
        {"HonorificSuffixes", &Vcard4::HonorificSuffixes}, {"Organization", &Vcard4::Organization},
        {"Title", &Vcard4::Title},               {"PhotoPath", &Vcard4::PhotoPath},
        {"TelHome1", &Vcard4::TelHome1},         {"TelHome2", &Vcard4::TelHome2},
        {"FaxHome", &Vcard4::FaxHome},           {"TelWork1", &Vcard4::TelWork1},
        {"TelWork2", &Vcard4::TelWork2},         {"FaxWork", &Vcard4::FaxWork},
        {"CellHome1", &Vcard4::CellHome1},       {"CellHome2", &Vcard4::CellHome2},
        {"CellWork1", &Vcard4::CellWork1},       {"CellWork2", &Vcard4::CellWork2},
        {"EmailHome1", &Vcard4::EmailHome1},     {"EmailHome2", &Vcard4::EmailHome2},
        {"EmailHome3", &Vcard4::EmailHome3},     {"EmailHome4", &Vcard4::EmailHome4},
        {"EmailWork1", &Vcard4::EmailWork1},     {"EmailWork2", &Vcard4::EmailWork2},
        {"EmailWork3", &Vcard4::EmailWork3},     {"EmailWork4", &Vcard4::EmailWork4},
        {"UrlHome", &Vcard4::UrlHome},           {"UrlWork", &Vcard4::UrlWork},
        {"StreetHome", &Vcard4::StreetHome},     {"StreetWork", &Vcard4::StreetWork},
        {"RegionHome", &Vcard4::RegionHome},     {"RegionWork", &Vcard4::RegionWork},
        {"LocalityHome", &Vcard4::LocalityHome}, {"LocalityWork", &Vcard4::LocalityWork},
        {"HouseNumberHome", &Vcard4::HouseNumberHome}, {"HouseNumberWork", &Vcard4::HouseNumberWork},
        {"PostalCodeHome", &Vcard4::PostalCodeHome}, {"PostalCodeWork", &Vcard4::PostalCodeWork},
        {"Label", &Vcard4::Label},               {"UidRead", &Vcard4::UidRead},
        {"UidWrite", &Vcard4::UidWrite},         {"Note", &Vcard4::Note},
        {"Role", &Vcard4::Role},                 {"Revision", &Vcard4::Revision},
        {"Birthday", &Vcard4::Birthday},         {"Key", &Vcard4::Key},
        {"Geo", &Vcard4::Geo},                   {"Categories", &Vcard4::Categories},
    };
    return byName;
}

// "Field=value|Field=value": the fields a card must hold; every field not
// named must be empty.
void verifyFields(const Vcard4 &card, const QString &expected)
{
    // Looking up a field that was not named gives an empty string, which is how an unexpected
    // value in the card is caught. When a name comes twice the later pair wins; the round trip
    // relies on that for its dates.
    QHash<QString, QString> wanted;
    for (const QString &pair : expected.split(u'|', Qt::SkipEmptyParts)) {
        // Only the first equals sign divides, so a value may hold others, but it cannot hold the
        // bar that separates the pairs.
        const qsizetype equals = pair.indexOf(u'=');
        wanted.insert(pair.left(equals), pair.mid(equals + 1));
    }
    // A failing QVERIFY2 records the failure and leaves this function only; the calling test goes
    // on, for example to the next card.
    for (auto it = members().cbegin(); it != members().cend(); ++it)
        QVERIFY2(card.*(it.value()) == wanted.value(it.key()),
                 qPrintable(it.key() + ": " + card.*(it.value()) + " instead of " + wanted.value(it.key())));
}

// TEST_SOURCE_DIR must be set to the tests folder before the run; without it the path starts at
// the root and the sample cards are not found there.
QString cardsFolder()
{
    return QString::fromLocal8Bit(qgetenv("TEST_SOURCE_DIR")) + QStringLiteral("/core/codecs/cards/");
}

} // namespace

// Needed for the columns of type Vcard4 in the writing table.
Q_DECLARE_METATYPE(Vcard4)

class TestVCard4 : public QObject {
    Q_OBJECT

private:
    // One folder for all tests of the run, deleted with the test object, so each test must use a
    // file name of its own.
    QTemporaryDir m_dir;
    // Counts the files made by read(), so that the first is card1.vcf, the next card2.vcf, and no
    // row sees the bytes of another.
    int m_files = 0;

    // Stores the bytes exactly as given and hands the path to ReadVCards. A failure to write ends
    // the run with qFatal, because QVERIFY returns without a value and cannot stand in a function
    // that returns a list.
    QList<Vcard4> read(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("card%1.vcf").arg(++m_files));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the card file");
        // Closing flushes the buffered bytes; ReadVCards opens the file by its path and could
        // otherwise find it short.
        file.close();
        return ReadVCards(path);
    }

private Q_SLOTS:
    void writesTheLinesOfEachField_data();
    void writesTheLinesOfEachField();
    void readsWhatOtherProgramsWrite_data();
    void readsWhatOtherProgramsWrite();
    void readsNoCardWhereThereIsNone_data();
    void readsNoCardWhereThereIsNone();
    void roundTripKeepsEveryWrittenField();
    void noteOfSeveralLinesComesBackWhole();
    void savesUtf8();
    void unwritableFileIsAnError();
    void birthDates_data();
    void birthDates();
    void realWorldCards_data();
    void realWorldCards();
    void hostileValuesReadBackByEveryReader();
};

// The lines of a card, each ended by CR LF.
QString cardLines(const QStringList &lines)
{
    // The last line gets its CR LF only when there are lines, so an empty list does not leave a
    // blank line before END.
    return "BEGIN:VCARD\r\nVERSION:4.0\r\n" + lines.join("\r\n") + (lines.isEmpty() ? "" : "\r\n") + "END:VCARD\r\n";
}

void TestVCard4::writesTheLinesOfEachField_data()
{
    QTest::addColumn<Vcard4>("card");
    QTest::addColumn<QString>("text");
    // FN has the name before the surname, while N starts with the surname and keeps all five
    // places, the three empty ones included.
    Vcard4 name;
    name.FamilyName = "Rossi";
    name.GivenName = "Mario";
    QTest::newRow("surname and name") << name << cardLines({"FN:Mario Rossi", "N:Rossi;Mario;;;"});
    // Only the organisation is added to the copy, which shows that FN changes to it while N stays
    // the same.
    Vcard4 organization = name;
    organization.Organization = "Studio; Rossi";
    QTest::newRow("organisation names the card")
        << organization << cardLines({"FN:Studio\\; Rossi", "N:Rossi;Mario;;;", "ORG:Studio\\; Rossi"});
    Vcard4 givenOnly;
    givenOnly.GivenName = "Mario";
    QTest::newRow("no surname: FN only, as the standard requires one") << givenOnly << cardLines({"FN:Mario"});
    // The CR LF in the note becomes one escaped n, and separators are escaped in the address and
    // the path too. The media type comes from the file's ending in small letters: b.JPG gives
    // image/jpg.
    Vcard4 separators;
    separators.Note = "a;b,c\\d\r\ne";
    separators.UrlHome = "http://a;b,c";
    separators.PhotoPath = "/foto/a;b.JPG";
    separators.Categories = "Diabetici, tipo 2";
    QTest::newRow("every value escaped")
        << separators
        << cardLines({"FN:", "CATEGORIES:Diabetici\\, tipo 2", "URL;TYPE=home:http://a\\;b\\,c",
                      "PHOTO;MEDIATYPE=image/jpg:/foto/a\\;b.JPG", "NOTE:a\\;b\\,c\\\\d\\ne"});
    // ADR has seven places; the street goes to the third, the town to the fourth and the postal
    // code to the sixth. The comma belongs to the street and is escaped, so it does not start a
    // list.
    Vcard4 street;
    street.StreetHome = "Via Roma, 3";
    street.LocalityHome = "Roma";
    street.PostalCodeHome = "00100";
    QTest::newRow("street without a number") << street << cardLines({"FN:", "ADR;TYPE=home:;;Via Roma\\, 3;Roma;;00100;"});
    // The number has no place of its own in ADR: it is added to the street after " N°", the same
    // mark at which the reading table expects it to be split off again.
    Vcard4 numbered = street;
    numbered.HouseNumberHome = "12/A";
    QTest::newRow("street with its number")
        << numbered << cardLines({"FN:", "ADR;TYPE=home:;;Via Roma\\, 3 N°12/A;Roma;;00100;"});
    // A town alone is enough for an ADR line; the street's place stays empty but keeps its
    // semicolon, or the town would be read as the street.
    Vcard4 town;
    town.LocalityWork = "Roma";
    town.PostalCodeWork = "00100";
    QTest::newRow("town without a street") << town << cardLines({"FN:", "ADR;TYPE=work:;;;Roma;;00100;"});
    Vcard4 uid;
    uid.UidRead = "tolvanerap57";
    QTest::newRow("uid read alone") << uid << cardLines({"FN:", "UID:tolvanerap57"});
    // The row above holds its own copy of the record, so this change does not reach it. UidWrite
    // goes in front of UidRead: "x-" and "tolvanerap57" make a single UID.
    uid.UidWrite = "x-";
    QTest::newRow("uid written ahead") << uid << cardLines({"FN:", "UID:x-tolvanerap57"});
    // The revision is stored as a bare day and gets a time in the file, which the reader is
    // expected to drop again; the birthday is written as it is.
    Vcard4 dates;
    dates.Birthday = "19800512";
    dates.Revision = "20240101";
    QTest::newRow("birthday as a date") << dates << cardLines({"FN:", "REV:20240101T195243Z", "BDAY:19800512"});
    // Set in another order than the expected lines, which follow the writer's fixed order: home
    // voice, home fax, work cell, then e-mail.
    Vcard4 phones;
    phones.CellWork2 = "6";
    phones.TelHome1 = "1";
    phones.FaxHome = "3";
    phones.EmailWork1 = "w@x.it";
    QTest::newRow("phone and e-mail kinds as TYPE parameters")
        << phones
        << cardLines({"FN:", "TEL;TYPE=home,voice:1", "TEL;TYPE=home,fax:3", "TEL;TYPE=work,cell:6",
                      "EMAIL;TYPE=work:w@x.it"});
    // After the fold comes one space, which belongs to the folding and not to the note. The first
    // "ò" takes two octets, so keeping it on the first line would make 77.
    Vcard4 folded;
    folded.Note = QString(70, 'a') + QString::fromUtf8("òò😀b");
    // "NOTE:" and 70 letters are 75 octets: each line stops where the next
    // character would pass them, never inside one.
    QTest::newRow("folded at 75 octets on character boundaries")
        << folded << cardLines({"FN:", "NOTE:" + QString(70, 'a') + QString::fromUtf8("\r\n òò😀b")});
}

void TestVCard4::writesTheLinesOfEachField()
{
    QFETCH(Vcard4, card);
    QFETCH(QString, text);
    QCOMPARE(WriteVCard(card), text);
}

void TestVCard4::readsWhatOtherProgramsWrite_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("fields");
    // Puts lines with LF endings into a card; each line passed must end with its own LF, because
    // END:VCARD follows directly. CR LF has a row of its own.
    const auto card = [](const char *lines) {
        return QByteArray("BEGIN:VCARD\nVERSION:4.0\n") + lines + "END:VCARD\n";
    };
    QTest::newRow("name components") << card("N:Rossi;Mario;Luigi;Dott.;Jr\n")
                                     << "FamilyName=Rossi|GivenName=Mario|AdditionalNames=Luigi|"
                                        "HonorificPrefixes=Dott.|HonorificSuffixes=Jr";
    QTest::newRow("CRLF: no CR in the values")
        << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nN:Rossi;Mario;;;\r\nNOTE:nota\r\nEND:VCARD\r\n")
        << "FamilyName=Rossi|GivenName=Mario|Note=nota";
    // A fold takes away the line break and one space or tab. The note's second line starts with
    // two spaces, so one is left between "nota" and "lunga".
    QTest::newRow("folded lines joined") << card("NOTE:una nota\n  lunga\nEMAIL;HOME:a@\n\tb.it\n")
                                         << "Note=una nota lunga|EmailHome1=a@b.it";
    // The kind counts in any case, quoted, in a list or spread over two parameters. The quoted
    // "voice,home" number is the second home one after "1", so it lands in TelHome2.
    QTest::newRow("type parameters in any form")
        << card("TEL;TYPE=home:1\nTEL;type=WORK:2\nTEL;TYPE=\"voice,home\":3\nTEL;TYPE=CELL,HOME:4\n"
                "TEL;Type=Fax;Type=Work:5\n")
        << "TelHome1=1|TelWork1=2|TelHome2=3|CellHome1=4|FaxWork=5";
    // Both addresses count as home ones and the later replaces the earlier whole: neither the
    // region TO nor the code 10100 of Via Po may remain beside Via Dora.
    QTest::newRow("untyped numbers and addresses are personal")
        << card("TEL:06 123\nEMAIL:a@b.it\nADR:;;Via Po 1;Torino;TO;10100;\nADR;TYPE=postal:;;Via Dora;Ivrea;;;\n")
        << "TelHome1=06 123|EmailHome1=a@b.it|StreetHome=Via Dora|LocalityHome=Ivrea";
    // The seventh place, the country, shows up in none of the fields checked.
    QTest::newRow("work address") << card("ADR;WORK:;;Via Po 1;Torino;TO;10100;Italia\n")
                                  << "StreetWork=Via Po 1|LocalityWork=Torino|RegionWork=TO|PostalCodeWork=10100";
    // The group name and its dot are taken off before the property is recognised; X-ABADR is a
    // property of no interest and leaves no trace.
    QTest::newRow("grouped properties")
        << card("item1.ADR;type=HOME:;;Via Toledo 256;Napoli;NA;80134;Italia\nitem1.X-ABADR:it\n"
                "item2.TEL:081 1\n")
        << "StreetHome=Via Toledo 256|LocalityHome=Napoli|RegionHome=NA|PostalCodeHome=80134|TelHome1=081 1";
    // The value also ends at its first semicolon, so the extension is lost.
    QTest::newRow("telephone addresses lose tel:")
        << card("TEL;VALUE=uri;TYPE=\"work,voice\":tel:+1-418-656-9254;ext=102\n") << "TelWork1=+1-418-656-9254";
    // The value starts at the first colon outside quotes; taking the one in "Via Po: 1" would cut
    // the label in two and lose the type.
    QTest::newRow("quoted colon in a parameter")
        << card("ADR;LABEL=\"Via Po: 1\";TYPE=home:;;Via Po;Torino;;10100;\n")
        << "StreetHome=Via Po|LocalityHome=Torino|PostalCodeHome=10100";
    // There are two places for home numbers: the first keeps its number, and each further one
    // replaces the second, so 5 is left.
    QTest::newRow("five home numbers") << card("TEL;HOME;VOICE:1\nTEL;HOME;VOICE:2\nTEL;HOME;VOICE:3\n"
                                               "TEL;HOME;VOICE:4\nTEL;HOME;VOICE:5\n")
                                       << "TelHome1=1|TelHome2=5";
    // The same rule with four places: the fifth address replaces the fourth.
    QTest::newRow("five home e-mails") << card("EMAIL;HOME:1\nEMAIL;HOME:2\nEMAIL;HOME:3\nEMAIL;HOME:4\nEMAIL;HOME:5\n")
                                       << "EmailHome1=1|EmailHome2=2|EmailHome3=3|EmailHome4=5";
    // A mark with nothing behind it, as in "Via Po N°", is removed as well and leaves the house
    // number empty.
    QTest::newRow("house number split from the street")
        << card("ADR;HOME:;;Via Roma N°12;Roma;;00100\nADR;WORK:;;Via Po N°;Torino;;;\n")
        << "StreetHome=Via Roma|HouseNumberHome=12|LocalityHome=Roma|PostalCodeHome=00100|"
           "StreetWork=Via Po|LocalityWork=Torino";
    // The text is cut at the T and not rewritten: a date with hyphens keeps them.
    QTest::newRow("dates lose their time") << card("BDAY:19800512\nREV:1980-05-12T00:00:00Z\n")
                                           << "Birthday=19800512|Revision=1980-05-12";
    // Of "Studio;Reparto" only the part before the semicolon is kept, while the comma in GEO
    // stays. A URL without a type goes to work, unlike untyped telephones, which go to home.
    QTest::newRow("single values up to a semicolon")
        << card("ORG:Studio;Reparto\nTITLE:Dott.\nUID:abc\nCATEGORIES:Adulti\nROLE:r\nGEO:geo:1,2\nKEY:k\n"
                "LABEL:l\nURL:http://w\nURL;HOME:http://h\n")
        << "Organization=Studio|Title=Dott.|UidRead=abc|Categories=Adulti|Role=r|Geo=geo:1,2|Key=k|Label=l|"
           "UrlWork=http://w|UrlHome=http://h";
    // An equals sign at the end of a line joins the next one with nothing in between. The encoding
    // is recognised both as ENCODING=QUOTED-PRINTABLE and as the bare word.
    QTest::newRow("quoted-printable with a soft line break")
        << card("N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Forn=C3=B2;Nicol=C3=B2;;;\n"
                "NOTE;QUOTED-PRINTABLE:prima=\nseconda\n")
        << QString::fromUtf8("FamilyName=Fornò|GivenName=Nicolò|Note=primaseconda");
    // Here "ò" is the single byte F2, where UTF-8 has C3 B2, so the CHARSET parameter must decide
    // how the decoded bytes are read.
    QTest::newRow("quoted-printable in Latin-1")
        << card("N;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:Forn=F2;;;;\n") << QString::fromUtf8("FamilyName=Fornò");
    // The value is divided at bare semicolons before the escapes are undone, so the escaped one
    // stays inside the surname. A backslash before a letter without a meaning, as in \x, is kept.
    QTest::newRow("escapes read as the characters they stand for")
        << card("ADR;HOME:;;Piazza Navona\\, 3;Roma;;00186;\nN:D'Angelo\\;Rossi;Luca;;;\n"
                "NOTE:prima riga\\nseconda\\, terza\\\\fine\\x\n")
        << "StreetHome=Piazza Navona, 3|LocalityHome=Roma|PostalCodeHome=00186|FamilyName=D'Angelo;Rossi|"
           "GivenName=Luca|Note=prima riga\nseconda, terza\\fine\\x";
    // Neither line may end the card or spoil the N line after them.
    QTest::newRow("lines without a name or a colon are ignored") << card(":x\nsenza due punti\nN:Rossi;;;;\n")
                                                                 << "FamilyName=Rossi";
}

void TestVCard4::readsWhatOtherProgramsWrite()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, fields);
    const QList<Vcard4> cards = read(file);
    QCOMPARE(cards.size(), 1);
    verifyFields(cards.first(), fields);
}

void TestVCard4::readsNoCardWhereThereIsNone_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("cards");
    QTest::newRow("empty file") << QByteArray() << 0;
    // The search for BEGIN must not stop after a fixed number of bytes.
    QTest::newRow("junk of any length first") << QByteArray(50001, 'x') + "\nBEGIN:VCARD\nN:Rossi;;;;\nEND:VCARD\n"
                                              << 1;
    QTest::newRow("a file of another kind") << QByteArray("Cognome;Nome\nRossi;Anna\n") << 0;
    // Both markers stand inside the note here, not at the start of a line, so the card goes on to
    // the real END and no second card appears.
    QTest::newRow("a card ends only at its END line")
        << QByteArray("BEGIN:VCARD\nN:A;;;;\nNOTE:nota END:VCARD BEGIN:VCARD N:Finto\nEND:VCARD\n") << 1;
    // The second card never reaches an END line and is dropped; the finished one before it is
    // still returned.
    QTest::newRow("a card without its end, and the one after it")
        << QByteArray("BEGIN:VCARD\nN:A;;;;\nEND:VCARD\nBEGIN:VCARD\nN:B;;;;\n") << 1;
    // The last END has no line break after it, so the end of the file must close a line too.
    QTest::newRow("markers in any case") << QByteArray("begin:vcard\nN:A;;;;\nEnd:VCard\nBEGIN:vCard\nN:B;;;;\nEND:VCARD")
                                         << 2;
}

void TestVCard4::readsNoCardWhereThereIsNone()
{
    QFETCH(QByteArray, file);
    QFETCH(int, cards);
    QCOMPARE(read(file).size(), cards);
}

// Fills the fields by name, saves the same card twice and compares the second one read. The three
// fields in members() that are not listed here, Label, UidWrite and Geo, must come back empty.
void TestVCard4::roundTripKeepsEveryWrittenField()
{
    Vcard4 card;
    // Every field the writer writes, each with a value of its own.
    const QStringList written = {
        "FamilyName", "GivenName",  "AdditionalNames", "HonorificPrefixes", "HonorificSuffixes", "Organization",
        "Title",      "PhotoPath",  "TelHome1",        "TelHome2",          "FaxHome",           "TelWork1",
        "TelWork2",   "FaxWork",    "CellHome1",       "CellHome2",         "CellWork1",         "CellWork2",
        "EmailHome1", "EmailHome2", "EmailHome3",      "EmailHome4",        "EmailWork1",        "EmailWork2",
        "EmailWork3", "EmailWork4", "UrlHome",         "UrlWork",           "StreetHome",        "StreetWork",
        "RegionHome", "RegionWork", "LocalityHome",    "LocalityWork",      "HouseNumberHome",   "HouseNumberWork",
        "PostalCodeHome", "PostalCodeWork", "UidRead", "Note", "Role", "Revision", "Birthday", "Key", "Categories",
    };
    QString expected;
    for (const QString &field : written) {
        // The field's own name in the value shows up any mix-up between fields. The degree sign
        // stands without an N before it, so it must not be taken for the house number mark.
        // PhotoPath needs a real ending for its media type.
        const QString value = field == "PhotoPath" ? QString("/foto/p.jpg") : field + QString::fromUtf8(" ° ò");
        card.*(members().value(field)) = value;
        expected += field + '=' + value + '|';
    }
    // These two were given ordinary text in the loop and need dates instead, because the writer
    // adds a time to the revision and the reader cuts it off. The pairs appended to expected
    // override the earlier ones.
    card.Revision = "20240101";
    card.Birthday = "19800512";
    expected += "Revision=20240101|Birthday=19800512";
    const QString path = m_dir.filePath("roundtrip.vcf");
    SaveVCards(path, WriteVCard(card) + WriteVCard(card));
    const QList<Vcard4> cards = ReadVCards(path);
    QCOMPARE(cards.size(), 2);
    // The second card is the telling one: it also shows that nothing of the first spilled over.
    verifyFields(cards.at(1), expected);
}

// A line of the note that looks like a property must not become one.
void TestVCard4::noteOfSeveralLinesComesBackWhole()
{
    Vcard4 card;
    card.FamilyName = "Rossi";
    // The last two characters are a real backslash and an n, not a line break. The writer must
    // double the backslash, or the reader would make a new line of them. The CR LF comes back as
    // LF alone.
    card.Note = "prima riga\r\nUID:tolvanerap5\nC:\\dati\\n";
    const QString path = m_dir.filePath("note.vcf");
    SaveVCards(path, WriteVCard(card));
    const QList<Vcard4> cards = ReadVCards(path);
    QCOMPARE(cards.size(), 1);
    QCOMPARE(cards.first().Note, QString("prima riga\nUID:tolvanerap5\nC:\\dati\\n"));
    // Had the note's second line been read as a property, its UID would be here.
    QCOMPARE(cards.first().UidRead, QString());
}

// Looks at the raw bytes, because ReadVCards also copes with other encodings and would hide a file
// saved in one of them.
void TestVCard4::savesUtf8()
{
    Vcard4 card;
    card.FamilyName = QString::fromUtf8("Nicolò");
    card.StreetHome = "Via Roma";
    card.HouseNumberHome = "1";
    const QString path = m_dir.filePath("utf8.vcf");
    SaveVCards(path, WriteVCard(card));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.contains(QString::fromUtf8("N:Nicolò;").toUtf8()));
    QVERIFY(bytes.contains(QString::fromUtf8("Via Roma N°1").toUtf8()));
}

void TestVCard4::unwritableFileIsAnError()
{
    // The folder in the path does not exist, and SaveVCards must report that by throwing instead
    // of returning quietly.
    QVERIFY_THROWS_EXCEPTION(HelperError, SaveVCards(m_dir.filePath("no/such/folder.vcf"), "x"));
}

void TestVCard4::birthDates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::newRow("basic ISO") << "19800512" << QDate(1980, 5, 12);
    QTest::newRow("extended ISO") << "1980-05-12" << QDate(1980, 5, 12);
    QTest::newRow("Italian short") << "12/05/1980" << QDate(1980, 5, 12);
    // The day comes first: 2/5 is 2 May, not 5 February.
    QTest::newRow("Italian without zeros") << "2/5/1980" << QDate(1980, 5, 2);
    // An invalid QDate is the answer expected for a text that gives no full date; no exception is
    // thrown.
    QTest::newRow("no year") << "--0512" << QDate();
    QTest::newRow("not a day") << "19800231" << QDate();
    QTest::newRow("words") << "ieri" << QDate();
    // The opposite direction, checked once while the table is built, as it has no row of its own:
    // day and month get their leading zeros.
    QCOMPARE(VCardDateText(QDate(1980, 5, 2)), QString("19800502"));
}

void TestVCard4::birthDates()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(ReadVCardDate(text), date);
}

// Each row names a file in the cards folder and the fields of its cards, with # between one card
// and the next. Values here can therefore hold neither # nor the bar.
void TestVCard4::realWorldCards_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("fields");
    // The birthday without a year is kept as text, although ReadVCardDate makes no date of such a
    // value. The comma between the two suffixes stays as well.
    QTest::newRow("RFC 6350 author card")
        << "rfc6350-author.vcf"
        << "FamilyName=Perreault|GivenName=Simon|HonorificSuffixes=ing. jr,M.Sc.|Birthday=--0203|"
           "Organization=Viagenie|StreetWork=2875 Laurier|LocalityWork=Quebec|RegionWork=QC|"
           "PostalCodeWork=G1V 2M2|TelWork1=+1-418-656-9254|CellWork1=+1-418-262-6501|"
           "EmailWork1=simon.perreault@viagenie.ca|Geo=geo:46.772673,-71.282945|"
           "Key=http://www.viagenie.ca/simon.perreault/simon.asc|UrlHome=http://nomis80.org";
    QTest::newRow("RFC 6350 property examples")
        << "rfc6350-properties.vcf"
        << "FamilyName=Public|GivenName=John|AdditionalNames=Quinlan|HonorificPrefixes=Mr.|HonorificSuffixes=Esq.|"
           "StreetHome=123 Main Street|LocalityHome=Any Town|RegionHome=CA|PostalCodeHome=91921-1234|"
           "TelHome1=+1-555-555-5555|TelHome2=+33-01-23-45-67|EmailWork1=jqpublic@xyz.example.com|"
           "EmailHome1=jane_doe@example.com|Birthday=19960415|UidRead=urn:uuid:f81d4fae-7dec-11d0-a765-00a0c91e6bf6";
    QTest::newRow("vCard 3.0 with CRLF")
        << "vcard30-crlf.vcf"
        << "FamilyName=Bianchi|GivenName=Giulia|CellHome1=+39 333 1234567|TelHome1=06 1234567|"
           "EmailHome1=giulia.bianchi@example.it|StreetHome=Via Garibaldi 5|LocalityHome=Torino|RegionHome=TO|"
           "PostalCodeHome=10121|Birthday=1975-03-21";
    QTest::newRow("vCard 2.1 quoted-printable")
        << "vcard21-quoted-printable.vcf"
        << QString::fromUtf8("FamilyName=Fornò|GivenName=Nicolò|CellHome1=+393471234567|TelHome1=0612345|"
                             "EmailHome1=nicolo@example.it|StreetHome=Via della Libertà 3|"
                             "LocalityHome=Città di Castello|RegionHome=PG|PostalCodeHome=06012");
    QTest::newRow("grouped and folded")
        << "grouped-folded.vcf"
        << "FamilyName=Esposito|GivenName=Salvatore|CellHome1=+39 340 765 4321|TelHome1=081 555 1234|"
           "EmailHome1=salvatore.esposito@example.com|StreetHome=Via Toledo 256|LocalityHome=Napoli|"
           "RegionHome=NA|PostalCodeHome=80134|Note=Preferisce essere chiamato al mattino e mai dopo le diciotto "
           "grazie|Birthday=1968-11-02";
    // Only the middle card may fall back to another encoding; the letters expected in the first
    // and third are right only if they are still read as UTF-8.
    QTest::newRow("one bad byte spoils only its own card")
        << "one-bad-byte.vcf"
        << QString::fromUtf8("FamilyName=Città|GivenName=Niccolò#FamilyName=Rossiÿ|GivenName=Anna#"
                             "FamilyName=D’Angelo|GivenName=Lucà");
    // The curly apostrophe and the euro sign tell the two apart: Windows-1252 has them, while
    // Latin-1 has control codes at those bytes.
    QTest::newRow("Windows-1252, not Latin-1")
        << "windows-1252.vcf" << QString::fromUtf8("FamilyName=D’Angelo|GivenName=Niccolò|Note=€ 50,00 da saldare");
    // The bytes of one letter lie on two lines, so the lines must be joined before the text is
    // decoded.
    QTest::newRow("a fold inside a letter") << "fold-inside-a-letter.vcf"
                                            << QString::fromUtf8("FamilyName=Città|GivenName=Niccolò");
    QTest::newRow("UTF-16 little-endian with its mark") << "utf16le-bom.vcf"
                                                        << QString::fromUtf8("FamilyName=Esposito|GivenName=Ciro|Note=Città");
    QTest::newRow("UTF-16 big-endian with its mark") << "utf16be-bom.vcf"
                                                     << QString::fromUtf8("FamilyName=Esposito|GivenName=Ciro|Note=Città");
    QTest::newRow("CR alone ends the lines") << "cr-only.vcf"
                                             << "FamilyName=Bianchi|GivenName=Luca|TelHome1=06 1#FamilyName=Verdi|GivenName=Ada";
    QTest::newRow("cards separated by NUL bytes") << "nul-separated.vcf"
                                                  << "FamilyName=Primo|GivenName=Uno#FamilyName=Secondo|GivenName=Due";
    // The note keeps all its text after the semicolon, unlike ORG in the table above.
    QTest::newRow("semicolon kept, quoted-printable to its last letter, categories as a list")
        << "real-world-values.vcf"
        << QString::fromUtf8("FamilyName=Russo|GivenName=Maria|Note=Controllo pressione; glicemia a digiuno|"
                             "StreetHome=Via Roma 1|LocalityHome=Città|Title=Papà|Categories=Diabetici, tipo 2");
}

void TestVCard4::realWorldCards()
{
    QFETCH(QString, file);
    QFETCH(QString, fields);
    const QList<Vcard4> cards = ReadVCards(cardsFolder() + file);
    const QStringList each = fields.split('#');
    // Must come before the loop: a difference ends the test here, so each.at(i) stays within the
    // list.
    QCOMPARE(cards.size(), each.size());
    for (qsizetype i = 0; i < cards.size(); ++i)
        verifyFields(cards.at(i), each.at(i));
}

// Debian's vCard reader, independent of ours, on the file we wrote: every
// card's values as it parsed them, as JSON.
const char *const VobjectReader = R"(
import json, sys, vobject
cards = []
for card in vobject.readComponents(open(sys.argv[1], encoding='utf-8', newline='').read()):
    def one(name):
        value = card.contents[name][0].value if name in card.contents else ''
        return value[0] if isinstance(value, list) else value
    adr = one('adr')
    cards.append({
        'FamilyName': card.n.value.family, 'GivenName': card.n.value.given, 'Note': one('note'),
        'Categories': one('categories'), 'StreetHome': adr.street if adr else '',
        'LocalityHome': adr.city if adr else '', 'TelHome1': one('tel'), 'EmailHome1': one('email'),
        'UrlHome': one('url'), 'UidRead': one('uid'),
    })
print(json.dumps(cards))
)";

// Writes ten cards of awkward values, checks the layout of the file, then has both ReadVCards and
// the Python script read it. Both must give back the same values, so an error shared by our writer
// and reader shows as well.
void TestVCard4::hostileValuesReadBackByEveryReader()
{
    // Among these are a path ending in a backslash, a note that imitates a whole second card, and
    // a long run that must fold near characters of several octets.
    const QStringList hostile = {
        "€ 50,00 da saldare",
        "Controllo pressione; glicemia a digiuno",
        "C:\\dati\\nuovi\\",
        "prima riga\nseconda riga\r\nterza",
        "nota END:VCARD\nBEGIN:VCARD\nN:Finto;Paziente",
        QString::fromUtf8("D’Angelo Niccolò Lucà ÀÈÌÒÙ"),
        QString::fromUtf8("😀 emoji e ünïcödé ∑"),
        "Diabetici, tipo 2",
        "virgolette \"doppie\" e 'apici': due punti",
        QString(90, 'x') + QString::fromUtf8("àèìòù😀") + QString(80, 'y'),
    };
    // These names are also the keys of the script's JSON, so one name finds the value in both
    // results; a field added here must be added to the script.
    const QStringList fields = {"FamilyName", "GivenName", "Note", "Categories", "StreetHome", "LocalityHome",
                                "TelHome1", "EmailHome1", "UrlHome", "UidRead"};
    QString text;
    QList<Vcard4> written;
    for (int i = 0; i < hostile.size(); ++i) {
        Vcard4 card;
        // Ten values and ten fields, shifted by one for each card, bring every value into every
        // field once: in card 3 the last field, number 9, gets value 12 % 10 = 2.
        for (int f = 0; f < fields.size(); ++f)
            card.*(members().value(fields.at(f))) = hostile.at((i + f) % hostile.size());
        written.append(card);
        text += WriteVCard(card);
    }
    const QString path = m_dir.filePath("ostili.vcf");
    SaveVCards(path, text);
    const QByteArray bytes = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // CR LF only, no blank line, no line over 75 octets.
    QVERIFY(!bytes.contains("\r\n\r\n"));
    // Splitting at LF leaves the CR on each line and one empty piece after the last CR LF, which
    // is let through.
    for (const QByteArray &line : bytes.split('\n')) {
        QVERIFY2(line.isEmpty() || line.endsWith('\r'), line.constData());
        // 75 octets and the CR still attached.
        QVERIFY2(line.size() <= 76, line.constData());
    }

    const QList<Vcard4> ours = ReadVCards(path);
    QCOMPARE(ours.size(), written.size());
    QProcess reader;
    // The arguments go to Python without a shell, so the quotes and line breaks of the script need
    // no escaping; the path becomes sys.argv[1]. The machine needs python3 with the vobject
    // module.
    reader.start("/usr/bin/python3", {"-c", VobjectReader, path});
    // Also false when the program cannot be started, so a missing Python fails the test here.
    QVERIFY(reader.waitForFinished(30000));
    QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
    const QJsonArray theirs = QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
    QCOMPARE(theirs.size(), written.size());
    for (int i = 0; i < written.size(); ++i) {
        for (const QString &field : fields) {
            // The record as it was before writing serves as the measure for both readers, not the
            // result of one for the other.
            const QString expected = written.at(i).*(members().value(field));
            // Line breaks come back as the one LF the escape stands for.
            const QString read = QString(expected).replace("\r\n", "\n");
            QCOMPARE(ours.at(i).*(members().value(field)), read);
            QCOMPARE(theirs.at(i).toObject().value(field).toString(), read);
        }
    }
}

// Runs without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TestVCard4)
#include "tst_vcard4.moc"
