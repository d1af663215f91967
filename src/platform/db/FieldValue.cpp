// Conversions between the values the forms hand to fields and the values a
// column of each kind stores.
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/ItalianNumbers.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace db {

namespace {

// Returned rather than thrown, so that the `throw` stands in the caller's branch. `what` brings
// its own article ("un numero"), since the sentence supplies none. Both texts go into one arg()
// call, so a "%2" typed by the user is not taken for a placeholder.
Error badValue(const QVariant &value, const char *what)
{
    return Error(QStringLiteral("\"%1\" non è %2 valido.").arg(value.toString(), QLatin1String(what)));
}

// Italian short dates as the forms type them (dd/mm/yyyy, optionally with
// hh:mm[:ss] or hh.mm[.ss]) and the stored ISO form. A year of two digits
// is read as the form library reads it: below 30 in the 2000s, else in the
// 1900s; a year of three digits, or any year before 1000, is no date.
QDateTime parseDateText(const QString &raw, bool *ok)
{
    *ok = true;
    static const QRegularExpression italianForm(QStringLiteral(
        "^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{2,4})(?:\\s+(\\d{1,2})[.:](\\d{1,2})(?:[.:](\\d{1,2}))?)?\\s*$"));
    static const QRegularExpression isoForm(QStringLiteral(
        "^\\s*(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2}))?)?\\s*$"));
    int day, month, year;
    QRegularExpressionMatch m = italianForm.match(raw);
    if (m.hasMatch()) {
        day = m.captured(1).toInt();
        month = m.captured(2).toInt();
        year = m.captured(3).toInt();
        // The digits typed decide, not the number: "29" gives 2029, "30" gives 1930, while "0029"
        // stays 29 and fails the FirstDateYear check below. Three digits become year 0, which
        // QDate holds invalid.
        if (m.captured(3).size() <= 2)
            year += year < 30 ? 2000 : 1900;
        else if (m.captured(3).size() == 3)
            year = 0;
    } else if ((m = isoForm.match(raw)).hasMatch()) {
        year = m.captured(1).toInt();
        month = m.captured(2).toInt();
        day = m.captured(3).toInt();
    } else {
        *ok = false;
        return {};
    }
    const QDate date(year, month, day);
    // Groups that did not take part capture as empty text and toInt() makes them 0, so a date
    // alone means midnight and "10:30" means 10:30:00.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || year < FirstDateYear || !time.isValid()) {
        *ok = false;
        return {};
    }
    return naiveDateTime(date, time);
}

// A mask edit with nothing typed holds only its literals and blanks.
bool isBlankDateText(const QString &text)
{
    // The empty string passes too, so an untouched field and an untouched "__/__/____" mask count
    // alike. One digit is enough to send the text on to parseDateText.
    for (QChar c : text) {
        if (!c.isSpace() && c != QLatin1Char('/') && c != QLatin1Char('_') && c != QLatin1Char('.')
            && c != QLatin1Char(':'))
            return false;
    }
    return true;
}

// A comma marks the text as Italian: "1.234,56" loses its dot and reads 1234.56. Without a comma
// the dot stays decimal, so "1.234" reads 1.234. Two commas become two dots and fail. Empty text
// fails as well, so callers test for blanks first.
double parseNumber(const QString &raw, bool *ok)
{
    QString text = raw.trimmed();
    if (text.contains(QLatin1Char(','))) {
        text.remove(QLatin1Char('.'));
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    return text.toDouble(ok);
}

// Blank text is a plain no, not an error. Among numbers only "-1", "1" and "0" are known; text
// such as "2" is refused, though a numeric 2 passes convertToKind as yes.
bool parseBoolean(const QString &raw, bool *ok)
{
    const QString t = raw.trimmed().toLower();
    *ok = true;
    if (t == QLatin1String("true") || t == QLatin1String("vero") || t == QLatin1String("sì")
        || t == QLatin1String("si") || t == QLatin1String("-1") || t == QLatin1String("1")
        || t == QLatin1String("yes"))
        return true;
    if (t == QLatin1String("false") || t == QLatin1String("falso") || t == QLatin1String("no")
        || t == QLatin1String("0") || t.isEmpty())
        return false;
    *ok = false;
    return false;
}


} // namespace

// UTC has no daylight saving changes, so each date and time of day exists exactly once and comes
// back as it was given.
QDateTime naiveDateTime(const QDate &date, const QTime &time)
{
    return QDateTime(date, time, Qt::UTC);
}

// Relabels instead of converting: 10:00 local time becomes 10:00 UTC, with the date and clock
// reading unchanged. A toUTC() here would shift what the user typed.
QDateTime naiveDateTime(const QDateTime &dateTime)
{
    return dateTime.timeSpec() == Qt::UTC ? dateTime : naiveDateTime(dateTime.date(), dateTime.time());
}

// Gives either an invalid QVariant, meaning Null, or a value in the kind's own type: qint64 for
// the integer kinds, double for Double and Currency, bool, QDateTime, QString or QByteArray. Text
// that cannot be read as the kind throws Error with a message for the user.
QVariant convertToKind(const QVariant &value, FieldKind kind)
{
    const int type = value.typeId();
    // A yes/no column has no third state here: Null becomes false, while the other kinds keep it.
    if (!value.isValid() || value.isNull())
        return kind == FieldKind::YesNo ? QVariant(false) : QVariant();

    switch (kind) {
    case FieldKind::Text:
    case FieldKind::Memo:
        // These types take the forms' spelling from valueToText instead of QVariant's own. A QDate
        // is first widened to midnight, because valueToText formats QDateTime and has no case for
        // a bare date.
        if (type == QMetaType::QDateTime || type == QMetaType::QDate || type == QMetaType::Bool
            || type == QMetaType::Double)
            return valueToText(type == QMetaType::QDate ? QVariant(naiveDateTime(value.toDate())) : value,
                               type == QMetaType::Bool ? FieldKind::YesNo
                               : type == QMetaType::Double ? FieldKind::Double
                                                           : FieldKind::DateTime);
        return value.toString();
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::Counter: {
        if (type == QMetaType::Bool)
            return qint64(value.toBool() ? 1 : 0);
        // llround takes halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
        if (type == QMetaType::Double || type == QMetaType::Float)
            return qint64(std::llround(value.toDouble()));
        if (type == QMetaType::QString) {
            const QString text = value.toString().trimmed();
            if (text.isEmpty())
                return QVariant();
            bool ok = false;
            // Whole numbers are read directly, since a double would lose digits beyond 2^53. Only
            // what fails here is tried as a decimal and rounded, so "12,6" gives 13.
            const qint64 n = text.toLongLong(&ok);
            if (ok)
                return n;
            const double d = parseNumber(text, &ok);
            if (!ok)
                throw badValue(value, "un numero intero");
            return qint64(std::llround(d));
        }
        bool ok = false;
        const qint64 n = value.toLongLong(&ok);
        if (!ok)
            throw badValue(value, "un numero intero");
        return n;
    }
    case FieldKind::Double:
    case FieldKind::Currency: {
        if (type == QMetaType::QString) {
            if (value.toString().trimmed().isEmpty())
                return QVariant();
            bool ok = false;
            const double d = parseNumber(value.toString(), &ok);
            if (!ok)
                throw badValue(value, "un numero");
            return d;
        }
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            throw badValue(value, "un numero");
        return d;
    }
    case FieldKind::YesNo: {
        if (type == QMetaType::QString) {
            bool ok = false;
            const bool b = parseBoolean(value.toString(), &ok);
            if (!ok)
                throw badValue(value, "un valore Sì/No");
            return b;
        }
        if (type == QMetaType::Bool)
            return value.toBool();
        // Numbers count as yes when not zero, so both 1 and Jet's -1 are accepted.
        return value.toDouble() != 0.0;
    }
    case FieldKind::DateTime: {
        if (type == QMetaType::QDateTime || type == QMetaType::QDate) {
            const QDateTime dt = type == QMetaType::QDate ? naiveDateTime(value.toDate())
                                                          : naiveDateTime(value.toDateTime());
            // In Qt 6 a QVariant holding a null date is not itself null, so it passes the test at
            // the top and must become Null here.
            if (!dt.isValid())
                return QVariant();
            if (dt.date().year() < FirstDateYear)
                throw Error(QStringLiteral("%1 non è una data valida: l'anno deve avere quattro cifre.")
                                .arg(dt.date().toString(QStringLiteral("dd/MM/yyyy"))));
            return dt;
        }
        const QString text = value.toString();
        // Tested before parsing, so that clearing a date field stores Null instead of raising the
        // format error.
        if (isBlankDateText(text))
            return QVariant();
        bool ok = false;
        const QDateTime dt = parseDateText(text, &ok);
        if (!ok)
            throw Error(QStringLiteral("%1 non è una data valida: scrivere la data come gg/mm/aaaa.")
                            .arg(text.trimmed()));
        return dt;
    }
    case FieldKind::Binary:
        return value.toByteArray();
    }
    return value;
}

// The value's own type picks the format; `kind` matters only in the default case, where an integer
// from a yes/no column reads True or False.
QString valueToText(const QVariant &value, FieldKind kind)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // Midnight stands for "no time", so 31/03/2024 00:00:00 shows as 31/03/2024. parseDateText
        // reads both spellings back to the same moment.
        if (dt.time() == QTime(0, 0))
            return dt.toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case QMetaType::Double:
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as three tenths,
        // without a tail of stray digits.
        return italianNumbers().toString(value.toDouble(), 'g', 15);
    case QMetaType::QByteArray:
        return QString::fromLatin1(value.toByteArray());
    default:
        if (kind == FieldKind::YesNo)
            return value.toLongLong() != 0 ? QStringLiteral("True") : QStringLiteral("False");
        return value.toString();
    }
}

// --- Field --------------------------------------------------------------

int Field::DataType() const { return fieldTypeOf(m_column.kind); }
int Field::AdoType() const { return adoTypeOf(m_column.kind); }

// The field keeps no copy: each accessor below asks the dataset anew through here.
QVariant Field::Value() const { return m_dataset->currentValue(m_index); }

void Field::SetValue(const QVariant &value)
{
    m_dataset->setCurrentValue(m_index, value);
}

QString Field::AsString() const { return valueToText(Value(), m_column.kind); }

// Null and blank text give 0, but text that is no number still throws from convertToKind.
// Fractions are rounded, not cut.
qint64 Field::AsLargeInt() const
{
    const QVariant v = Value();
    if (!v.isValid() || v.isNull())
        return 0;
    const QVariant n = convertToKind(v, FieldKind::Integer);
    return n.isValid() ? n.toLongLong() : 0;
}

int Field::AsInteger() const { return int(AsLargeInt()); }

double Field::AsFloat() const
{
    const QVariant v = Value();
    if (!v.isValid() || v.isNull())
        return 0.0;
    // Dates become days since 30/12/1899 with the time as a fraction of a day: 01/01/1900 at noon
    // is 2 + 43200000 / 86400000 = 2.5. This is handled first because convertToKind would not
    // accept a date as a number.
    if (v.typeId() == QMetaType::QDateTime)
        return double(QDate(1899, 12, 30).daysTo(v.toDateTime().date()))
            + v.toDateTime().time().msecsSinceStartOfDay() / 86400000.0;
    const QVariant d = convertToKind(v, FieldKind::Double);
    return d.isValid() ? d.toDouble() : 0.0;
}

bool Field::AsBoolean() const
{
    const QVariant v = Value();
    if (!v.isValid() || v.isNull())
        return false;
    return convertToKind(v, FieldKind::YesNo).toBool();
}

// Null gives an invalid QDateTime. Stored text goes through the same parser as typed text, so it
// can throw.
QDateTime Field::AsDateTime() const
{
    const QVariant v = Value();
    if (!v.isValid() || v.isNull())
        return {};
    return convertToKind(v, FieldKind::DateTime).toDateTime();
}

// Anything but a byte array is returned as the UTF-8 of its text; Null gives an empty array.
QByteArray Field::AsBytes() const
{
    const QVariant v = Value();
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
}

bool Field::IsNull() const
{
    const QVariant v = Value();
    return !v.isValid() || v.isNull();
}

QString Field::DisplayText() const
{
    QString text = AsString();
    // The handler receives the text by reference and may replace it. It takes a non-const Field,
    // hence the cast in this const method.
    if (OnGetText)
        OnGetText(const_cast<Field &>(*this), text, true);
    return text;
}

} // namespace db
