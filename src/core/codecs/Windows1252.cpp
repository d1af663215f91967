#include "core/codecs/Windows1252.h"

namespace {

// The characters that Windows-1252 puts at 0x80 to 0x9F; a null stands for
// a byte the page leaves undefined.
constexpr char16_t High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char byteOf(char16_t unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return char(unit);
    for (int i = 0; i < 32; ++i) {
        if (High[i] == unit || (High[i] == 0 && unit == 0x80 + i))
            return char(0x80 + i);
    }
    return '?';
}

} // namespace

QByteArray ToWindows1252(QStringView text)
{
    // Never more bytes than UTF-16 units: written in place, cut at the end.
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *out = bytes.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80) {
            *out++ = char(unit);
        } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            *out++ = '?';
            ++i;
        } else {
            *out++ = byteOf(unit);
        }
    }
    bytes.truncate(out - bytes.data());
    return bytes;
}

QString FromWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char b : bytes) {
        const auto byte = static_cast<unsigned char>(b);
        *out++ = QChar(byte >= 0x80 && byte < 0xA0 && High[byte - 0x80] ? High[byte - 0x80] : char16_t(byte));
    }
    return text;
}
