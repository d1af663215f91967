#pragma once

#include <QDate>
#include <QList>
#include <QString>

// The vCard exchange of the main program: one record of 48 texts per card,
// written as a "VERSION:4.0" card and read back from what this program and
// the common address books write. Which patient column travels in which
// field belongs to the patient register; this layer only knows cards.

// One card. Every field is empty in a new record.
struct Vcard4 {
    QString FamilyName;        // 0  N component 1
    QString GivenName;         // 1  N component 2
    QString AdditionalNames;   // 2  N component 3
    QString HonorificPrefixes; // 3  N component 4
    QString HonorificSuffixes; // 4  N component 5
    QString Organization;      // 5  ORG (and FN)
    QString Title;             // 6  TITLE
    QString PhotoPath;         // 7  PHOTO
    QString TelHome1;          // 8  TEL home voice
    QString TelHome2;          // 9
    QString FaxHome;           // 10 TEL home fax
    QString TelWork1;          // 11 TEL work voice
    QString TelWork2;          // 12
    QString FaxWork;           // 13 TEL work fax
    QString CellHome1;         // 14 TEL home cell
    QString CellHome2;         // 15
    QString CellWork1;         // 16 TEL work cell
    QString CellWork2;         // 17
    QString EmailHome1;        // 18 EMAIL home
    QString EmailHome2;        // 19
    QString EmailHome3;        // 20
    QString EmailHome4;        // 21
    QString EmailWork1;        // 22 EMAIL work
    QString EmailWork2;        // 23
    QString EmailWork3;        // 24
    QString EmailWork4;        // 25
    QString UrlHome;           // 26 URL home
    QString UrlWork;           // 27 URL
    QString StreetHome;        // 28 ADR home component 3
    QString StreetWork;        // 29 ADR work component 3
    QString RegionHome;        // 30 ADR home component 5
    QString RegionWork;        // 31 ADR work component 5
    QString LocalityHome;      // 32 ADR home component 4
    QString LocalityWork;      // 33 ADR work component 4
    QString HouseNumberHome;   // 34 " N°" and the number after the home street
    QString HouseNumberWork;   // 35 " N°" and the number after the work street
    QString PostalCodeHome;    // 36 ADR home component 6
    QString PostalCodeWork;    // 37 ADR work component 6
    QString Label;             // 38 LABEL
    QString UidRead;           // 39 UID as read
    QString UidWrite;          // 40 written ahead of UidRead
    QString Note;              // 41 NOTE
    QString Role;              // 42 ROLE
    QString Revision;          // 43 REV (a date; the writer adds a fixed time)
    QString Birthday;          // 44 BDAY (written as it stands, read up to its "T")
    QString Key;               // 45 KEY
    QString Geo;               // 46 GEO
    QString Categories;        // 47 CATEGORIES
};

// The text of one card as RFC 6350 writes it: "BEGIN:VCARD" ...
// "END:VCARD", every line ended by CR LF and folded past 75 octets, type
// parameters as TYPE=, every value and component escaped ("\\", "\,",
// "\;", "\n"), so that any reader gets each value back whole. A line is
// written only for a field that is not empty; FN always, as the standard
// requires.
QString WriteVCard(Vcard4 card);

// Every card of the file, in file order; empty when the file is missing or
// holds no card. A card starts at a "BEGIN:VCARD" line and ends only at an
// "END:VCARD" line. Each card's bytes are read as UTF-8 when they are
// valid UTF-8, else as Windows-1252; a file with a UTF-16 byte-order mark
// is read as UTF-16. Line ends CR LF, LF or CR alone, NUL bytes between
// cards, folded lines, type parameters in any form ("TEL;HOME:",
// "TEL;TYPE=home:", TYPE="voice,home"), grouped names ("item1.ADR"),
// quoted-printable values and the escapes are understood; what this
// program wrote before (bare types, ";" turned into ",", nothing escaped)
// reads as it was written. A single-valued property keeps its whole value,
// semicolons included. CATEGORIES gives its first category that is not a
// phone's system group ("myContacts"). Throws HelperError when the file
// exists but cannot be read.
QList<Vcard4> ReadVCards(const QString &path);

// Writes the text of one or more cards to the file as UTF-8, replacing it.
// Throws HelperError when the file cannot be written.
void SaveVCards(const QString &path, const QString &cards);

// A text value escaped as RFC 6350 says: "\\" for a backslash, "\," and
// "\;" for the separators, "\n" for a line break.
QString VCardEscape(const QString &text);

// A date as the writer puts it in BDAY: "19800512".
QString VCardDateText(const QDate &date);
// The date of a BDAY value as the reader leaves it: ISO with or without
// dashes ("19800512", "1980-05-12") or the Italian short form
// ("12/05/1980", "2/5/1980"); an invalid date for anything else (a date
// without a year, "--0512", included).
QDate ReadVCardDate(const QString &text);
