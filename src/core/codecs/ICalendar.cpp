#include "core/codecs/ICalendar.h"

#include "core/codecs/ContentLine.h"

#include <optional>

namespace {

void addProperty(QString &text, const char *name, const QString &value)
{
    if (!value.isEmpty())
        AppendContentLine(text, QLatin1String(name) + value);
}

// The instant of the wall-clock time `naive` with the zone offset `offset`,
// when this computer's clock shows that time at that instant.
std::optional<qint64> instantWithOffset(const QDateTime &naive, int offset)
{
    const qint64 instant = naive.toSecsSinceEpoch() - offset;
    const QDateTime shown = QDateTime::fromSecsSinceEpoch(instant, Qt::LocalTime);
    if (shown.date() == naive.date() && shown.time() == naive.time())
        return instant;
    return std::nullopt;
}

// The zone offsets in force a day before and two days after the start of
// a day: equal when no change of the clock comes near any time of the day.
// Asked once per day: each reading of this computer's zone costs a look at
// its zone file, and an export's entries crowd onto few days.
std::pair<int, int> offsetsAround(const QDate &date)
{
    thread_local QDate known;
    thread_local std::pair<int, int> offsets;
    if (date != known) {
        const qint64 midnight = QDateTime(date, QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
        offsets = {QDateTime::fromSecsSinceEpoch(midnight - 86400, Qt::LocalTime).offsetFromUtc(),
                   QDateTime::fromSecsSinceEpoch(midnight + 2 * 86400, Qt::LocalTime).offsetFromUtc()};
        known = date;
    }
    return offsets;
}

// The instant of a wall-clock time in this computer's zone. Near a change
// of the clock the two offsets around it are the two it can give; a time
// in the summer-time gap takes the offset from before the gap, which moves
// it forward by the gap's length.
qint64 localInstant(const QDate &date, const QTime &time)
{
    const QDateTime naive(date, time, Qt::UTC);
    const auto [before, after] = offsetsAround(date);
    if (before == after)
        return naive.toSecsSinceEpoch() - before;
    const std::optional<qint64> early = instantWithOffset(naive, std::max(before, after));
    if (early)
        return *early;
    const std::optional<qint64> late = instantWithOffset(naive, std::min(before, after));
    return late ? *late : naive.toSecsSinceEpoch() - std::min(before, after);
}

} // namespace

QString WriteVEvent(iCal event)
{
    QString text;
    AppendContentLine(text, u"BEGIN:VEVENT");
    addProperty(text, "CREATED:", event.Created);
    addProperty(text, "DESCRIPTION:", EscapeText(event.Description));
    addProperty(text, "DTEND:", event.DtEnd);
    addProperty(text, "DTSTAMP:", event.DtStamp);
    addProperty(text, "DTSTART:", event.DtStart);
    addProperty(text, "LAST-MODIFIED:", event.LastModified);
    addProperty(text, "LOCATION:", EscapeText(event.Location));
    addProperty(text, "PRIORITY:", event.Priority);
    addProperty(text, "SEQUENCE:", event.Sequence);
    addProperty(text, "SUMMARY;LANGUAGE=it-IT:", EscapeText(event.Summary));
    addProperty(text, "OPAQUE:", event.Opaque);
    addProperty(text, "UID:", event.Uid);
    text += QLatin1String("X-MICROSOFT-CDO-BUSYSTATUS:BUSY\r\n"
                          "X-MICROSOFT-CDO-IMPORTANCE:1\r\n"
                          "X-MICROSOFT-DISALLOW-COUNTER:FALSE\r\n"
                          "X-MS-OLK-ALLOWEXTERNCHECK:TRUE\r\n"
                          "X-MS-OLK-AUTOFILLLOCATION:FALSE\r\n"
                          "X-MS-OLK-CONFTYPE:0\r\n"
                          "END:VEVENT\r\n");
    return text;
}

QString FormatICalDateTime(const QDateTime &localTime)
{
    const QTime wallClock = localTime.time();
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(
        localInstant(localTime.date(), QTime(wallClock.hour(), wallClock.minute(), wallClock.second())), Qt::UTC);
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
