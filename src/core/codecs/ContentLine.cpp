/*
 * Escapes and folds text for content lines. A value goes through EscapeText first and the complete
 * line through AppendContentLine afterwards, so line breaks inside the value are already plain
 * "\n" text when folding inserts real ones.
 */
#include "core/codecs/ContentLine.h"

namespace {

constexpr int MaxOctets = 75;

int utf8Octets(char32_t codePoint)
{
    return codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
}

} // namespace

void AppendContentLine(QString &out, QStringView line)
{
    // One UTF-16 unit is at most three octets: a short line needs no look.
    if (line.size() * 3 <= MaxOctets) {
        // Up to 25 units pass here, as 25 times 3 is 75.
        out += line;
        out += QLatin1String("\r\n");
        return;
    }
    qsizetype start = 0;
    int octets = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        // A surrogate pair counts as one character of four octets and stays whole; a lone
        // surrogate counts as three.
        const bool pair = line[i].isHighSurrogate() && i + 1 < line.size() && line[i + 1].isLowSurrogate();
        const char32_t codePoint = pair ? QChar::surrogateToUcs4(line[i], line[i + 1]) : line[i].unicode();
        const int width = utf8Octets(codePoint);
        // With 74 octets used, a two-octet letter would make 76, so the fold goes before it.
        if (octets + width > MaxOctets) {
            out += line.sliced(start, i - start);
            out += QLatin1String("\r\n ");
            start = i;
            // The leading blank counts too, leaving 74 octets for text.
            octets = 1;
        }
        octets += width;
        if (pair)
            ++i;
    }
    out += line.sliced(start);
    out += QLatin1String("\r\n");
}

QString EscapeText(QStringView text)
{
    QString escaped;
    escaped.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case '\\':
            escaped += QLatin1String("\\\\");
            break;
        case ';':
            escaped += QLatin1String("\\;");
            break;
        case ',':
            escaped += QLatin1String("\\,");
            break;
        case '\r':
            // CR LF is one line break.
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            escaped += QLatin1String("\\n");
            break;
        case '\n':
            escaped += QLatin1String("\\n");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}
