/*
 * Turns an appointment into the text of an iCalendar event block. WriteVEvent writes the filled
 * properties in order and passes the free texts through ICalEscapeText, while FormatICalDateTime
 * prepares the date texts that callers put into the structure beforehand.
 */
#include "core/codecs/ICalendar.h"

namespace {

const QChar LF = QLatin1Char('\n');

// The name brings its own colon and parameters, as in "SUMMARY;LANGUAGE=it-IT:". An empty value
// writes no line at all, not a bare name.
void addProperty(QString &text, const char *name, const QString &value)
{
    if (value.isEmpty())
        return;
    text += QLatin1String(name);
    text += value;
    text += LF;
}

} // namespace

QString ICalEscapeText(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 8);
    // A single pass over the source means that backslashes added to the result are never escaped
    // again: "a;b" gives "a\;b".
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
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
        // In "a", CR, LF, "b" the LF is skipped along with the CR, so one "\n" results and not
        // two.
        case '\r':
            // CR LF is one line break.
            if (i + 1 < text.size() && text.at(i + 1) == LF)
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

QString WriteVEvent(iCal event)
{
    QString text = QStringLiteral("BEGIN:VEVENT\n");
    addProperty(text, "CREATED:", event.Created);
    addProperty(text, "DESCRIPTION:", ICalEscapeText(event.Description));
    addProperty(text, "DTEND:", event.DtEnd);
    addProperty(text, "DTSTAMP:", event.DtStamp);
    addProperty(text, "DTSTART:", event.DtStart);
    addProperty(text, "LAST-MODIFIED:", event.LastModified);
    addProperty(text, "LOCATION:", ICalEscapeText(event.Location));
    addProperty(text, "PRIORITY:", event.Priority);
    addProperty(text, "SEQUENCE:", event.Sequence);
    addProperty(text, "SUMMARY;LANGUAGE=it-IT:", ICalEscapeText(event.Summary));
    addProperty(text, "OPAQUE:", event.Opaque);
    addProperty(text, "UID:", event.Uid);
    // Written for every event, whatever its fields hold; the closing line must stay last.
    text += QLatin1String("X-MICROSOFT-CDO-BUSYSTATUS:BUSY\n"
                          "X-MICROSOFT-CDO-IMPORTANCE:1\n"
                          "X-MICROSOFT-DISALLOW-COUNTER:FALSE\n"
                          "X-MS-OLK-ALLOWEXTERNCHECK:TRUE\n"
                          "X-MS-OLK-AUTOFILLLOCATION:FALSE\n"
                          "X-MS-OLK-CONFTYPE:0\n"
                          "END:VEVENT\n");
    return text;
}

QString FormatICalDateTime(const QDateTime &localTime)
{
    const QTime wallClock = localTime.time();
    // Rebuilt from whole seconds and marked as local, so the conversion starts from the clock
    // reading alone.
    const QDateTime local(localTime.date(), QTime(wallClock.hour(), wallClock.minute(), wallClock.second()),
                          Qt::LocalTime);
    const QDateTime utc = local.toUTC();
    // The day is taken after the conversion, which can change it: 1 July 2024 at 00:30:15.900 in
    // Italy becomes "20240630T223015Z".
    const QDate day = utc.date();
    const QTime time = utc.time();
    return QStringLiteral("%1%2%3T%4%5%6Z")
        .arg(day.year())
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'))
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'));
}
