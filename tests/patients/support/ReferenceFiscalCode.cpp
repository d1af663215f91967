/*
 * Computes a fiscal code independently, as an expected value for the tests. FiscalCode joins two
 * three-letter name codes, the birth date and the municipality into 15 characters, then appends a
 * check character computed from those.
 */
#include "ReferenceFiscalCode.h"

#include <QRegularExpression>

namespace reference {

// A second calculation of the code, written from the published rules and
// kept apart from the product's: letters are picked by pattern, the given
// name drops its second consonant, and the check character reads the
// published tables of the 36 characters.
namespace {

// Removes whatever is not a plain Latin letter before upper-casing: "D'Amico" becomes "DAMICO".
QString AsciiLetters(const QString &name)
{
    QString letters = name;
    letters.remove(QRegularExpression(QStringLiteral("[^A-Za-z]")));
    return letters.toUpper();
}

// Consonants come first, then vowels, then X as padding, cut to three: "Anna" gives NNA, "Fo"
// gives FOX. A given name with four or more consonants loses the second: "Gianfranco" has GNFRNC,
// becomes GFRNC and yields GFR.
QString NameCode(const QString &name, bool givenName)
{
    const QString letters = AsciiLetters(name);
    QString consonants = letters;
    consonants.remove(QRegularExpression(QStringLiteral("[AEIOU]")));
    QString vowels = letters;
    vowels.remove(QRegularExpression(QStringLiteral("[^AEIOU]")));
    if (givenName && consonants.size() > 3)
        consonants.remove(1, 1);
    return (consonants + vowels + QStringLiteral("XXX")).left(3);
}

// Needs 15 digits or capital letters; another character would make indexOf return -1 and index
// outside the tables. Positions count from 1, so the first character uses the odd table. A total
// of 107 leaves 3 after division by 26, the letter D.
QChar CheckCharacter(const QString &first15)
{
    static const QString characters = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    static constexpr int odd[36] = {1,  0,  5,  7,  9,  13, 15, 17, 19, 21, 1,  0,
                                    5,  7,  9,  13, 15, 17, 19, 21, 2,  4,  18, 20,
                                    11, 3,  6,  8,  12, 14, 16, 10, 22, 25, 24, 23};
    static constexpr int even[36] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  0,  1,
                                     2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                     14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
    int total = 0;
    for (int position = 1; position <= 15; ++position) {
        const auto k = characters.indexOf(first15.at(position - 1));
        total += position % 2 == 1 ? odd[k] : even[k];
    }
    return QLatin1Char(char('A' + total % 26));
}

} // namespace

QString FiscalCode(const QString &surname, const QString &givenName, const QDate &birth,
                   bool female, const QString &municipality)
{
    // The birth date must be valid, since its month indexes the letter string. A woman born on 1
    // February 1980 gives 80B41, a man 80B01.
    const QString date = QString::asprintf("%02d%c%02d", birth.year() % 100,
                                           "ABCDEHLMPRST"[birth.month() - 1],
                                           female ? birth.day() + 40 : birth.day());
    const QString first15 =
        NameCode(surname, false) + NameCode(givenName, true) + date + municipality.toUpper();
    return first15 + CheckCharacter(first15);
}

} // namespace reference
