#include "lab/LabelInterchange.h"

#include "core/codecs/Windows1252.h"
#include "core/helpers/ProgramSettings.h"

namespace {

// A value as one column of its line: the label program reads no quotes,
// so a separator or a line break inside it would shift the columns after
// it or start a line of its own; each of their characters becomes a blank.
QString columnValue(QString value, const QString &separator)
{
    if (!separator.isEmpty())
        value.replace(separator, QString(separator.size(), QLatin1Char(' ')));
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

} // namespace

QByteArray LabelInterchangeBytes(const QList<LabelPatient> &patients, const QString &separator)
{
    const QString lineEnd = QStringLiteral("\r\n");
    QString text = QStringLiteral("numero") + separator + QStringLiteral("paziente") + separator
        + QStringLiteral("codicebarre") + separator + QStringLiteral("c.f.") + separator + lineEnd;
    for (const LabelPatient &patient : patients)
        text += columnValue(patient.numero, separator) + separator
            + columnValue(patient.cognome + QLatin1Char(' ') + patient.nome, separator) + separator
            + columnValue(patient.codFiscale, separator) + separator + lineEnd;
    return ToWindows1252(text);
}

QString LabelLayoutPath()
{
    return ProgramFolder() + QStringLiteral("label_Tolvanera.mld");
}
