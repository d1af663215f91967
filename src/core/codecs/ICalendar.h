#pragma once

#include <QDateTime>
#include <QString>

// One appointment as an iCalendar event: the value of each property as it
// is to be written, empty for a property left out. The date fields hold
// texts made by FormatICalDateTime.
struct iCal {
    QString Created;
    QString Description;
    QString DtStart;
    QString DtEnd;
    QString DtStamp;
    QString LastModified;
    QString Location;
    QString Priority;
    QString Sequence;
    QString Summary;
    QString Opaque;
    QString Uid;
};

// The text of one VEVENT block as RFC 5545 writes it: every line ended by
// CR LF and folded past 75 octets, the properties in a fixed order (DTEND,
// DTSTAMP, DTSTART) and six fixed Outlook lines before the end. The three
// free texts (description, location, summary) are escaped as the standard
// says (EscapeText); the other values are written as given.
QString WriteVEvent(iCal event);

// A date-time as the database keeps it, the local wall-clock time of this
// computer (its time spec is ignored), as an iCalendar UTC date-time:
// "20240304T230000Z" for 5 March 2024 at midnight in Italy. A time the
// change to summer time skips (02:30 on the last Sunday of March) is moved
// forward by the length of the gap, as RFC 5545 says; a time the change
// back makes twice is the first of the two. The milliseconds are dropped,
// never rounded up.
QString FormatICalDateTime(const QDateTime &localTime);
