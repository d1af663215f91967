#include "patients/logic/CodiceFiscale.h"

namespace {

struct NameLetters {
    QString consonants;
    QString vowels;
};

// The ASCII letters of a name in lower case, split keeping their order. Any
// other character is skipped, accented letters too, whatever the locale:
// names read the same on every workstation.
NameLetters SplitLetters(const QString &name)
{
    NameLetters letters;
    for (const QChar ch : name) {
        char16_t c = ch.unicode();
        if (c >= u'A' && c <= u'Z')
            c += u'a' - u'A';
        if (c < u'a' || c > u'z')
            continue;
        const bool vowel = c == u'a' || c == u'e' || c == u'i' || c == u'o' || c == u'u';
        (vowel ? letters.vowels : letters.consonants).append(QChar(c));
    }
    return letters;
}

// Consonants first, then vowels, then "x" for what is still missing, so
// that short names ("Fo", "Ai", "Ng") still fill their three places.
QString ThreePlaces(const NameLetters &letters)
{
    return (letters.consonants + letters.vowels + QStringLiteral("xxx")).left(3);
}

QString SurnamePart(const QString &surname)
{
    return ThreePlaces(SplitLetters(surname));
}

// A given name with four or more consonants leaves out the second one.
QString GivenNamePart(const QString &givenName)
{
    const NameLetters letters = SplitLetters(givenName);
    const QString &c = letters.consonants;
    if (c.size() >= 4)
        return QString(c[0]) + c[2] + c[3];
    return ThreePlaces(letters);
}

// Two-digit year, month letter, two-digit day; women's days are moved up by
// 40, which is how the code tells the sexes apart.
QString DatePart(const QDate &birthDate, const QString &sexText)
{
    static constexpr char16_t kMonthLetters[] = u"abcdehlmprst";
    const bool female = sexText == u"F" || sexText == u"f";
    const QLatin1Char zero('0');
    return QStringLiteral("%1%2%3")
        .arg(birthDate.year() % 100, 2, 10, zero)
        .arg(QChar(kMonthLetters[birthDate.month() - 1]))
        .arg(birthDate.day() + (female ? 40 : 0), 2, 10, zero);
}

// Odd-position values of the letters A to Z; a digit counts as the letter of
// the same rank (0 as A, 9 as J). The even-position value of a letter is its
// rank itself.
constexpr int kOddPositionValues[26] = {1,  0,  5,  7,  9,  13, 15, 17, 19, 21, 2,  4,  18,
                                        20, 11, 3,  6,  8,  12, 14, 16, 10, 22, 25, 24, 23};

// The rank of a character in the value tables; -1 when it has none.
int TableRank(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c >= u'A' && c <= u'Z')
        return c - u'A';
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    return -1;
}

} // namespace

QString ComputeFiscalCode(const QString &surname, const QString &givenName,
                          const QDate &birthDate, const QString &sexText,
                          const QString &municipalityCode)
{
    if (!birthDate.isValid())
        return {};
    const QString body = (SurnamePart(surname) + GivenNamePart(givenName)
                          + DatePart(birthDate, sexText) + municipalityCode)
                             .toUpper();
    const QChar check = FiscalCodeCheckCharacter(body);
    if (check.isNull())
        return {};
    return body + check;
}

QChar FiscalCodeCheckCharacter(const QString &text)
{
    const QString counted = text.left(15);
    int sum = 0;
    for (qsizetype i = 0; i < counted.size(); ++i) {
        const int rank = TableRank(counted[i]);
        if (rank < 0)
            return {};
        // Positions count from 1: index 0 is the first odd position.
        sum += i % 2 == 0 ? kOddPositionValues[rank] : rank;
    }
    return QChar(u'A' + sum % 26);
}
