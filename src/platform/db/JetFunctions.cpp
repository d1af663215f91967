// The Jet functions that SQL texts call, as SQLite functions of the
// connection. Dates come and go as the stored text "YYYY-MM-DD HH:MM:SS";
// texts the user sees (Format, CStr) follow the Italian locale, as Jet does
// on the workstations this system runs on.

#include "platform/db/JetSql.h"

#include "platform/db/DbError.h"
#include "platform/db/ItalianNumbers.h"
#include "platform/db/TextFold.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QStringDecoder>
#include <QStringList>
#include <QVarLengthArray>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace db {

namespace {

// Gives one SQLite connection a set of SQL functions and three text collations, all installed by
// registerJetFunctions. SQLite calls each function with raw sqlite3_value arguments; textOf,
// numberOf and dateOf turn these into Qt values, and resultText, mostly fed by isoOf or formatted,
// hands texts back. A bad argument is reported as an SQLite error on the context, which fails the
// running statement, while registration itself throws Error. The collations share
// foldedAsciiPrefix, which settles plain ASCII texts on their bytes before anything is decoded.
// Calls share only constants, so nothing carries over from one row to the next.
const QString isoFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QDate oleEpoch(1899, 12, 30); // day 0 of Jet's date numbers

// --- Values in and out ---------------------------------------------------

bool isNull(sqlite3_value *value) { return sqlite3_value_type(value) == SQLITE_NULL; }

// The order of the two calls matters: sqlite3_value_text may convert the value to UTF-8, and only
// after that does sqlite3_value_bytes count the bytes of the converted text. A Null gives a null
// pointer and length 0, hence an empty string, so callers that must tell Null from empty text test
// isNull first.
QString textOf(sqlite3_value *value)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return QString::fromUtf8(text, sqlite3_value_bytes(value));
}

// SQLITE_TRANSIENT makes SQLite take its own copy before the call returns; the buffer belongs to a
// local QByteArray and is gone when this function ends. The length is passed along, so a zero
// character inside the text does not cut it short.
void resultText(sqlite3_context *context, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Only records the error on the context; control comes back here, so a caller must return at once
// and set no further result, which would replace the error.
void resultError(sqlite3_context *context, const QString &message)
{
    const QByteArray utf8 = message.toUtf8();
    sqlite3_result_error(context, utf8.constData(), int(utf8.size()));
}

// A number from a numeric value or a text in Italian or plain form.
std::optional<double> numberOf(sqlite3_value *value)
{
    // The type is read before any conversion to text, because SQLite defines sqlite3_value_type
    // only for a value that has not been converted yet.
    const int type = sqlite3_value_type(value);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        return sqlite3_value_double(value);
    if (type != SQLITE_TEXT)
        return std::nullopt;
    const QString text = textOf(value).trimmed();
    bool ok = false;
    // The Italian reading goes first and decides ambiguous texts: "1.234" is 1234, with the point
    // as thousands separator, and "1,5" is 1.5. Only what Italian rules refuse is tried in plain
    // form.
    double number = QLocale(QLocale::Italian, QLocale::Italy).toDouble(text, &ok);
    if (!ok)
        number = text.toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

// The whole part counts days from oleEpoch and the fraction is the share of a day: 45657.5 gives
// 31/12/2024 and 43200 seconds, that is 12:00:00. Rounding to whole seconds absorbs the error of
// binary fractions; should it reach 86400, addSecs carries into the next day.
QDateTime fromOleNumber(double number)
{
    const double days = std::floor(number);
    const qint64 seconds = std::llround((number - days) * 86400.0);
    return QDateTime(oleEpoch.addDays(qint64(days)), QTime(0, 0)).addSecs(seconds);
}

// A date from the stored text, an Italian date text (d/m/yyyy with an
// optional time, "." or ":" between its parts), a time alone, or a Jet date
// number.
std::optional<QDateTime> dateOf(sqlite3_value *value)
{
    const int type = sqlite3_value_type(value);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        return fromOleNumber(sqlite3_value_double(value));
    if (type != SQLITE_TEXT)
        return std::nullopt;
    QString text = textOf(value).trimmed();
    // Points become colons up front, so one set of formats reads both "23.59.59" and "23:59:59".
    // The formats below therefore need no variants with points.
    text.replace(QChar('.'), QChar(':'));
    // These formats must match the whole text, so their order does not turn a date with seconds
    // into one without. A text with only a date or only a time falls through to the two loops
    // below.
    static const QStringList dateTimes = {
        QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-ddTHH:mm:ss"),
        QStringLiteral("yyyy-MM-dd HH:mm"),    QStringLiteral("d/M/yyyy H:m:s"),
        QStringLiteral("d/M/yyyy H:m"),
    };
    for (const QString &format : dateTimes) {
        const QDateTime dateTime = QDateTime::fromString(text, format);
        if (dateTime.isValid())
            return dateTime;
    }
    for (const QString &format : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("d/M/yyyy")}) {
        const QDate date = QDate::fromString(text, format);
        if (date.isValid())
            return QDateTime(date, QTime(0, 0));
    }
    // A time alone is placed on day 0, the same day fromOleNumber gives to numbers from 0 up to 1.
    // generalDate relies on this to show such a value as a time without a date.
    for (const QString &format : {QStringLiteral("H:m:s"), QStringLiteral("H:m")}) {
        const QTime time = QTime::fromString(text, format);
        if (time.isValid())
            return QDateTime(oleEpoch, time);
    }
    return std::nullopt;
}

// Each part is zero-padded and runs from year to second, so sorting the stored texts also sorts
// them in time for four-digit years. Functions that return dates go through here to keep that one
// form.
QString isoOf(const QDateTime &dateTime) { return dateTime.toString(isoFormat); }

// The stored form of a date is recognised as a date where Jet would show
// one (CStr, Format without a format).
bool isStoredDate(sqlite3_value *value)
{
    // Only the full stored form counts, time included. A text such as "31/12/2024" is not a stored
    // date, so formatted returns it as it stands when no format is given.
    return sqlite3_value_type(value) == SQLITE_TEXT
           && QDateTime::fromString(textOf(value), isoFormat).isValid();
}

QString typeMismatch(const char *function, sqlite3_value *value)
{
    return QStringLiteral("%1: tipo non corrispondente ('%2')").arg(QLatin1String(function), textOf(value));
}

// --- Formatting ----------------------------------------------------------

QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QChar('0')); }

// Looks past separators to the next letter: in "mm:ss" the search from the colon finds "s", so the
// m's are minutes, while in "mm/yyyy" it finds "y" and they stay a month. Reaching the end without
// a letter also means a month.
bool nextLetterIsSecond(const QString &format, qsizetype from)
{
    for (qsizetype i = from; i < format.size(); ++i) {
        if (format[i].isLetter())
            return format[i].toLower() == QChar('s');
    }
    return false;
}

// Jet's date format letters: d dd ddd dddd, m mm mmm mmmm (minutes right
// after an hour or before seconds), yy yyyy, h hh, n nn, s ss; "text" and
// \c are literal.
QString formatDate(const QDateTime &dateTime, const QString &format)
{
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    const QLocale locale(QLocale::Italian, QLocale::Italy);
    QString out;
    bool afterHour = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == QChar('"')) {
            // Without a closing quote the literal runs to the end of the format. Quoted text
            // leaves afterHour as it was, so in a format such as hh"h"mm the m's are still
            // minutes.
            const qsizetype end = format.indexOf(QChar('"'), i + 1);
            out += format.mid(i + 1, (end < 0 ? format.size() : end) - i - 1);
            i = end < 0 ? format.size() : end + 1;
            continue;
        }
        // A backslash that ends the format has nothing to escape; it falls through and is copied
        // like any other character.
        if (c == QChar('\\') && i + 1 < format.size()) {
            out += format[i + 1];
            i += 2;
            continue;
        }
        const QChar letter = c.toLower();
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run].toLower() == letter)
            ++run;
        if (letter == QChar('d')) {
            out += run == 1 ? QString::number(date.day())
                   : run == 2 ? twoDigits(date.day())
                   : run == 3 ? locale.dayName(date.dayOfWeek(), QLocale::ShortFormat)
                              : locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
        } else if (letter == QChar('m') && run <= 2 && (afterHour || nextLetterIsSecond(format, i + run))) {
            // Only runs of one or two m's can be minutes. In "hh:mm" afterHour decides it, in
            // "mm:ss" the letter that follows does; three or more are a month name even after an
            // hour.
            out += run == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
        } else if (letter == QChar('m')) {
            out += run == 1 ? QString::number(date.month())
                   : run == 2 ? twoDigits(date.month())
                   : run == 3 ? locale.monthName(date.month(), QLocale::ShortFormat)
                              : locale.monthName(date.month(), QLocale::LongFormat);
        } else if (letter == QChar('y')) {
            out += run <= 2 ? twoDigits(date.year() % 100) : QString::number(date.year());
        } else if (letter == QChar('h')) {
            out += run == 1 ? QString::number(time.hour()) : twoDigits(time.hour());
        } else if (letter == QChar('n')) {
            out += run == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
        } else if (letter == QChar('s')) {
            out += run == 1 ? QString::number(time.second()) : twoDigits(time.second());
        } else {
            out += format.mid(i, run);
        }
        // Separators must not reset the flag, or the colon in "hh:mm" would turn the minutes back
        // into a month. Any other letter does reset it, so in "hh dd/mm" the m's are the month.
        if (letter.isLetter())
            afterHour = letter == QChar('h');
        i += run;
    }
    return out;
}

// Shows only the parts that say something. The test for day 0 comes first, so a time alone at
// midnight shows as "00:00:00" and not as the date 30/12/1899.
QString generalDate(const QDateTime &dateTime)
{
    if (dateTime.date() == oleEpoch)
        return formatDate(dateTime, QStringLiteral("hh:nn:ss"));
    if (dateTime.time() == QTime(0, 0))
        return formatDate(dateTime, QStringLiteral("dd/mm/yyyy"));
    return formatDate(dateTime, QStringLiteral("dd/mm/yyyy hh:nn:ss"));
}

QString generalNumber(double number)
{
    // Whole numbers below 1e15 go through qint64, which holds them exactly and never prints an
    // exponent or a decimal part. The others get up to 15 significant digits and a decimal comma,
    // as in 12.5 to "12,5".
    if (number == std::floor(number) && std::fabs(number) < 1e15)
        return QString::number(qint64(number));
    return italianNumbers().toString(number, 'g', 15);
}

// Numeric formats such as "0", "0.00", "#,##0.00", "0.0%", with text
// around them: "." places the decimal comma, "," asks for thousands groups.
QString formatNumber(double number, QString format)
{
    const QString patternCharacters = QStringLiteral("0#.,");
    qsizetype first = 0;
    while (first < format.size() && !patternCharacters.contains(format[first]))
        ++first;
    // A format with no digit place is pure text, and the number does not appear in the result.
    if (first == format.size())
        return format;
    qsizetype last = first;
    while (last + 1 < format.size() && patternCharacters.contains(format[last + 1]))
        ++last;
    const QString prefix = format.left(first);
    const QString suffix = format.mid(last + 1);
    const QString pattern = format.mid(first, last - first + 1);
    // The percent sign stays in the prefix or suffix as text; here it only scales the value, so
    // 0.125 with "0.0%" becomes 12.5 and shows as "12,5%". This has to precede the rounding, which
    // counts decimals of the scaled number.
    if (suffix.contains(QChar('%')) || prefix.contains(QChar('%')))
        number *= 100.0;

    const qsizetype point = pattern.indexOf(QChar('.'));
    const QString integerPart = point < 0 ? pattern : pattern.left(point);
    const QString decimalPart = point < 0 ? QString() : pattern.mid(point + 1);
    // In the decimals "0" demands a digit and "#" merely allows one: with "0.0#", 1.5 gives "1,5"
    // and 1.25 gives "1,25". Rounding uses the maximum, and the loop further down removes zeros
    // only down to the minimum.
    const int minimumDecimals = int(decimalPart.count(QChar('0')));
    const int maximumDecimals = int(decimalPart.count(QChar('0')) + decimalPart.count(QChar('#')));
    const int minimumIntegers = int(integerPart.count(QChar('0')));
    const bool grouped = integerPart.contains(QChar(','));

    const double scale = std::pow(10.0, maximumDecimals);
    // Works on the absolute value, so the sign plays no part in rounding or grouping and is put
    // back only at the end: 2.5 with "0" gives "3", and -2.5 gives "-3".
    const double rounded = std::round(std::fabs(number) * scale) / scale; // half away from zero
    QString digits = QString::number(rounded, 'f', maximumDecimals);
    QString integers = point < 0 || maximumDecimals == 0 ? digits : digits.section(QChar('.'), 0, 0);
    QString decimals = maximumDecimals == 0 ? QString() : digits.section(QChar('.'), 1, 1);
    while (decimals.size() > minimumDecimals && decimals.endsWith(QChar('0')))
        decimals.chop(1);
    // Without a "0" before the point a zero integer part vanishes: 0.5 with "#.00" shows as ",50".
    if (integers == QLatin1String("0") && minimumIntegers == 0)
        integers.clear();
    while (integers.size() < minimumIntegers)
        integers.prepend(QChar('0'));
    if (grouped) {
        // Points go in from the right, so an insertion never shifts the places still to come:
        // "1234567" gets one at 4, then one at 1, and reads "1.234.567". The condition at > 0
        // keeps a point from leading the number.
        for (qsizetype at = integers.size() - 3; at > 0; at -= 3)
            integers.insert(at, QChar('.'));
    }
    QString text = integers;
    if (!decimals.isEmpty())
        text += QChar(',') + decimals;
    // A negative number that rounds to zero loses its sign: -0.001 with "0.00" is "0,00". The
    // minus goes before the prefix, so text at the head of the format stands between sign and
    // digits.
    const bool negative = number < 0 && rounded != 0.0;
    return (negative ? QStringLiteral("-") : QString()) + prefix + text + suffix;
}

// Turns a named format, in any letter case, into its pattern and returns other formats unchanged.
// It has to run before isDateFormat, which would take the "d" in "fixed" or the "n" in "percent"
// for a date letter.
QString namedFormat(const QString &format)
{
    static const QHash<QString, QString> named = {
        {QStringLiteral("short date"), QStringLiteral("dd/mm/yyyy")},
        {QStringLiteral("medium date"), QStringLiteral("dd-mmm-yy")},
        {QStringLiteral("long date"), QStringLiteral("dddd d mmmm yyyy")},
        {QStringLiteral("short time"), QStringLiteral("hh:nn")},
        {QStringLiteral("long time"), QStringLiteral("hh:nn:ss")},
        {QStringLiteral("fixed"), QStringLiteral("0.00")},
        {QStringLiteral("standard"), QStringLiteral("#,##0.00")},
        {QStringLiteral("percent"), QStringLiteral("0.00%")},
    };
    return named.value(format.toLower(), format);
}

// One date letter outside quotes and escapes makes the whole format a date format. Quoted words do
// not count, so 0 "mesi" stays numeric despite its m and s.
bool isDateFormat(const QString &format)
{
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i].toLower();
        if (c == QChar('"'))
            quoted = !quoted;
        else if (c == QChar('\\'))
            ++i;
        else if (!quoted && QStringLiteral("dmyhns").contains(c))
            return true;
    }
    return false;
}

// The format, not the value, decides whether a date or a number is wanted: a number under a date
// format is read as a day number, and the text "12,5" under "0.00" gives "12,50". A value that
// cannot be read that way comes back as its plain text, never as an error.
QString formatted(sqlite3_value *value, const QString &givenFormat)
{
    const QString lower = givenFormat.toLower();
    if (lower == QLatin1String("general date")) {
        const auto date = dateOf(value);
        return date ? generalDate(*date) : textOf(value);
    }
    if (lower == QLatin1String("general number") || lower.isEmpty()) {
        const auto number = numberOf(value);
        // A text that happens to be numeric keeps its spelling when no format is given: "007"
        // stays "007". Only values stored as numbers are rewritten, and after them the stored
        // dates.
        if (number && sqlite3_value_type(value) != SQLITE_TEXT)
            return generalNumber(*number);
        return isStoredDate(value) ? generalDate(*dateOf(value)) : textOf(value);
    }
    const QString format = namedFormat(givenFormat);
    if (isDateFormat(format)) {
        const auto date = dateOf(value);
        return date ? formatDate(*date, format) : textOf(value);
    }
    const auto number = numberOf(value);
    return number ? formatNumber(*number, format) : textOf(value);
}

// --- The functions -------------------------------------------------------

using Function = void (*)(sqlite3_context *, int, sqlite3_value **);

// The form with ESCAPE is registered too, so that such a statement fails with a message rather
// than reaching SQLite's built-in like, with its own wildcards. In the call to likeMatch the
// arguments swap places: text first, pattern second.
void jetLike(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (argc == 3) {
        resultError(context, QStringLiteral("LIKE: la clausola ESCAPE non è supportata"));
        return;
    }
    // like(pattern, text) implements "text LIKE pattern".
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(context);
    sqlite3_result_int(context, likeMatch(textOf(argv[1]), textOf(argv[0])) ? 1 : 0);
}

// The value passes through with its own type, so a number stays a number. Without a second
// argument Null becomes an empty text, also where the column is numeric.
void jetNz(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (!isNull(argv[0]))
        sqlite3_result_value(context, argv[0]);
    else if (argc == 2)
        sqlite3_result_value(context, argv[1]);
    else
        resultText(context, QString());
}

void jetFormat(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    // A Null format counts as none, so the value takes its general form.
    resultText(context, formatted(argv[0], argc == 2 && !isNull(argv[1]) ? textOf(argv[1]) : QString()));
}

// One body serves Year, Month and Day; the template argument is the QDate getter to call. Null
// gives Null, but a text that is no date is an error, not Null.
template <int (QDate::*part)() const>
void datePart(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    const auto date = dateOf(argv[0]);
    if (!date)
        return resultError(context, typeMismatch("data", argv[0]));
    sqlite3_result_int(context, (date->date().*part)());
}

void jetDate(sqlite3_context *context, int, sqlite3_value **)
{
    // Midnight is included so that the result equals a stored date without a time; a bare
    // "YYYY-MM-DD" would be a different text.
    resultText(context, isoOf(QDateTime(QDate::currentDate(), QTime(0, 0))));
}

void jetNow(sqlite3_context *context, int, sqlite3_value **)
{
    // The clock is read once, so date and time belong to the same moment even around midnight; the
    // milliseconds are then dropped.
    const QDateTime now = QDateTime::currentDateTime();
    resultText(context, isoOf(QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()))));
}

// Two-digit years as Jet reads them: 0-29 this century, 30-99 the last.
int fullYear(int year)
{
    if (year < 0 || year > 99)
        return year;
    return year < 30 ? 2000 + year : 1900 + year;
}

void jetDateSerial(sqlite3_context *context, int, sqlite3_value **argv)
{
    for (int i = 0; i < 3; ++i) {
        if (isNull(argv[i]))
            return sqlite3_result_null(context);
    }
    // Months and days outside their range carry over, as in Jet.
    const QDate date = QDate(fullYear(sqlite3_value_int(argv[0])), 1, 1)
                           .addMonths(sqlite3_value_int(argv[1]) - 1)
                           .addDays(sqlite3_value_int(argv[2]) - 1);
    if (!date.isValid())
        return resultError(context, QStringLiteral("DateSerial: data non valida"));
    resultText(context, isoOf(QDateTime(date, QTime(0, 0))));
}

// Seconds from a fixed origin, without time zones: DateDiff counts
// boundaries on the clock the user reads.
qint64 secondsOf(const QDateTime &dateTime)
{
    return QDateTime(dateTime.date(), dateTime.time(), Qt::UTC).toSecsSinceEpoch();
}

// Rounds toward minus infinity, where C++ division rounds toward zero. Seconds before 1970 are
// negative: -1 / 60 is 0, but the minute it lies in is -1. Without the correction, the minutes on
// either side of the origin would merge into one.
qint64 floorDivide(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

void jetDateAdd(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (isNull(argv[0]) || isNull(argv[1]) || isNull(argv[2]))
        return sqlite3_result_null(context);
    const QString interval = textOf(argv[0]).toLower();
    const auto date = dateOf(argv[2]);
    if (!date)
        return resultError(context, typeMismatch("DateAdd", argv[2]));
    // Fractions are rounded to a whole count first, halves to the even number in the default
    // rounding mode: 2.5 adds 2 units.
    const qint64 n = qint64(std::nearbyint(sqlite3_value_double(argv[1])));
    QDateTime result;
    // Adding years, quarters or months keeps the day where the target month has it and otherwise
    // takes that month's last day: 31 January 2024 plus one "m" is 29 February. Note that "m" is
    // months and "n" minutes, and that "d", "y" and "w" all add single days.
    if (interval == QLatin1String("yyyy"))
        result = date->addYears(int(n));
    else if (interval == QLatin1String("q"))
        result = date->addMonths(int(n * 3));
    else if (interval == QLatin1String("m"))
        result = date->addMonths(int(n));
    else if (interval == QLatin1String("d") || interval == QLatin1String("y") || interval == QLatin1String("w"))
        result = date->addDays(n);
    else if (interval == QLatin1String("ww"))
        result = date->addDays(n * 7);
    else if (interval == QLatin1String("h"))
        result = date->addSecs(n * 3600);
    else if (interval == QLatin1String("n"))
        result = date->addSecs(n * 60);
    else if (interval == QLatin1String("s"))
        result = date->addSecs(n);
    else
        return resultError(context, QStringLiteral("DateAdd: intervallo sconosciuto '%1'").arg(interval));
    resultText(context, isoOf(result));
}

// Counts the boundaries crossed, not the full units elapsed: from 31/12/2024 to 01/01/2025 "yyyy",
// "q", "m" and "d" all give 1. The result is negative when the second date is the earlier one.
void jetDateDiff(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (isNull(argv[0]) || isNull(argv[1]) || isNull(argv[2]))
        return sqlite3_result_null(context);
    const QString interval = textOf(argv[0]).toLower();
    const auto from = dateOf(argv[1]);
    const auto to = dateOf(argv[2]);
    // The message quotes the first of the two values that could not be read.
    if (!from || !to)
        return resultError(context, typeMismatch("DateDiff", from ? argv[2] : argv[1]));
    const QDate a = from->date();
    const QDate b = to->date();
    const qint64 days = a.daysTo(b);
    qint64 result;
    if (interval == QLatin1String("yyyy"))
        result = b.year() - a.year();
    else if (interval == QLatin1String("q"))
        result = (b.year() - a.year()) * 4 + (b.month() - 1) / 3 - (a.month() - 1) / 3;
    else if (interval == QLatin1String("m"))
        result = (b.year() - a.year()) * 12 + b.month() - a.month();
    else if (interval == QLatin1String("d") || interval == QLatin1String("y"))
        result = days;
    else if (interval == QLatin1String("w"))
        result = days / 7;
    else if (interval == QLatin1String("ww")) // Sundays crossed
        result = (a.addDays(-(a.dayOfWeek() % 7)).daysTo(b.addDays(-(b.dayOfWeek() % 7)))) / 7;
    else if (interval == QLatin1String("h"))
        result = floorDivide(secondsOf(*to), 3600) - floorDivide(secondsOf(*from), 3600);
    else if (interval == QLatin1String("n"))
        result = floorDivide(secondsOf(*to), 60) - floorDivide(secondsOf(*from), 60);
    else if (interval == QLatin1String("s"))
        result = secondsOf(*to) - secondsOf(*from);
    else
        return resultError(context, QStringLiteral("DateDiff: intervallo sconosciuto '%1'").arg(interval));
    sqlite3_result_int64(context, result);
}

// Left, Right, Mid: Null in, Null out; a negative length is Jet's error.
bool lengthArgument(sqlite3_context *context, sqlite3_value *value, const char *function, qsizetype &length)
{
    length = qsizetype(sqlite3_value_int64(value));
    if (length >= 0)
        return true;
    resultError(context, QStringLiteral("%1: argomento non valido").arg(QLatin1String(function)));
    return false;
}

void jetLeft(sqlite3_context *context, int, sqlite3_value **argv)
{
    qsizetype length;
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    if (lengthArgument(context, argv[1], "Left", length))
        resultText(context, textOf(argv[0]).left(length));
}

void jetRight(sqlite3_context *context, int, sqlite3_value **argv)
{
    qsizetype length;
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    if (lengthArgument(context, argv[1], "Right", length))
        resultText(context, textOf(argv[0]).right(length));
}

void jetMid(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    const qint64 start = sqlite3_value_int64(argv[1]);
    // -1 tells QString::mid to take the rest of the text, which is what Mid without a length
    // means. The caller of the SQL function cannot ask for it that way, since lengthArgument
    // refuses negative lengths.
    qsizetype length = -1;
    if (start < 1)
        return resultError(context, QStringLiteral("Mid: argomento non valido"));
    if (argc == 3 && !lengthArgument(context, argv[2], "Mid", length))
        return;
    // Positions are 1-based in SQL and 0-based in QString: Mid('Rossi', 2, 3) takes mid(1, 3),
    // "oss". A start past the end gives an empty text.
    resultText(context, textOf(argv[0]).mid(qsizetype(start - 1), length));
}

void jetLen(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    // Counts UTF-16 units of the decoded text, not stored bytes, so "è" counts 1 although UTF-8
    // stores it in two bytes.
    sqlite3_result_int64(context, textOf(argv[0]).size());
}

// InStr([start,] text, sought): 1-based, 0 when absent, without regard to case.
void jetInStr(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    // The optional start comes first in the argument list and pushes text and sought one place on;
    // `first` is the index of the text in either form.
    const int first = argc == 3 ? 1 : 0;
    if (isNull(argv[first]) || isNull(argv[first + 1]) || (argc == 3 && isNull(argv[0])))
        return sqlite3_result_null(context);
    const qint64 start = argc == 3 ? sqlite3_value_int64(argv[0]) : 1;
    if (start < 1)
        return resultError(context, QStringLiteral("InStr: argomento non valido"));
    const QString text = textOf(argv[first]);
    if (start > text.size())
        return sqlite3_result_int(context, 0);
    // The result counts from the beginning of the text, not from start: InStr(3, 'banana', 'a')
    // searches from index 2, finds index 3 and gives 4. When nothing is found indexOf gives -1,
    // which the + 1 below turns into 0.
    const qsizetype at = text.indexOf(textOf(argv[first + 1]), qsizetype(start - 1), Qt::CaseInsensitive);
    sqlite3_result_int64(context, at + 1);
}

// The template parameter's type selects the const overload of toUpper or toLower, which lets the
// registration table name them directly. The conversion works on the decoded text and so covers
// accented letters as well.
template <QString (QString::*convert)() const &>
void caseConversion(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    resultText(context, (textOf(argv[0]).*convert)());
}

// Val: the number at the start of a text, blanks ignored, "." as the
// decimal point; 0 when there is none.
void jetVal(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    // Blanks are removed throughout, not only in front, so "1 2.5x" becomes "12.5x" and yields
    // 12.5.
    QString text = textOf(argv[0]);
    text.remove(QChar(' ')).remove(QChar('\t'));
    qsizetype end = 0;
    if (end < text.size() && (text[end] == QChar('+') || text[end] == QChar('-')))
        ++end;
    while (end < text.size() && text[end].isDigit())
        ++end;
    if (end < text.size() && text[end] == QChar('.')) {
        ++end;
        while (end < text.size() && text[end].isDigit())
            ++end;
    }
    const double number = text.left(end).toDouble();
    sqlite3_result_double(context, number);
}

void jetCStr(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return resultError(context, QStringLiteral("CStr: uso non valido di Null"));
    // An empty format selects the general form: a stored date reads as day/month/year, a number
    // gets its decimal comma, and other text is unchanged.
    resultText(context, formatted(argv[0], QString()));
}

// CInt, CLng: rounding half to even, as Jet does, within the type's range.
template <qint64 low, qint64 high>
void integerConversion(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return resultError(context, QStringLiteral("Conversione: uso non valido di Null"));
    const auto number = numberOf(argv[0]);
    if (!number)
        return resultError(context, typeMismatch("Conversione in intero", argv[0]));
    // Rounding comes before the range check, so for CInt 32767.4 still fits while 32767.5 rounds
    // to 32768 and overflows. Halves go to the even number: 2.5 gives 2, 3.5 gives 4.
    const double rounded = std::nearbyint(*number);
    if (rounded < double(low) || rounded > double(high))
        return resultError(context, QStringLiteral("Overflow nella conversione di %1").arg(*number));
    sqlite3_result_int64(context, qint64(rounded));
}

void jetCDbl(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return resultError(context, QStringLiteral("CDbl: uso non valido di Null"));
    const auto number = numberOf(argv[0]);
    if (!number)
        return resultError(context, typeMismatch("CDbl", argv[0]));
    sqlite3_result_double(context, *number);
}

void jetCDate(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return resultError(context, QStringLiteral("CDate: uso non valido di Null"));
    const auto date = dateOf(argv[0]);
    if (!date)
        return resultError(context, typeMismatch("CDate", argv[0]));
    // Whatever form the date came in, it leaves in the stored form, so the result can be compared
    // with date columns.
    resultText(context, isoOf(*date));
}

void jetInt(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    // An integer goes back untouched, which keeps its type and the digits a double could not hold
    // beyond 2^53.
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER)
        return sqlite3_result_value(context, argv[0]);
    const auto number = numberOf(argv[0]);
    if (!number)
        return resultError(context, typeMismatch("Int", argv[0]));
    // floor goes down for negative numbers too: -2.5 gives -3, not -2.
    sqlite3_result_double(context, std::floor(*number));
}

// Str: the number with "." as decimal point and a blank where a plus sign
// would stand.
void jetStr(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(context);
    const auto number = numberOf(argv[0]);
    if (!number)
        return resultError(context, typeMismatch("Str", argv[0]));
    // QString::number ignores the locale, which guarantees the decimal point; generalNumber would
    // write a comma. 12.5 gives " 12.5" and -3 gives "-3".
    const QString text = *number == std::floor(*number) && std::fabs(*number) < 1e15
                             ? QString::number(qint64(*number))
                             : QString::number(*number, 'g', 15);
    resultText(context, (*number >= 0 ? QStringLiteral(" ") : QString()) + text);
}

// One row per name and argument count: SQLite resolves a call by both, so each optional argument
// needs a row of its own. `deterministic` lets SQLite compute a call with constant arguments once
// per statement; it must stay false for functions that read the clock.
struct Registration {
    const char *name;
    int arguments;
    bool deterministic;
    Function function;
};

// IIf, Trim, LTrim, RTrim and Abs are SQLite's own with Jet's meaning.
const Registration registrations[] = {
    {"like", 2, true, jetLike},
    {"like", 3, true, jetLike},
    {"Nz", 1, true, jetNz},
    {"Nz", 2, true, jetNz},
    {"Format", 1, true, jetFormat},
    {"Format", 2, true, jetFormat},
    {"Year", 1, true, datePart<&QDate::year>},
    {"Month", 1, true, datePart<&QDate::month>},
    {"Day", 1, true, datePart<&QDate::day>},
    {"Date", 0, false, jetDate},
    {"Now", 0, false, jetNow},
    {"DateSerial", 3, true, jetDateSerial},
    {"DateAdd", 3, true, jetDateAdd},
    {"DateDiff", 3, true, jetDateDiff},
    {"jet_left", 2, true, jetLeft},
    {"jet_right", 2, true, jetRight},
    {"Mid", 2, true, jetMid},
    {"Mid", 3, true, jetMid},
    {"Len", 1, true, jetLen},
    {"InStr", 2, true, jetInStr},
    {"InStr", 3, true, jetInStr},
    {"UCase", 1, true, caseConversion<&QString::toUpper>},
    {"LCase", 1, true, caseConversion<&QString::toLower>},
    {"Val", 1, true, jetVal},
    {"CStr", 1, true, jetCStr},
    {"CInt", 1, true, integerConversion<-32768, 32767>},
    {"CLng", 1, true, integerConversion<-2147483648LL, 2147483647LL>},
    {"CDbl", 1, true, jetCDbl},
    {"CDate", 1, true, jetCDate},
    {"Int", 1, true, jetInt},
    {"Str", 1, true, jetStr},
};

} // namespace

namespace {

// Folds A to Z only and leaves other bytes alone. It does not depend on the C locale, as tolower
// would, so the sort order is the same on every machine.
char asciiLower(unsigned char c)
{
    return char(c >= 'A' && c <= 'Z' ? c + 32 : c);
}

// How far the first `common` bytes of two texts are ASCII in both and equal
// but for case; where two such bytes differ first, `order` tells which text
// comes first (-1, 1) and stays 0 otherwise.
int foldedAsciiPrefix(const unsigned char *x, const unsigned char *y, int common, int &order)
{
    int i = 0;
    // Or-ing the bytes tests both for the high bit at once. The loop stops at the first non-ASCII
    // byte of either text, and since everything before it is ASCII, the index returned is the
    // start of a character in both, from which decoding can begin.
    for (; i < common && ((x[i] | y[i]) & 0x80) == 0; ++i) {
        const char lx = asciiLower(x[i]), ly = asciiLower(y[i]);
        if (lx != ly) {
            order = lx < ly ? -1 : 1;
            break;
        }
    }
    return i;
}

// The rest of a UTF-8 text as UTF-16, on the stack when it is short.
class Utf16Rest {
public:
    // The buffer starts with one unit per byte, which is enough because UTF-8 needs at least as
    // many bytes as UTF-16 needs units; it then shrinks to what the decoder wrote. Up to 128 units
    // stay inside the object, longer texts go to the heap.
    Utf16Rest(const unsigned char *bytes, int size) : m_units(size)
    {
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QByteArrayView utf8(reinterpret_cast<const char *>(bytes), size);
        m_units.resize(decoder.appendToBuffer(m_units.data(), utf8) - m_units.data());
    }
    // The view points into this object's buffer and is valid only while the object lives, so
    // callers keep it in a named variable.
    QStringView text() const { return QStringView(m_units.data(), m_units.size()); }

private:
    QVarLengthArray<QChar, 128> m_units;
};

// Texts as Jet compares them: letter case folded over every letter,
// accented ones too; accents themselves count. The translated SQL names it
// for comparisons with texts that hold accented letters and for grouping,
// where it sorts every row: plain ASCII letters, the most of them, are
// compared in place, the rest of a text from its first other letter on.
int jetTextCollation(void *, int aBytes, const void *a, int bBytes, const void *b)
{
    const auto *x = static_cast<const unsigned char *>(a);
    const auto *y = static_cast<const unsigned char *>(b);
    int order = 0;
    const int i = foldedAsciiPrefix(x, y, std::min(aBytes, bBytes), order);
    if (order != 0)
        return order;
    // All common bytes are equal but for case, so only the lengths are left to compare: "Ross"
    // sorts before "Rossi", and "ROSSI" equals "rossi".
    if (i == std::min(aBytes, bBytes)) // one text begins the other
        return aBytes == bBytes ? 0 : (aBytes < bBytes ? -1 : 1);
    if (aBytes == bBytes && std::memcmp(x + i, y + i, size_t(aBytes - i)) == 0)
        return 0; // the same spelling, as most rows of a group
    const Utf16Rest restOfX(x + i, aBytes - i), restOfY(y + i, bBytes - i);
    return restOfX.text().compare(restOfY.text(), Qt::CaseInsensitive);
}

// memcmp promises only the sign of its result, not its size; this brings it to -1, 0 or 1.
int sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// How texts compare in the lists' order: letters without regard to accents
// and case first, then case. The order of ORDER BY (`total`) goes on to the
// bytes, so that it is total and "ROSSI" always comes before "Rossi"; a
// range does not, so that a bound taken from a list admits every spelling
// the list shows as that one value. Texts of plain ASCII letters, the most
// of them, are compared in place without a copy.
template <bool total>
int jetListCollation(void *, int aBytes, const void *a, int bBytes, const void *b)
{
    const auto *x = static_cast<const unsigned char *>(a);
    const auto *y = static_cast<const unsigned char *>(b);
    const int common = std::min(aBytes, bBytes);
    int order = 0;
    const int i = foldedAsciiPrefix(x, y, common, order);
    if (order != 0)
        return order;
    // Tells whether a text is plain ASCII from a given position on. Once the common length is used
    // up, only the longer text has bytes left to look at; a tail with other letters goes to
    // compareFolded.
    const auto plainFrom = [](const unsigned char *text, int from, int bytes) {
        for (int k = from; k < bytes; ++k)
            if (text[k] & 0x80)
                return false;
        return true;
    };
    if (i == common && plainFrom(x, i, aBytes) && plainFrom(y, i, bBytes)) {
        if (aBytes != bBytes)
            return aBytes < bBytes ? -1 : 1;
        // The texts are equal but for case here. ORDER BY settles it on the bytes, where capitals
        // are smaller, so "ROSSI" precedes "Rossi"; for a range they are one value and the result
        // is 0.
        return total ? sign(std::memcmp(x, y, size_t(aBytes))) : 0;
    }
    const int folded = compareFolded(QString::fromUtf8(reinterpret_cast<const char *>(x), aBytes),
                                     QString::fromUtf8(reinterpret_cast<const char *>(y), bBytes));
    if (folded != 0 || !total)
        return folded;
    // Texts that fold alike are ordered by their bytes, then by length. Only identical texts give
    // 0, so the sorted order never depends on the order in which rows are read.
    const int bytes = std::memcmp(x, y, size_t(common));
    return bytes != 0 ? sign(bytes) : (aBytes == bBytes ? 0 : (aBytes < bBytes ? -1 : 1));
}

} // namespace

// Collations and functions belong to the connection, so this must run on each handle before the
// first statement that names them. A failure throws at once and leaves in place what was already
// registered. A row replaces a built-in of the same name only for its own argument count: Date
// without arguments is ours, while date('now') still reaches SQLite's.
void registerJetFunctions(sqlite3 *handle)
{
    if (sqlite3_create_collation_v2(handle, "JETTEXT", SQLITE_UTF8, nullptr, jetTextCollation, nullptr)
            != SQLITE_OK
        || sqlite3_create_collation_v2(handle, "JETORDER", SQLITE_UTF8, nullptr, jetListCollation<true>, nullptr)
               != SQLITE_OK
        || sqlite3_create_collation_v2(handle, "JETRANGE", SQLITE_UTF8, nullptr, jetListCollation<false>, nullptr)
               != SQLITE_OK)
        throw Error(QStringLiteral("Impossibile registrare il confronto dei testi: %1")
                        .arg(QString::fromUtf8(sqlite3_errmsg(handle))));
    for (const Registration &r : registrations) {
        // SQLITE_UTF8 states the encoding the functions prefer, which matches textOf and
        // resultText.
        const int flags = SQLITE_UTF8 | (r.deterministic ? SQLITE_DETERMINISTIC : 0);
        const int rc = sqlite3_create_function_v2(handle, r.name, r.arguments, flags, nullptr, r.function,
                                                  nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            throw Error(QStringLiteral("Impossibile registrare la funzione SQL %1: %2")
                            .arg(QLatin1String(r.name), QString::fromUtf8(sqlite3_errmsg(handle))));
    }
}

} // namespace db
