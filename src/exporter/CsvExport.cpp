#include "exporter/CsvExport.h"

#include "platform/db/Dataset.h"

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

// Appends text one byte per character: a character beyond Latin-1 (a
// surrogate pair counts as one) becomes "?"; with `quoted` the text stands
// between double quotes and its own double quotes are doubled. Most texts
// need neither and are appended whole.
void appendSingleByte(QString &out, QStringView text, bool quoted)
{
    if (quoted)
        out += QLatin1Char('"');
    qsizetype plain = 0;
    while (plain < text.size() && text[plain].unicode() <= 0xFF && !(quoted && text[plain] == QLatin1Char('"')))
        ++plain;
    out += text.first(plain);
    for (qsizetype i = plain; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() <= 0xFF) {
            out += c;
            if (quoted && c == QLatin1Char('"'))
                out += c;
        } else {
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
            out += QLatin1Char('?');
        }
    }
    if (quoted)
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

void appendField(QString &out, const QVariant &value, Written kind)
{
    const bool null = !value.isValid() || value.isNull();
    if (kind == Written::ByValue)
        kind = writtenByValue(value);
    switch (kind) {
    case Written::Date:
        if (null)
            break;
        if (value.typeId() == QMetaType::QDateTime)
            appendDateTime(out, value.toDateTime());
        else
            appendSingleByte(out, value.toString(), false);
        break;
    case Written::YesNo:
        out += !null && value.toBool() ? QLatin1String("si") : QLatin1String("no");
        break;
    case Written::Number:
        if (!null)
            appendNumber(out, value);
        break;
    case Written::Text:
        appendSingleByte(out, null ? QString() : value.toString(), true);
        break;
    case Written::Other:
    case Written::ByValue:
        // Counters, binary values and the like: their text, quoted as a
        // text is, so that whatever it holds stays one field.
        appendSingleByte(out, null ? QString() : db::valueToText(value, db::FieldKind::Text), true);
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

QString CsvHeader(const QStringList &tickedNames)
{
    QString header;
    for (const QString &name : tickedNames) {
        appendSingleByte(header, name, false);
        header += QLatin1Char(';');
    }
    return header + QLatin1Char('\n');
}

QString CsvText(db::Dataset &query, const QStringList &tickedNames)
{
    struct Column {
        int index;
        Written kind;
    };
    std::vector<Column> columns;
    QString text = CsvHeader(tickedNames);
    const int rows = query.ReadEachRow([&](const QVariant *values) {
        if (columns.empty()) {
            for (int i = 0; i < query.FieldCount(); ++i) {
                const db::Field &field = *query.Fields(i);
                if (tickedNames.contains(field.FieldName(), Qt::CaseSensitive))
                    columns.push_back({i, writtenAs(field)});
            }
        }
        for (const Column &column : columns)
            appendField(text, values[column.index], column.kind);
        text += QLatin1Char('\n');
    });
    return rows == 0 ? QString() : text;
}

} // namespace esportazioni
