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

// The text of one VEVENT block, every line ended by one LF, the properties
// in a fixed order (DTEND, DTSTAMP, DTSTART) and six fixed Outlook lines
// before the end. The three free texts (description, location, summary)
// are escaped so that readers get them whole: backslash, line break, comma
// and semicolon. The other values are written as given.
QString WriteVEvent(iCal event);

// The text of a free-text property value: "\" "\\", a line break "\n"
// (CR LF, CR and LF alike), "," "\,", ";" "\;".
QString ICalEscapeText(const QString &text);

// A date-time as the database keeps it, the local wall-clock time of this
// computer (its time spec is ignored), as an iCalendar UTC date-time:
// "20240304T230000Z" for 5 March 2024 at midnight in Italy. The milliseconds
// are dropped, never rounded up.
QString FormatICalDateTime(const QDateTime &localTime);
