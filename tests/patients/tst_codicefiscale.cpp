/*
 * Checks the Italian fiscal code calculation in two ways: against results written out in tables,
 * and against a second calculation in the reference namespace. The tables cover single parts of
 * the code, short names, unusual dates and municipalities, and the check character by itself. The
 * last test builds 372 people and runs both calculations on each, collecting the differences so
 * that one run reports them all.
 */
#include "support/ReferenceFiscalCode.h"

#include "patients/logic/CodiceFiscale.h"

#include <QRegularExpression>
#include <QtTest>

#include <random>

namespace {

// Holds the inputs in the form ComputeFiscalCode takes them. sexText keeps its case, since F and f
// must both give a woman's code.
struct Person {
    QString surname;
    QString givenName;
    QDate birth;
    QString sexText;
    QString municipality;
};

// Names made of pieces that stress the rules: apostrophes, blanks, hyphens,
// accented and non-Latin-1 letters, pieces without consonants or vowels,
// sometimes in capitals or wrapped in blanks and tabs.
QString GeneratedName(std::minstd_rand &random)
{
    static const QStringList pieces = {
        "ro", "ssi", "ma", "ri", "o", "a", "e", "i", "u", "gn", "str", "ch", "k", "y",
        "j", "w", "x", "ò", "è", "à", "ù", "ì", "é", "'", " ", "-", "ß", "Ü", "Mc",
        "Fo", "Wu", "D'", "De ", "Lo ", "nn", "ll", "Io", "Ai", "tt", "b", "z"};
    QString name;
    const int count = 1 + int(random() % 4);
    for (int i = 0; i < count; ++i)
        name += pieces.at(int(random() % pieces.size()));
    // One outcome in six gives capitals, one adds blanks and a tab, and the other four capitalise
    // the start. Upper-casing ß gives SS, so a name can gain a consonant here.
    switch (random() % 6) {
    case 0: return name.toUpper();
    case 1: return QStringLiteral(" \t") + name + QLatin1Char(' ');
    default: return name.left(1).toUpper() + name.mid(1);
    }
}

// Every day from 1 to 31 in every month, both sexes written both ways,
// years from 1880 to 2029.
QList<Person> GeneratedPeople()
{
    static const QStringList sexTexts = {"M", "F", "f", "m"};
    static const QStringList municipalities = {"H501", "F205", "A001", "L219",
                                               "Z404", "d969", "G273", "b157"};
    // The fixed seed gives the same people on every run, so a mismatch can be repeated.
    std::minstd_rand random(20240517);
    QList<Person> people;
    for (int i = 0; i < 31 * 12; ++i) {
        const int year = 1880 + int(random() % 150);
        const int month = i / 31 + 1;
        // Index 60 is month 60 / 31 + 1 = 2 and day 60 % 31 + 1 = 30, which is cut to 28 or 29.
        // Without the cut the date would be invalid.
        const int day = std::min(i % 31 + 1, QDate(year, month, 1).daysInMonth());
        // Items in braces are evaluated from left to right, so the random draws keep a fixed
        // order. As 31 % 4 is 3, the sex shifts from month to month: day 1 gets M, m, f and F in
        // turn.
        people.append({GeneratedName(random), GeneratedName(random), QDate(year, month, day),
                       sexTexts.at(i % 4),
                       municipalities.at(int(random() % municipalities.size()))});
    }
    return people;
}

} // namespace

class TestCodiceFiscale : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void knownParts_data();
    void knownParts();
    void shortNamesArePadded_data();
    void shortNamesArePadded();
    void unusualInputs_data();
    void unusualInputs();
    void checkCharacter_data();
    void checkCharacter();
    void generatedPeopleMatchTheReference();
};

// The column from is an offset into the code: 0 for the surname, 3 for the given name, 6 for the
// year, month and day, 11 for the municipality and the check character after it.
void TestCodiceFiscale::knownParts_data()
{
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("givenName");
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<QString>("sex");
    QTest::addColumn<QString>("municipality");
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("expected");
    const QDate newYear1980(1980, 1, 1);
    const QDate march5(1980, 3, 5);
    QTest::newRow("Rossi") << "Rossi" << "Mario" << newYear1980 << "M" << "H501" << 0 << "RSS";
    // With too few consonants the vowels follow, and then X fills the gap.
    QTest::newRow("Fo") << "Fo" << "Dario" << newYear1980 << "M" << "H501" << 0 << "FOX";
    QTest::newRow("Poe") << "Poe" << "Edgar" << newYear1980 << "M" << "H501" << 0 << "POE";
    // A given name with four or more consonants uses the first, third and fourth: G, N, C, R, L
    // gives GCR. A surname takes the first three, as Moretti below gives MRT.
    QTest::newRow("Giancarlo") << "Rossi" << "Giancarlo"
        << newYear1980 << "M" << "H501" << 3 << "GCR";
    QTest::newRow("Anna") << "Rossi" << "Anna" << newYear1980 << "F" << "H501" << 3 << "NNA";
    QTest::newRow("Gianluca") << "Rossi" << "Gianluca"
        << newYear1980 << "M" << "H501" << 3 << "GLC";
    QTest::newRow("D'Amico") << "D'Amico" << "Mario" << newYear1980 << "M" << "H501" << 0 << "DMC";
    QTest::newRow("De Luca") << "De Luca" << "Mario" << newYear1980 << "M" << "H501" << 0 << "DLC";
    // C stands for March, and a woman's day has 40 added: 5 becomes 45, and the 1st becomes 41.
    QTest::newRow("female 5 March 1980") << "Rossi" << "Maria"
        << march5 << "F" << "H501" << 6 << "80C45";
    QTest::newRow("sex f") << "Rossi" << "Maria" << march5 << "f" << "H501" << 6 << "80C45";
    QTest::newRow("male 5 March 1980") << "Rossi" << "Mario"
        << march5 << "M" << "H501" << 6 << "80C05";
    QTest::newRow("female on the 1st") << "Rossi" << "Maria"
        << newYear1980 << "F" << "H501" << 9 << "41";
    QTest::newRow("lower-case municipality") << "Rossi" << "Mario"
        << newYear1980 << "M" << "h501" << 11 << "H501U";
    QTest::newRow("RSSMRA80A01H501") << "Rossi" << "Mario"
        << newYear1980 << "M" << "H501" << 0 << "RSSMRA80A01H501U";
    QTest::newRow("MRTMTT25D09F205") << "Moretti" << "Matteo"
        << QDate(1925, 4, 9) << "M" << "F205" << 0 << "MRTMTT25D09F205Z";
}

void TestCodiceFiscale::knownParts()
{
    QFETCH(QString, surname);
    QFETCH(QString, givenName);
    QFETCH(QDate, birth);
    QFETCH(QString, sex);
    QFETCH(QString, municipality);
    QFETCH(int, from);
    QFETCH(QString, expected);
    const QString code = ComputeFiscalCode(surname, givenName, birth, sex, municipality);
    QCOMPARE(code.size(), 16);
    QCOMPARE(code.mid(from, expected.size()), expected);
}

// The same text as surname and given name, since under four consonants
// both follow the same padding.
void TestCodiceFiscale::shortNamesArePadded_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Fo") << "Fo" << "FOX";
    QTest::newRow("Wu") << "Wu" << "WUX";
    QTest::newRow("Io") << "Io" << "IOX";
    QTest::newRow("Ai") << "Ai" << "AIX";
    QTest::newRow("Xx") << "Xx" << "XXX";
    QTest::newRow("two consonants, no vowel") << "Ng" << "NGX";
    QTest::newRow("one consonant, no vowel") << "J." << "JXX";
    QTest::newRow("three vowels") << "Eoa" << "EOA";
    QTest::newRow("one vowel") << "U" << "UXX";
    // Accented letters count neither as consonants nor as vowels.
    QTest::newRow("accented letters only") << "Òà" << "XXX";
    QTest::newRow("empty") << "" << "XXX";
}

void TestCodiceFiscale::shortNamesArePadded()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    const QString code = ComputeFiscalCode(name, name, QDate(1980, 1, 1), "M", "H501");
    // The name fills both the surname and the given name part, so Fo gives FOXFOX.
    QCOMPARE(code.left(6), expected + expected);
    QCOMPARE(code, reference::FiscalCode(name, name, QDate(1980, 1, 1), false, "H501"));
}

void TestCodiceFiscale::unusualInputs_data()
{
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<QString>("municipality");
    QTest::addColumn<QString>("expected");
    // An invalid date, or a municipality with anything but plain letters and digits, gives an
    // empty code. A wrong length does not: the code just comes out longer or shorter than 16.
    QTest::newRow("invalid date") << QDate() << "H501" << "";
    QTest::newRow("sign in the municipality") << QDate(1980, 1, 1) << "H-01" << "";
    QTest::newRow("accented municipality") << QDate(1980, 1, 1) << "È501" << "";
    QTest::newRow("five-character municipality: check of the first 15")
        << QDate(1980, 1, 1) << "H5011" << "RSSMRA80A01H5011U";
    // The 14 characters add up to 100, and 100 % 26 = 22 is W. The usual RSSMRA80A01H501 adds up
    // to 98, which leaves 20, or U.
    QTest::newRow("three-character municipality: check of all 14")
        << QDate(1980, 1, 1) << "H52" << "RSSMRA80A01H52W";
}

void TestCodiceFiscale::unusualInputs()
{
    QFETCH(QDate, birth);
    QFETCH(QString, municipality);
    QFETCH(QString, expected);
    QCOMPARE(ComputeFiscalCode("Rossi", "Mario", birth, "M", municipality), expected);
}

void TestCodiceFiscale::checkCharacter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("expected");
    QTest::newRow("RSSMRA80A01H501") << "RSSMRA80A01H501" << QChar('U');
    QTest::newRow("a 16th character is not counted") << "RSSMRA80A01H501U" << QChar('U');
    // The null QChar is the answer when a character has no value, so callers must pass capitals.
    QTest::newRow("lower case has no value") << "rssmra80a01h501" << QChar();
    QTest::newRow("a blank has no value") << "RSSMRA80A01 501" << QChar();
}

void TestCodiceFiscale::checkCharacter()
{
    QFETCH(QString, text);
    QFETCH(QChar, expected);
    QCOMPARE(FiscalCodeCheckCharacter(text), expected);
}

// QCOMPARE leaves the function when it fails, so a wrong reference stops the test before the loop.
void TestCodiceFiscale::generatedPeopleMatchTheReference()
{
    // The reference must itself give the published codes before it judges.
    QCOMPARE(reference::FiscalCode("Rossi", "Mario", QDate(1980, 1, 1), false, "H501"),
             QStringLiteral("RSSMRA80A01H501U"));
    QCOMPARE(reference::FiscalCode("Moretti", "Matteo", QDate(1925, 4, 9), false, "F205"),
             QStringLiteral("MRTMTT25D09F205Z"));

    QStringList mismatches;
    for (const Person &p : GeneratedPeople()) {
        // The reference takes a bool, so the case of the text is settled here.
        const bool female = p.sexText.compare("F", Qt::CaseInsensitive) == 0;
        const QString expected =
            reference::FiscalCode(p.surname, p.givenName, p.birth, female, p.municipality);
        const QString actual =
            ComputeFiscalCode(p.surname, p.givenName, p.birth, p.sexText, p.municipality);
        if (actual != expected)
            mismatches << QStringLiteral("[%1] [%2] %3 %4 %5: %6, expected %7")
                              .arg(p.surname, p.givenName, p.birth.toString(Qt::ISODate),
                                   p.sexText, p.municipality, actual, expected);
    }
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join('\n')));
}

QTEST_GUILESS_MAIN(TestCodiceFiscale)
#include "tst_codicefiscale.moc"
