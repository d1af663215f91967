#pragma once

#include "RealStampa.h"
#include "TestDatabase.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>

// A program folder of its own for the report printer: a database with the
// company record, "percorso.txt" naming it, the installation settings and
// the templates the build ships, found through TOLVANERA_PROGRAM_FOLDER.
class PrinterFixture {
public:
    PrinterFixture();
    ~PrinterFixture();

    TestDatabase &database() { return m_database; }
    QString folder() const { return m_dir.path() + QLatin1Char('/'); }
    QString file(const QString &name) const { return folder() + name; }
    void write(const QString &name, const QByteArray &bytes) const;

    // A print request row: column names and SQLite literals of the values.
    using Columns = QList<QPair<QString, QString>>;
    void addRequest(const Columns &columns, const QString &computer) const;
    // The same for this workstation, as the real program names it.
    void addRequest(const Columns &columns) const;

    // The request the main program writes for print kind `kind` with the
    // patient and the work plan of these keys current, turned into an
    // unattended PDF export to `pdf` (no filter, no printer set-up); with
    // `landscape` the portrait template named is the landscape one, whose
    // orientation makes the printer take the landscape template.
    void requestPdfOfKind(int kind, int patient, int plan, const QString &pdf, bool landscape) const;

    // The real report printer of the build, run on this program folder
    // until it ends; its exit code, or -1 when it had to be stopped (a
    // window waiting for the user).
    int runStampa() const;

private:
    QTemporaryDir m_dir;
    TestDatabase m_database;
};

// SQLite literal of a text.
QString literal(const QString &text);
