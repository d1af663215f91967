#include "exporter/CsvExport.h"

#include "platform/db/Dataset.h"

#include <QVariant>
#include <vector>

namespace esportazioni {

namespace {

// How one field kind is written, by the form library's field-type numbers.
enum class Written { Date, YesNo, Text, Number, Other };

Written writtenAs(int dataType)
{
    switch (dataType) {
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
// between double quotes and its own double quotes are doubled.
void appendSingleByte(QString &out, QStringView text, bool quoted)
{
    if (quoted)
        out += QLatin1Char('"');
    for (qsizetype i = 0; i < text.size(); ++i) {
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

void appendNumber(QString &out, const QVariant &value)
{
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        out += QString::number(value.toLongLong());
    else
        out += FloatToText(value.toDouble());
}

void appendField(QString &out, const QVariant &value, Written kind)
{
    const bool null = !value.isValid() || value.isNull();
    switch (kind) {
    case Written::Date:
        if (!null)
            appendSingleByte(out, value.typeId() == QMetaType::QDateTime ? DateTimeToText(value.toDateTime())
                                                                         : value.toString(),
                             false);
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
    if (value.date() < QDate(1899, 12, 31))
        return value.time().toString(QStringLiteral("HH:mm:ss"));
    if (value.time() == QTime(0, 0))
        return value.toString(QStringLiteral("dd/MM/yyyy"));
    return value.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QString FloatToText(double value)
{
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

QString CsvText(db::Dataset &rows, const QStringList &tickedNames)
{
    struct Column {
        int index;
        Written kind;
    };
    std::vector<Column> columns;
    for (int i = 0; i < rows.FieldCount(); ++i) {
        const db::Field *field = rows.Fields(i);
        if (tickedNames.contains(field->FieldName(), Qt::CaseSensitive))
            columns.push_back({i, writtenAs(field->DataType())});
    }
    QString text = CsvHeader(tickedNames);
    const int count = rows.RecordCount();
    text.reserve(text.size() + qsizetype(count) * qsizetype(columns.size()) * 12);
    for (int row = 0; row < count; ++row) {
        for (const Column &column : columns)
            appendField(text, rows.valueAt(row, column.index), column.kind);
        text += QLatin1Char('\n');
    }
    return text;
}

} // namespace esportazioni
