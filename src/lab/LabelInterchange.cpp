/*
 * Builds the label program's text file in memory: LabelInterchangeBytes() joins header and patient
 * lines as Unicode text, and only the finished text is converted, so values and separator pass
 * through the same mapping.
 */
#include "lab/LabelInterchange.h"

#include "core/helpers/ProgramSettings.h"

namespace {

// The characters that Windows-1252 puts at 0x80 to 0x9F, where Latin-1 has
// control codes; a null stands for a byte the page leaves undefined.
constexpr char16_t Windows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char windows1252Byte(char16_t unit)
{
    // In these two ranges the character's number is its byte. A null character leaves here too, so
    // it never meets the zero entries of the table.
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return char(unit);
    // The index is the distance from 0x80: the opening double quote 0x201C stands at index 19 and
    // becomes 0x93.
    for (int i = 0; i < 32; ++i)
        if (Windows1252High[i] == unit)
            return char(0x80 + i);
    return '?';
}

QByteArray toWindows1252(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text)
        bytes.append(windows1252Byte(c.unicode()));
    return bytes;
}

} // namespace

QByteArray LabelInterchangeBytes(const QList<LabelPatient> &patients, const QString &separator)
{
    const QString lineEnd = QStringLiteral("\r\n");
    QString text = QStringLiteral("numero") + separator + QStringLiteral("paziente") + separator
        + QStringLiteral("codicebarre") + separator + QStringLiteral("c.f.") + separator + lineEnd;
    for (const LabelPatient &patient : patients)
        text += patient.numero + separator + patient.cognome + QLatin1Char(' ') + patient.nome + separator
            + patient.codFiscale + separator + lineEnd;
    return toWindows1252(text);
}

QString LabelLayoutPath()
{
    return ProgramFolder() + QStringLiteral("label_Tolvanera.mld");
}
