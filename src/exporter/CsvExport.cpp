#include "exporter/CsvExport.h"

#include "core/codecs/Windows1252.h"
#include "core/helpers/TextHelpers.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"

#include <QVariant>
#include <cmath>
#include <vector>

namespace esportazioni {

namespace {

// How one field kind is written, by the form library's field-type numbers.
enum class Written { Date, YesNo, Text, Number, Other, ByValue };

Written writtenAs(const db::Field &field)
{
    // A computed column has no declared kind: each value says what it is.
    if (field.ReadOnly() && field.originColumn().isEmpty())
        return Written::ByValue;
    switch (field.DataType()) {
    case 9: case 11:
        return Written::Date;
    case 5:
        return Written::YesNo;
    case 1: case 16: case 24: case 39:
        return Written::Text;
    case 2: case 3: case 6: case 7: case 25: case 43: case 44: case 51:
        return Written::Number;
    default:
        return Written::Other;
    }
}

// Appends text; with `quoted` it stands between double quotes and its own
// double quotes are doubled, so a quote, a ";" or a line break inside it
// stays inside its field.
void appendText(QString &out, QStringView text, bool quoted)
{
    if (!quoted) {
        out += text;
        return;
    }
    out += QLatin1Char('"');
    qsizetype from = 0;
    for (qsizetype quote = text.indexOf(QLatin1Char('"')); quote >= 0;
         quote = text.indexOf(QLatin1Char('"'), quote + 1)) {
        out += text.sliced(from, quote + 1 - from);
        out += QLatin1Char('"');
        from = quote + 1;
    }
    out += text.sliced(from);
    out += QLatin1Char('"');
}

// Digits of a number from 0 to 9999, with leading zeros to `width`.
void appendPadded(QString &out, int value, int width)
{
    char digits[4];
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = char('0' + value % 10);
        value /= 10;
    }
    out += QLatin1StringView(digits, width);
}

void appendTime(QString &out, const QTime &time)
{
    appendPadded(out, time.hour(), 2);
    out += QLatin1Char(':');
    appendPadded(out, time.minute(), 2);
    out += QLatin1Char(':');
    appendPadded(out, time.second(), 2);
}

// The date text, written straight into the file's text: an export writes
// one per row and column.
void appendDateTime(QString &out, const QDateTime &value)
{
    const QDate date = value.date();
    const QTime time = value.time();
    if (date < QDate(1899, 12, 31)) {
        appendTime(out, time);
        return;
    }
    appendPadded(out, date.day(), 2);
    out += QLatin1Char('/');
    appendPadded(out, date.month(), 2);
    out += QLatin1Char('/');
    if (date.year() >= 0 && date.year() <= 9999)
        appendPadded(out, date.year(), 4);
    else
        out += QString::number(date.year());
    if (time != QTime(0, 0)) {
        out += QLatin1Char(' ');
        appendTime(out, time);
    }
}

void appendNumber(QString &out, const QVariant &value)
{
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        out += QString::number(value.toLongLong());
    else
        out += FloatToText(value.toDouble());
}

Written writtenByValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        return Written::Number;
    case QMetaType::QDateTime:
        return Written::Date;
    case QMetaType::QByteArray:
        return Written::Other;
    default:
        return Written::Text;
    }
}

// Whether a value is of the kind its column declares; an update script can
// leave a text in a number, date or yes/no column.
bool fitsKind(const QVariant &value, Written kind)
{
    switch (kind) {
    case Written::Date:
        return value.typeId() == QMetaType::QDateTime && value.toDateTime().isValid();
    case Written::YesNo:
        return value.typeId() == QMetaType::Bool;
    case Written::Number:
        return writtenByValue(value) == Written::Number;
    default:
        return true;
    }
}

void appendField(QString &out, const QVariant &value, Written kind)
{
    const bool null = !value.isValid() || value.isNull();
    if (kind == Written::ByValue)
        kind = writtenByValue(value);
    // A value of another kind is written as the text it is, never as a
    // number or a yes/no it is not.
    if (!null && !fitsKind(value, kind))
        kind = Written::Text;
    switch (kind) {
    case Written::Date:
        if (!null)
            appendDateTime(out, value.toDateTime());
        break;
    case Written::YesNo:
        out += !null && value.toBool() ? QLatin1String("si") : QLatin1String("no");
        break;
    case Written::Number:
        if (!null)
            appendNumber(out, value);
        break;
    case Written::Text:
        appendText(out, null ? QString() : value.toString(), true);
        break;
    case Written::Other:
    case Written::ByValue:
        // Counters, binary values and the like: their text, quoted as a
        // text is, so that whatever it holds stays one field.
        appendText(out, null ? QString() : db::valueToText(value, db::FieldKind::Text), true);
        break;
    }
    out += QLatin1Char(';');
}

} // namespace

QString DateTimeToText(const QDateTime &value)
{
    QString text;
    appendDateTime(text, value);
    return text;
}

QString FloatToText(double value)
{
    // Whole numbers, the most frequent, need no exponent or rounding.
    if (std::abs(value) < 1e15 && value == std::trunc(value))
        return QString::number(qint64(value));
    QString text = QString::number(value, 'g', 15);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        QString mantissa = text.left(e);
        QString exponent = text.mid(e + 1);
        const bool negative = exponent.startsWith(QLatin1Char('-'));
        exponent.remove(0, exponent.startsWith(QLatin1Char('-')) || exponent.startsWith(QLatin1Char('+')) ? 1 : 0);
        while (exponent.size() > 1 && exponent.startsWith(QLatin1Char('0')))
            exponent.remove(0, 1);
        text = mantissa + QLatin1Char('E') + (negative ? QStringLiteral("-") : QString()) + exponent;
    }
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString CsvTargetPath(const QString &chosenPath)
{
    const qsizetype nameStart = std::max(chosenPath.lastIndexOf(QLatin1Char('/')),
                                         chosenPath.lastIndexOf(QLatin1Char('\\'))) + 1;
    const qsizetype dot = chosenPath.lastIndexOf(QLatin1Char('.'));
    // A leading full stop (a hidden file's name) is no extension.
    const bool hasExtension = dot > nameStart;
    return (hasExtension ? chosenPath.left(dot) : chosenPath) + QStringLiteral(".csv");
}

QString CsvHeader(const QList<CsvColumn> &columns)
{
    QString header;
    for (const CsvColumn &column : columns)
        header += column.name + QLatin1Char(';');
    return header + QLatin1Char('\n');
}

QString CsvText(db::Dataset &query, const QList<CsvColumn> &columns)
{
    struct Picked {
        int index;
        Written kind;
    };
    std::vector<Picked> fields;
    QString text = CsvHeader(columns);
    const int rows = query.ReadEachRow([&](const QVariant *values) {
        if (fields.empty()) {
            for (const CsvColumn &column : columns) {
                if (column.position < 0 || column.position >= query.FieldCount())
                    throw db::Error(QStringLiteral("La colonna \"%1\" non è più nella tabella.").arg(column.name));
                fields.push_back({column.position, writtenAs(*query.Fields(column.position))});
            }
        }
        for (const Picked &field : fields)
            appendField(text, values[field.index], field.kind);
        text += QLatin1Char('\n');
    });
    return rows == 0 ? QString() : text;
}

void SaveCsvFile(const QString &path, const QString &text)
{
    SaveFileBytes(path, ToWindows1252(text));
}

} // namespace esportazioni
