#include "core/codecs/VCard4.h"

#include "core/helpers/TextHelpers.h"

#include <QSet>
#include <QStringConverter>
#include <QStringDecoder>

namespace {

const QString LF = QStringLiteral("\n");
// The house number follows the street in one address component.
const QString HouseNumberMark = QStringLiteral(" N°");

// --- writing ------------------------------------------------------------------

class CardText {
public:
    void line(const QString &text) { m_text += text + LF; }
    // A line only for a value that is not empty.
    void property(const QString &prefix, const QString &value)
    {
        if (!value.isEmpty())
            line(prefix + VCardEscape(value));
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

void writeAddress(CardText &card, const QString &prefix, const QString &street, const QString &number,
                  const QString &locality, const QString &region, const QString &postalCode)
{
    // A town or a postcode without a street is still the patient's address.
    if (street.isEmpty() && number.isEmpty() && locality.isEmpty() && region.isEmpty() && postalCode.isEmpty())
        return;
    card.line(prefix + QStringLiteral(";;") + streetWithNumber(street, number) + QLatin1Char(';')
              + VCardEscape(locality) + QLatin1Char(';') + VCardEscape(region) + QLatin1Char(';')
              + VCardEscape(postalCode));
}

// --- reading ------------------------------------------------------------------

// Bytes as text: in the character set a card names, when it is known and
// the bytes fit it; else UTF-8 when they are valid UTF-8; else Latin-1,
// which every byte sequence is.
QString decodeBytes(const QByteArray &bytes, const QString &charset = QString())
{
    if (!charset.isEmpty()) {
        QStringDecoder named(charset.toLatin1().constData());
        if (named.isValid()) {
            const QString text = named.decode(bytes);
            if (!named.hasError())
                return text;
        }
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

// CR before LF dropped, folded lines (a line break followed by a blank or
// a tab) joined again.
QString unfolded(QString text)
{
    text.replace(QStringLiteral("\r\n"), LF);
    text.replace(QStringLiteral("\n "), QString());
    text.replace(QStringLiteral("\n\t"), QString());
    return text;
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
    QSet<QString> types;
    bool quotedPrintable = false;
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
            property.types.insert(key);
        else if (key == u"TYPE") {
            for (const QString &type : value.split(u','))
                property.types.insert(type.trimmed().toUpper());
        } else if (key == u"ENCODING")
            property.quotedPrintable = value.compare(QLatin1String("QUOTED-PRINTABLE"), Qt::CaseInsensitive) == 0;
        else if (key == u"CHARSET")
            property.charset = value;
    }
    return property;
}

QString decodeQuotedPrintable(const QString &value, const QString &charset)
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
    return decodeBytes(bytes, charset);
}

// The n-th component (from 1) of a value: split at the semicolons no
// backslash escapes, with the escapes \, \; \\ and \n read as the comma,
// semicolon, backslash and line break they stand for (address books
// escape every comma: "Piazza Navona\, 3"); any other backslash stays.
// Empty past the last component.
QString component(const QString &value, int n)
{
    QString text;
    int index = 1;
    for (qsizetype i = 0; i < value.size(); ++i) {
        QChar c = value.at(i);
        if (c == u'\\' && i + 1 < value.size()) {
            const QChar next = value.at(i + 1);
            if (next == u',' || next == u';' || next == u'\\' || next == u'n' || next == u'N') {
                c = next == u'n' || next == u'N' ? QChar(u'\n') : next;
                ++i;
            }
        } else if (c == u';') {
            if (index == n)
                return text;
            ++index;
            continue;
        }
        if (index == n)
            text += c;
    }
    return index == n ? text : QString();
}

QString first(const QString &value)
{
    return component(value, 1);
}

// The value up to its first "T": a date without its time.
QString beforeTime(const QString &value)
{
    return NthField(value, 1, 'T');
}

// A phone number written as an address ("tel:+39 06 1234").
QString phoneNumber(const QString &value)
{
    const QString number = first(value);
    return number.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive) ? number.mid(4) : number;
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
    const QString number = phoneNumber(value);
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
        fillFirstEmpty({&card.EmailWork1, &card.EmailWork2, &card.EmailWork3, &card.EmailWork4}, first(value));
    else
        fillFirstEmpty({&card.EmailHome1, &card.EmailHome2, &card.EmailHome3, &card.EmailHome4}, first(value));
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
    splitStreet(component(value, 3), work ? card.StreetWork : card.StreetHome,
                work ? card.HouseNumberWork : card.HouseNumberHome);
    (work ? card.LocalityWork : card.LocalityHome) = component(value, 4);
    (work ? card.RegionWork : card.RegionHome) = component(value, 5);
    (work ? card.PostalCodeWork : card.PostalCodeHome) = component(value, 6);
}

void readName(Vcard4 &card, const QString &value)
{
    card.FamilyName = component(value, 1);
    card.GivenName = component(value, 2);
    card.AdditionalNames = component(value, 3);
    card.HonorificPrefixes = component(value, 4);
    card.HonorificSuffixes = component(value, 5);
}

void readProperty(Vcard4 &card, const PropertyName &property, const QString &value)
{
    const QString &name = property.name;
    if (name == u"N" || name == u"NAME")
        readName(card, value);
    else if (name == u"UID")
        card.UidRead = first(value);
    else if (name == u"ORG")
        card.Organization = first(value);
    else if (name == u"TITLE")
        card.Title = first(value);
    else if (name == u"PHOTO")
        card.PhotoPath = first(value);
    else if (name == u"TEL")
        readPhone(card, property, value);
    else if (name == u"EMAIL")
        readEmail(card, property, value);
    else if (name == u"URL")
        (property.is("HOME") ? card.UrlHome : card.UrlWork) = first(value);
    else if (name == u"ADR")
        readAddress(card, property, value);
    else if (name == u"LABEL")
        card.Label = first(value);
    else if (name == u"NOTE")
        card.Note = first(value);
    else if (name == u"ROLE")
        card.Role = first(value);
    else if (name == u"GEO")
        card.Geo = first(value);
    else if (name == u"KEY")
        card.Key = first(value);
    else if (name == u"CATEGORIES")
        card.Categories = first(value);
    else if (name == u"REV")
        card.Revision = beforeTime(value);
    else if (name == u"BDAY")
        card.Birthday = beforeTime(value);
}

Vcard4 readCard(const QString &cardText)
{
    Vcard4 card;
    const QStringList lines = cardText.split(LF);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const qsizetype colon = colonOutsideQuotes(line);
        if (colon < 0)
            continue;
        const PropertyName property = parseName(line.left(colon));
        if (property.name.isEmpty() || property.name == u"BEGIN" || property.name == u"END")
            continue;
        QString value = line.mid(colon + 1);
        if (property.quotedPrintable) {
            // A "=" at the end of a line carries the value on to the next.
            while (value.endsWith(u'=') && i + 1 < lines.size()) {
                value.chop(1);
                value += lines.at(++i);
            }
            value = decodeQuotedPrintable(value, property.charset);
        }
        readProperty(card, property, value);
    }
    return card;
}

} // namespace

QString VCardEscape(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char(';'), QLatin1Char(','));
    // A line break written as such would end the property: the rest of a
    // note would be lost, or read as properties of its own.
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
    escaped.replace(QLatin1Char('\r'), QLatin1String("\\n"));
    escaped.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return escaped;
}

QString VCardStripSeparators(const QString &text)
{
    QString stripped = text;
    stripped.remove(QLatin1Char(';'));
    stripped.remove(QLatin1Char(','));
    return stripped;
}

QString WriteVCard(Vcard4 card)
{
    CardText out;
    out.line(QString());
    out.line(QStringLiteral("BEGIN:VCARD"));
    out.line(QStringLiteral("VERSION:4.0"));
    if (!card.Organization.isEmpty())
        out.line(QStringLiteral("FN:") + VCardEscape(card.Organization));
    else if (!card.FamilyName.isEmpty())
        out.line(QStringLiteral("FN:") + VCardEscape(card.GivenName) + QLatin1Char(' ') + VCardEscape(card.FamilyName));
    if (!card.FamilyName.isEmpty())
        out.line(QStringLiteral("N:") + VCardEscape(card.FamilyName) + QLatin1Char(';') + VCardEscape(card.GivenName)
                 + QLatin1Char(';') + VCardEscape(card.AdditionalNames) + QLatin1Char(';')
                 + VCardEscape(card.HonorificPrefixes) + QLatin1Char(';') + VCardEscape(card.HonorificSuffixes));
    out.property(QStringLiteral("CATEGORIES:"), card.Categories);
    if (!card.UrlHome.isEmpty())
        out.line(QStringLiteral("URL;HOME:") + VCardStripSeparators(card.UrlHome));
    out.property(QStringLiteral("URL;WORK:"), card.UrlWork);
    out.property(QStringLiteral("ORG:"), card.Organization);
    out.property(QStringLiteral("TITLE:"), card.Title);
    if (!card.PhotoPath.isEmpty())
        out.line(QStringLiteral("PHOTO;MEDIATYPE=image/") + FileExtNoDot(card.PhotoPath) + QLatin1Char(':')
                 + card.PhotoPath);
    const std::pair<const char *, const QString *> phones[] = {
        {"TEL;HOME;VOICE:", &card.TelHome1},       {"TEL;HOME;VOICE:", &card.TelHome2},
        {"TEL;WORK;VOICE:", &card.TelWork1},       {"TEL;WORK;VOICE:", &card.TelWork2},
        {"TEL;HOME;FAX;VOICE:", &card.FaxHome},    {"TEL;WORK;FAX;VOICE:", &card.FaxWork},
        {"TEL;HOME;CELL;VOICE:", &card.CellHome1}, {"TEL;HOME;CELL;VOICE:", &card.CellHome2},
        {"TEL;WORK;CELL;VOICE:", &card.CellWork1}, {"TEL;WORK;CELL;VOICE:", &card.CellWork2},
    };
    for (const auto &[prefix, value] : phones)
        out.property(QLatin1String(prefix), *value);
    for (const QString *address : {&card.EmailHome1, &card.EmailHome2, &card.EmailHome3, &card.EmailHome4})
        out.property(QStringLiteral("EMAIL;HOME;PREF;INTERNET:"), *address);
    for (const QString *address : {&card.EmailWork1, &card.EmailWork2, &card.EmailWork3, &card.EmailWork4})
        out.property(QStringLiteral("EMAIL;WORK;PREF;INTERNET:"), *address);
    writeAddress(out, QStringLiteral("ADR;HOME:"), card.StreetHome, card.HouseNumberHome, card.LocalityHome,
                 card.RegionHome, card.PostalCodeHome);
    writeAddress(out, QStringLiteral("ADR;WORK:"), card.StreetWork, card.HouseNumberWork, card.LocalityWork,
                 card.RegionWork, card.PostalCodeWork);
    out.property(QStringLiteral("UID:"), card.UidWrite + card.UidRead);
    out.property(QStringLiteral("NOTE:"), card.Note);
    out.property(QStringLiteral("ROLE:"), card.Role);
    out.property(QStringLiteral("GEO:geo:"), card.Geo);
    out.property(QStringLiteral("KEY:"), card.Key);
    if (!card.Revision.isEmpty())
        out.line(QStringLiteral("REV:") + VCardEscape(card.Revision) + QStringLiteral("T195243Z"));
    // A birth date is a date: a time after it would move it to another day
    // in another time zone.
    out.property(QStringLiteral("BDAY:"), card.Birthday);
    out.line(QStringLiteral("END:VCARD"));
    return out.text();
}

QList<Vcard4> ReadVCards(const QString &path)
{
    // LoadTextFile gives one character per byte.
    QString text = unfolded(decodeBytes(LoadTextFile(path, false).toLatin1()));
    QList<Vcard4> cards;
    for (;;) {
        const QString cardText = ExtractBlock(QStringLiteral("BEGIN:VCARD"), QStringLiteral("END:VCARD"), text, 5000);
        if (cardText.isEmpty())
            return cards;
        cards.append(readCard(cardText));
    }
}

void SaveVCards(const QString &path, const QString &cards)
{
    // SaveTextFile writes one byte per character.
    SaveTextFile(path, QString::fromLatin1(cards.toUtf8()), false);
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
