#include "core/codecs/VCard4.h"

#include "core/codecs/ContentLine.h"
#include "core/codecs/Windows1252.h"
#include "core/helpers/TextHelpers.h"

#include <QStringDecoder>

namespace {

// The house number follows the street in one address component.
const QString HouseNumberMark = QStringLiteral(" N°");

// --- writing ------------------------------------------------------------------

class CardText {
public:
    void line(const QString &text) { AppendContentLine(m_text, text); }
    // A line only for a value that is not empty.
    void property(const char *prefix, const QString &value)
    {
        if (!value.isEmpty())
            line(QLatin1String(prefix) + VCardEscape(value));
    }
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

QString streetWithNumber(const QString &street, const QString &number)
{
    QString component = VCardEscape(street);
    if (!number.isEmpty())
        component += HouseNumberMark + VCardEscape(number);
    return component;
}

void writeAddress(CardText &card, const char *prefix, const QString &street, const QString &number,
                  const QString &locality, const QString &region, const QString &postalCode)
{
    // A town or a postcode without a street is still the patient's address.
    if (street.isEmpty() && number.isEmpty() && locality.isEmpty() && region.isEmpty() && postalCode.isEmpty())
        return;
    // Post-office box, extended address, street, locality, region, postal
    // code, country.
    card.line(QLatin1String(prefix) + QStringLiteral(";;") + streetWithNumber(street, number) + QLatin1Char(';')
              + VCardEscape(locality) + QLatin1Char(';') + VCardEscape(region) + QLatin1Char(';')
              + VCardEscape(postalCode) + QLatin1Char(';'));
}

QString formattedName(const Vcard4 &card)
{
    if (!card.Organization.isEmpty())
        return card.Organization;
    if (card.FamilyName.isEmpty())
        return card.GivenName;
    return card.GivenName.isEmpty() ? card.FamilyName : card.GivenName + QLatin1Char(' ') + card.FamilyName;
}

// --- reading: bytes into lines ------------------------------------------------

// The bytes as UTF-8 when the file is UTF-16 (with its byte-order mark, or
// without one when every other byte is a NUL); else as they are, without
// a UTF-8 byte-order mark.
QByteArray withoutUtf16(const QByteArray &bytes)
{
    const auto utf16 = [&](QStringConverter::Encoding encoding, qsizetype skip) {
        QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
        return QString(decoder(QByteArrayView(bytes).sliced(skip))).toUtf8();
    };
    if (bytes.startsWith("\xFF\xFE"))
        return utf16(QStringConverter::Utf16LE, 2);
    if (bytes.startsWith("\xFE\xFF"))
        return utf16(QStringConverter::Utf16BE, 2);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return bytes.mid(3);
    const qsizetype probe = std::min<qsizetype>(bytes.size() & ~qsizetype(1), 4096);
    int evenNuls = 0;
    int oddNuls = 0;
    for (qsizetype i = 0; i < probe; i += 2) {
        evenNuls += bytes[i] == '\0';
        oddNuls += bytes[i + 1] == '\0';
    }
    const int pairs = int(probe / 2);
    if (pairs > 0 && oddNuls * 10 > pairs * 9 && evenNuls * 10 < pairs)
        return utf16(QStringConverter::Utf16LE, 0);
    if (pairs > 0 && evenNuls * 10 > pairs * 9 && oddNuls * 10 < pairs)
        return utf16(QStringConverter::Utf16BE, 0);
    return bytes;
}

// The logical lines of the file: ended by CR LF, LF, CR alone or a NUL
// (cards some phones separate so), folded lines (a line starting with a
// blank or a tab) joined to the one before at the byte level, so that a
// fold inside a letter leaves the letter whole. Empty lines are left out.
QList<QByteArray> logicalLines(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype size = bytes.size();
    const char *data = bytes.constData();
    while (start < size) {
        qsizetype end = start;
        while (end < size && data[end] != '\n' && data[end] != '\r' && data[end] != '\0')
            ++end;
        const QByteArrayView line(data + start, end - start);
        if (!line.isEmpty()) {
            if ((line.front() == ' ' || line.front() == '\t') && !lines.isEmpty())
                lines.last().append(line.sliced(1));
            else
                lines.append(line.toByteArray());
        }
        start = end + (end + 1 < size && data[end] == '\r' && data[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

bool isMarker(QByteArrayView line, const char *marker)
{
    return line.trimmed().compare(marker, Qt::CaseInsensitive) == 0;
}

// --- reading: one line --------------------------------------------------------

// Bytes as text: in the character set a line names, when it is known and
// the bytes fit it; else UTF-8 when they are valid UTF-8; else Windows-1252.
QString decodeBytes(QByteArrayView bytes, bool utf8, const QString &charset = QString())
{
    if (!charset.isEmpty()) {
        QStringDecoder named(charset.toLatin1().constData());
        if (named.isValid()) {
            const QString text = named.decode(bytes);
            if (!named.hasError())
                return text;
        }
    }
    return utf8 && bytes.isValidUtf8() ? QString::fromUtf8(bytes) : FromWindows1252(bytes);
}

// Splits at a separator that stands outside double quotes.
QStringList splitOutsideQuotes(const QString &text, QChar separator)
{
    QStringList parts;
    QString part;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        if (c == separator && !quoted) {
            parts.append(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.append(part);
    return parts;
}

qsizetype colonOutsideQuotes(const QString &line)
{
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) == u'"')
            quoted = !quoted;
        else if (line.at(i) == u':' && !quoted)
            return i;
    }
    return -1;
}

QString unquoted(QString text)
{
    text.remove(QLatin1Char('"'));
    return text.trimmed();
}

// A property name with its parameters: "item1.TEL;TYPE=\"voice,home\"" is
// TEL with the types VOICE and HOME. Bare parameters ("TEL;HOME;VOICE")
// are types, as older cards write them.
struct PropertyName {
    QString name;
    QStringList types;
    bool quotedPrintable = false;
    bool uri = false;
    QString charset;

    bool is(const char *type) const { return types.contains(QLatin1String(type)); }
};

PropertyName parseName(const QString &text)
{
    const QStringList parts = splitOutsideQuotes(text, u';');
    PropertyName property;
    property.name = parts.first().trimmed().toUpper();
    const qsizetype dot = property.name.lastIndexOf(u'.');
    if (dot >= 0)
        property.name = property.name.mid(dot + 1);
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const qsizetype equals = parts.at(i).indexOf(u'=');
        const QString key = (equals < 0 ? parts.at(i) : parts.at(i).left(equals)).trimmed().toUpper();
        const QString value = equals < 0 ? QString() : unquoted(parts.at(i).mid(equals + 1));
        if (equals < 0 && key == u"QUOTED-PRINTABLE")
            property.quotedPrintable = true;
        else if (equals < 0)
            property.types.append(key);
        else if (key == u"TYPE") {
            for (const QString &type : value.split(u','))
                property.types.append(type.trimmed().toUpper());
        } else if (key == u"ENCODING")
            property.quotedPrintable = value.compare(QLatin1String("QUOTED-PRINTABLE"), Qt::CaseInsensitive) == 0;
        else if (key == u"CHARSET")
            property.charset = value;
        else if (key == u"VALUE")
            property.uri = value.compare(QLatin1String("uri"), Qt::CaseInsensitive) == 0;
    }
    return property;
}

QString decodeQuotedPrintable(const QString &value, bool utf8, const QString &charset)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < value.size(); ++i) {
        bool hex = false;
        const int byte = value.at(i) == u'=' && i + 2 < value.size() ? value.mid(i + 1, 2).toInt(&hex, 16) : 0;
        if (hex) {
            bytes.append(char(byte));
            i += 2;
        } else {
            bytes.append(value.mid(i, 1).toUtf8());
        }
    }
    return decodeBytes(bytes, utf8, charset);
}

// The parts of a value split at the separators no backslash escapes, with
// the escapes \, \; \\ and \n read as the comma, semicolon, backslash and
// line break they stand for; any other backslash stays. Without a
// separator, the whole value unescaped.
QStringList valueParts(const QString &value, QChar separator = QChar())
{
    QStringList parts;
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        QChar c = value.at(i);
        if (c == u'\\' && i + 1 < value.size()) {
            const QChar next = value.at(i + 1);
            if (next == u',' || next == u';' || next == u'\\' || next == u'n' || next == u'N') {
                c = next == u'n' || next == u'N' ? QChar(u'\n') : next;
                ++i;
            }
        } else if (c == separator) {
            parts.append(text);
            text.clear();
            continue;
        }
        text += c;
    }
    parts.append(text);
    return parts;
}

QString whole(const QString &value)
{
    return valueParts(value).constFirst();
}

// The n-th component (from 1) of a structured value; empty past the last.
QString component(const QStringList &components, int n)
{
    return n <= components.size() ? components.at(n - 1) : QString();
}

// The value up to its first "T": a date without its time.
QString beforeTime(const QString &value)
{
    return NthField(whole(value), 1, 'T');
}

// Groups that phones add to every contact; they are no category of the
// patient's.
bool isSystemGroup(const QString &category)
{
    static const QStringList groups = {QStringLiteral("myContacts"), QStringLiteral("starred"),
                                       QStringLiteral("chatBuddies")};
    QString name = category;
    if (name.startsWith(QLatin1String("* ")))
        name = name.mid(2);
    return groups.contains(name, Qt::CaseInsensitive)
           || name.startsWith(QLatin1String("System Group:"), Qt::CaseInsensitive);
}

QString firstCategory(const QString &value)
{
    for (const QString &category : valueParts(value, u',')) {
        const QString name = category.trimmed();
        if (!name.isEmpty() && !isSystemGroup(name))
            return name;
    }
    return {};
}

// A phone number written as an address ("tel:+39 06 1234;ext=5") loses the
// scheme and the address's parameters.
QString phoneNumber(const PropertyName &property, const QString &value)
{
    const QString number = whole(value);
    if (!property.uri && !number.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
        return number;
    const QString address = number.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive) ? number.mid(4) : number;
    return NthField(address, 1, ';');
}

// The first of the fields that is still empty, else the last one: the
// last of a group takes every further value.
void fillFirstEmpty(std::initializer_list<QString *> fields, const QString &value)
{
    QString *target = *std::prev(fields.end());
    for (QString *field : fields) {
        if (field->isEmpty()) {
            target = field;
            break;
        }
    }
    *target = value;
}

void readPhone(Vcard4 &card, const PropertyName &property, const QString &value)
{
    const QString number = phoneNumber(property, value);
    // A number of neither kind is a personal one.
    if (property.is("WORK") && !property.is("HOME")) {
        if (property.is("FAX"))
            card.FaxWork = number;
        else if (property.is("CELL"))
            fillFirstEmpty({&card.CellWork1, &card.CellWork2}, number);
        else
            fillFirstEmpty({&card.TelWork1, &card.TelWork2}, number);
    } else if (property.is("FAX")) {
        card.FaxHome = number;
    } else if (property.is("CELL")) {
        fillFirstEmpty({&card.CellHome1, &card.CellHome2}, number);
    } else {
        fillFirstEmpty({&card.TelHome1, &card.TelHome2}, number);
    }
}

void readEmail(Vcard4 &card, const PropertyName &property, const QString &value)
{
    if (property.is("WORK") && !property.is("HOME"))
        fillFirstEmpty({&card.EmailWork1, &card.EmailWork2, &card.EmailWork3, &card.EmailWork4}, whole(value));
    else
        fillFirstEmpty({&card.EmailHome1, &card.EmailHome2, &card.EmailHome3, &card.EmailHome4}, whole(value));
}

// The street component holds the street and, after " N°", the house
// number; a bare " N°" at its end (older files wrote one) is dropped.
void splitStreet(const QString &component, QString &street, QString &number)
{
    const qsizetype mark = component.lastIndexOf(HouseNumberMark);
    if (mark < 0) {
        street = component;
        return;
    }
    street = component.left(mark);
    number = component.mid(mark + HouseNumberMark.size()).trimmed();
}

void readAddress(Vcard4 &card, const PropertyName &property, const QString &value)
{
    const bool work = property.is("WORK") && !property.is("HOME");
    const QStringList parts = valueParts(value, u';');
    splitStreet(component(parts, 3), work ? card.StreetWork : card.StreetHome,
                work ? card.HouseNumberWork : card.HouseNumberHome);
    (work ? card.LocalityWork : card.LocalityHome) = component(parts, 4);
    (work ? card.RegionWork : card.RegionHome) = component(parts, 5);
    (work ? card.PostalCodeWork : card.PostalCodeHome) = component(parts, 6);
}

void readName(Vcard4 &card, const QString &value)
{
    const QStringList parts = valueParts(value, u';');
    card.FamilyName = component(parts, 1);
    card.GivenName = component(parts, 2);
    card.AdditionalNames = component(parts, 3);
    card.HonorificPrefixes = component(parts, 4);
    card.HonorificSuffixes = component(parts, 5);
}

void readProperty(Vcard4 &card, const PropertyName &property, const QString &value)
{
    const QString &name = property.name;
    if (name == u"N" || name == u"NAME")
        readName(card, value);
    else if (name == u"UID")
        card.UidRead = whole(value);
    else if (name == u"ORG")
        card.Organization = valueParts(value, u';').constFirst();
    else if (name == u"TITLE")
        card.Title = whole(value);
    else if (name == u"PHOTO")
        card.PhotoPath = whole(value);
    else if (name == u"TEL")
        readPhone(card, property, value);
    else if (name == u"EMAIL")
        readEmail(card, property, value);
    else if (name == u"URL")
        (property.is("HOME") ? card.UrlHome : card.UrlWork) = whole(value);
    else if (name == u"ADR")
        readAddress(card, property, value);
    else if (name == u"LABEL")
        card.Label = whole(value);
    else if (name == u"NOTE")
        card.Note = whole(value);
    else if (name == u"ROLE")
        card.Role = whole(value);
    else if (name == u"GEO")
        card.Geo = whole(value);
    else if (name == u"KEY")
        card.Key = whole(value);
    else if (name == u"CATEGORIES")
        card.Categories = firstCategory(value);
    else if (name == u"REV")
        card.Revision = beforeTime(value);
    else if (name == u"BDAY")
        card.Birthday = beforeTime(value);
}

// One card from its lines between the markers. The card's encoding is
// decided for the card alone: one damaged card spoils no other.
Vcard4 readCard(const QList<QByteArray> &lines, qsizetype from, qsizetype to)
{
    bool utf8 = true;
    for (qsizetype i = from; i < to && utf8; ++i)
        utf8 = QByteArrayView(lines.at(i)).isValidUtf8();
    Vcard4 card;
    for (qsizetype i = from; i < to; ++i) {
        const QString line = decodeBytes(lines.at(i), utf8);
        const qsizetype colon = colonOutsideQuotes(line);
        if (colon < 0)
            continue;
        const PropertyName property = parseName(line.left(colon));
        if (property.name.isEmpty())
            continue;
        QString value = line.mid(colon + 1);
        if (property.quotedPrintable) {
            // A "=" at the end of a line carries the value on to the next.
            while (value.endsWith(u'=') && i + 1 < to) {
                value.chop(1);
                value += decodeBytes(lines.at(++i), utf8);
            }
            value = decodeQuotedPrintable(value, utf8, property.charset);
        }
        readProperty(card, property, value);
    }
    return card;
}

} // namespace

QString VCardEscape(const QString &text)
{
    return EscapeText(text);
}

QString WriteVCard(Vcard4 card)
{
    CardText out;
    out.line(QStringLiteral("BEGIN:VCARD"));
    out.line(QStringLiteral("VERSION:4.0"));
    out.line(QStringLiteral("FN:") + VCardEscape(formattedName(card)));
    if (!card.FamilyName.isEmpty())
        out.line(QStringLiteral("N:") + VCardEscape(card.FamilyName) + QLatin1Char(';') + VCardEscape(card.GivenName)
                 + QLatin1Char(';') + VCardEscape(card.AdditionalNames) + QLatin1Char(';')
                 + VCardEscape(card.HonorificPrefixes) + QLatin1Char(';') + VCardEscape(card.HonorificSuffixes));
    // One category: a comma inside it is escaped, so it stays one.
    out.property("CATEGORIES:", card.Categories);
    out.property("URL;TYPE=home:", card.UrlHome);
    out.property("URL;TYPE=work:", card.UrlWork);
    out.property("ORG:", card.Organization);
    out.property("TITLE:", card.Title);
    if (!card.PhotoPath.isEmpty())
        out.line(QStringLiteral("PHOTO;MEDIATYPE=image/") + FileExtNoDot(card.PhotoPath).toLower()
                 + QLatin1Char(':') + VCardEscape(card.PhotoPath));
    const std::pair<const char *, const QString *> phones[] = {
        {"TEL;TYPE=home,voice:", &card.TelHome1}, {"TEL;TYPE=home,voice:", &card.TelHome2},
        {"TEL;TYPE=work,voice:", &card.TelWork1}, {"TEL;TYPE=work,voice:", &card.TelWork2},
        {"TEL;TYPE=home,fax:", &card.FaxHome},    {"TEL;TYPE=work,fax:", &card.FaxWork},
        {"TEL;TYPE=home,cell:", &card.CellHome1}, {"TEL;TYPE=home,cell:", &card.CellHome2},
        {"TEL;TYPE=work,cell:", &card.CellWork1}, {"TEL;TYPE=work,cell:", &card.CellWork2},
    };
    for (const auto &[prefix, value] : phones)
        out.property(prefix, *value);
    for (const QString *address : {&card.EmailHome1, &card.EmailHome2, &card.EmailHome3, &card.EmailHome4})
        out.property("EMAIL;TYPE=home:", *address);
    for (const QString *address : {&card.EmailWork1, &card.EmailWork2, &card.EmailWork3, &card.EmailWork4})
        out.property("EMAIL;TYPE=work:", *address);
    writeAddress(out, "ADR;TYPE=home:", card.StreetHome, card.HouseNumberHome, card.LocalityHome, card.RegionHome,
                 card.PostalCodeHome);
    writeAddress(out, "ADR;TYPE=work:", card.StreetWork, card.HouseNumberWork, card.LocalityWork, card.RegionWork,
                 card.PostalCodeWork);
    out.property("UID:", card.UidWrite + card.UidRead);
    out.property("NOTE:", card.Note);
    out.property("ROLE:", card.Role);
    out.property("GEO:geo:", card.Geo);
    out.property("KEY:", card.Key);
    if (!card.Revision.isEmpty())
        out.line(QStringLiteral("REV:") + VCardEscape(card.Revision) + QStringLiteral("T195243Z"));
    // A birth date is a date: a time after it would move it to another day
    // in another time zone.
    out.property("BDAY:", card.Birthday);
    out.line(QStringLiteral("END:VCARD"));
    return out.text();
}

QList<Vcard4> ReadVCards(const QString &path)
{
    const QList<QByteArray> lines = logicalLines(withoutUtf16(LoadFileBytes(path)));
    QList<Vcard4> cards;
    qsizetype begin = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (isMarker(lines.at(i), "BEGIN:VCARD")) {
            // A card left without its end is not read.
            begin = i + 1;
        } else if (begin >= 0 && isMarker(lines.at(i), "END:VCARD")) {
            cards.append(readCard(lines, begin, i));
            begin = -1;
        }
    }
    return cards;
}

void SaveVCards(const QString &path, const QString &cards)
{
    SaveFileBytes(path, cards.toUtf8());
}

QString VCardDateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

QDate ReadVCardDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    for (const char *format : {"yyyyMMdd", "yyyy-MM-dd", "d/M/yyyy"}) {
        const QDate date = QDate::fromString(trimmed, QLatin1String(format));
        if (date.isValid())
            return date;
    }
    return {};
}
