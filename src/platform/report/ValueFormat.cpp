/*
 * Turns a field's value into the text that is printed, in Italian form whatever the system's
 * locale. formatValue picks the way: an explicit format decides alone, while Auto goes by the
 * column's kind. Values may arrive typed or as text, so the helpers first try to read them as a
 * date, number or truth value. A date or number that cannot be read is mostly printed as its own
 * text rather than lost.
 */
#include "platform/report/ValueFormat.h"

#include <QDateTime>
#include <QLocale>

namespace report {

namespace {

const QLocale &italian()
{
    static const QLocale locale(QLocale::Italian, QLocale::Italy);
    return locale;
}

// Dates reach the engine as date values or as the database's ISO text.
QDateTime dateTimeOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    const QString text = value.toString().trimmed();
    for (const char *pattern : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd", "dd/MM/yyyy HH:mm:ss",
                                "dd/MM/yyyy HH:mm", "dd/MM/yyyy"}) {
        // fromString wants the whole text to match, so a date with a time does not pass for a
        // plain date.
        const QDateTime parsed = QDateTime::fromString(text, QLatin1String(pattern));
        if (parsed.isValid())
            return parsed;
    }
    return {};
}

QString dateText(const QVariant &value, bool withTime)
{
    const QDateTime dateTime = dateTimeOf(value);
    if (!dateTime.isValid())
        return value.toString();
    return withTime ? dateTime.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : formatDate(dateTime.date());
}

// Text is read the Italian way first: "12.345,6" gives "12.345,60" with 2 decimals. "12345.6"
// fails there, is read again with a decimal point and gives the same result.
QString numberText(const QVariant &value, int decimals)
{
    bool ok = false;
    const double number = value.typeId() == QMetaType::QString
        ? italian().toDouble(value.toString(), &ok)
        : value.toDouble(&ok);
    if (!ok) {
        const double plain = value.toString().toDouble(&ok);
        return ok ? italian().toString(plain, 'f', decimals) : value.toString();
    }
    return italian().toString(number, 'f', decimals);
}

// As text only "true", "1" and "-1" count, so "2" is false; as a number anything but 0 is true.
bool isTrue(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == u"-1" || text == u"1";
    }
    return value.toBool();
}

QString autoText(const QVariant &value, db::FieldKind kind)
{
    switch (kind) {
    case db::FieldKind::DateTime: {
        // A time of midnight is taken as a date without a time, so only the date is printed.
        const QDateTime dateTime = dateTimeOf(value);
        return dateText(value, dateTime.isValid() && dateTime.time() != QTime(0, 0));
    }
    case db::FieldKind::YesNo:
        return isTrue(value) ? QStringLiteral("Sì") : QStringLiteral("No");
    case db::FieldKind::Currency:
        return numberText(value, 2);
    case db::FieldKind::Double: {
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as "0,3". Group
        // separators are then removed.
        QString text = italian().toString(value.toDouble(), 'g', 15);
        return text.remove(italian().groupSeparator());
    }
    case db::FieldKind::Binary:
        return {};
    default:
        return value.toString();
    }
}

} // namespace

QString formatDate(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QString formatValue(const QVariant &value, db::FieldKind kind, ValueFormat format, int decimals)
{
    // Comes before any conversion: otherwise a Null in a yes/no column would print "No" instead of
    // nothing.
    if (value.isNull() || !value.isValid())
        return {};
    switch (format) {
    case ValueFormat::Auto:
        return autoText(value, kind);
    case ValueFormat::Text:
        return value.toString();
    case ValueFormat::Date:
        return dateText(value, false);
    case ValueFormat::DateTime:
        return dateText(value, true);
    case ValueFormat::Number:
        return numberText(value, decimals);
    case ValueFormat::YesNo:
        return isTrue(value) ? QStringLiteral("Sì") : QStringLiteral("No");
    }
    return value.toString();
}

} // namespace report
