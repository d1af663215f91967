/*
 * Turns the bounds given for a column into conditions of a WHERE clause and into Italian text that
 * describes them. Number and date bounds are read first, and a text that cannot be read gives no
 * value instead of an exception. AppendRange then extends the clause it is handed, while
 * RangeDescription returns a separate piece of text. No state is kept between calls, so clause and
 * description agree only when both are extended for the same range.
 */
#include "core/helpers/FilterBounds.h"

#include "core/helpers/TextHelpers.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"

#include <QLocale>
#include <cmath>

QString BracketedColumn(const QString &column)
{
    return QLatin1Char('[') + column + QLatin1Char(']');
}

bool IsKeyLikeColumn(const QString &name)
{
    const QString upper = name.toUpper();
    return upper == QLatin1String("ID") || upper.contains(QLatin1String("_ID"))
        || upper.contains(QLatin1String("ID_")) || upper == QLatin1String("ANNULLATO");
}

std::optional<QString> SqlNumberLiteral(const QString &text)
{
    QString plain = text.trimmed();
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    // The parser also accepts "inf" and "nan", which have no SQL literal. "1.234,5" fails earlier,
    // as it now holds two points.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    // The 'f' format avoids an exponent: "1e3" becomes "1000" and "2,50" becomes "2.5".
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

std::optional<QDateTime> ReadBoundDate(const QString &text)
{
    QVariant value;
    try {
        value = db::convertToKind(text, db::FieldKind::DateTime);
    } catch (const db::Error &) {
        // A failed conversion and a null result both mean no bound.
        return std::nullopt;
    }
    if (value.isNull())
        return std::nullopt;
    return value.toDateTime();
}

void AppendRange(QString &clause, const std::optional<QString> &lower,
                 const std::optional<QString> &upper, bool withAnd)
{
    if (!lower && !upper)
        return;
    // Each bound is a whole condition, not a bare value: "[A]>=1" and "[A]<=5" give "([A]>=1 AND
    // [A]<=5)". The parentheses keep the pair together after an OR.
    const QString range = lower && upper
        ? QLatin1Char('(') + *lower + QStringLiteral(" AND ") + *upper + QLatin1Char(')')
        : lower.value_or(upper.value_or(QString()));
    // An empty clause marks the first range, for which withAnd is ignored.
    const QString joiner = clause.isEmpty() ? QStringLiteral(" Where ")
                           : withAnd        ? QStringLiteral(" AND ")
                                            : QStringLiteral(" OR ");
    clause += joiner + range;
}

QString RangeDescription(bool first, bool withAnd, const QString &from, const QString &to)
{
    QString description;
    if (!first)
        description = withAnd ? QStringLiteral(" e ") : QStringLiteral(" o ");
    if (!from.isEmpty())
        description += QStringLiteral(" Da ") + QuoteSqlText(from);
    if (!to.isEmpty())
        description += QStringLiteral(" fino a ") + QuoteSqlText(to);
    return description;
}

bool BoundsFit(const QString &from, const QString &to)
{
    return from.size() <= MaxBoundLength && to.size() <= MaxBoundLength;
}

QString BoundTooLongMessage(const QString &column)
{
    return QStringLiteral("Attenzione: il valore indicato per il campo %1 è troppo lungo: al massimo %2 caratteri.")
        .arg(column)
        .arg(MaxBoundLength);
}

QString BadDateBoundMessage(const QString &bound, const QString &column)
{
    // Both texts go in with one arg call, so a "%2" typed in the bound is not replaced by the
    // column.
    return QStringLiteral("Attenzione: \"%1\" non è una data valida per il campo %2. "
                          "Scrivere la data come gg/mm/aaaa, con l'ora se serve (gg/mm/aaaa hh:mm:ss).")
        .arg(bound, column);
}

QString BadNumberBoundMessage(const QString &bound, const QString &column)
{
    return QStringLiteral("Attenzione: \"%1\" non è un numero valido per il campo %2. "
                          "Scrivere solo cifre, con la virgola o il punto per i decimali.")
        .arg(bound, column);
}

QString UnknownColumnKindMessage(const QString &column)
{
    return QStringLiteral("Attenzione: non è stato possibile leggere i valori del campo %1, "
                          "quindi non si può sapere come confrontarlo. Nessun filtro è stato aggiunto.")
        .arg(column);
}
