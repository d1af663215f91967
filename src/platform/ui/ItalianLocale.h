#pragma once

#include <QDate>
#include <QString>

namespace ui {

// The one place where the three programs and the tests take on the Italian
// conventions: dates day/month/year with a four-digit year, the decimal
// comma, and Italian texts on Qt's standard dialogs.
class ItalianLocale {
public:
    // Call first in main, before the application object exists: Qt reads
    // the system locale from the environment once, and its file dialog
    // writes the files' dates and sizes in it ("04/01/27 09:05", "10 byte").
    static void prepareEnvironment();

    // Call once, after the application object exists.
    static void install();

    static QString shortDateFormat() { return QStringLiteral("dd/MM/yyyy"); }
    static QString dateToText(const QDate &date);
    // The date a text of the short format stands for, blanks around it
    // aside; an invalid date for a text that is no real day (31/02/2024, a
    // partly typed date) or one of a year before the first the database
    // keeps.
    static QDate dateFromText(const QString &text);
};

} // namespace ui
