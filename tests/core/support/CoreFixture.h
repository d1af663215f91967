#pragma once

#include "TestDatabase.h"
#include "platform/ui/MessageService.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class Tform_DB;

// A program folder of its own for one test: the installation settings with
// the test database's account, found through TOLVANERA_PROGRAM_FOLDER as
// the programs find theirs.
class ProgramFolderFixture {
public:
    ProgramFolderFixture();
    ~ProgramFolderFixture();

    QString folder() const { return m_dir.path() + QLatin1Char('/'); }
    QString file(const QString &name) const { return folder() + name; }
    QByteArray read(const QString &name) const;
    void write(const QString &name, const QByteArray &bytes) const;

    // A stand-in report printer "Stampa": a script that records in
    // stampaMarker() how many arguments it was started with.
    void installStandInPrinter() const;
    QString stampaMarker() const { return file(QStringLiteral("stampa-avviata")); }

private:
    QTemporaryDir m_dir;
};

// The workstation name the tests run as: the apostrophe shows that it
// reaches the SQL only quoted.
inline QString testWorkstation() { return QStringLiteral("PC D'ANNA"); }
inline QString otherWorkstation() { return QStringLiteral("ALTRA"); }

// SQLite literal of a text, for fixture rows written directly.
QString sqliteText(const QString &text);

// What a scripted message service recorded, each message as "title: text".
QStringList MessagesShown(const ui::MessageService::Script &script);

// What every fixture of the main program's forms holds: a program folder
// and a test database of its own, the message service scripted, and the
// data module, connected (form_DB pointing at it) once the fixture has
// written its rows.
class ProgramFixture {
public:
    explicit ProgramFixture(ReferenceData data = ReferenceData::Omitted);
    ~ProgramFixture();
    ProgramFixture(const ProgramFixture &) = delete;
    ProgramFixture &operator=(const ProgramFixture &) = delete;

    QString databasePath() const { return m_database.path(); }
    const TestDatabase &database() const { return m_database; }
    void exec(const QString &sql) const { m_database.exec(sql); }
    QString scalar(const QString &sql) const { return m_database.scalar(sql); }
    QStringList shownMessages() const { return MessagesShown(m_script); }
    void clearMessages() { m_script.clear(); }
    ui::MessageService::Script &script() { return m_script; }
    const ProgramFolderFixture &program() const { return m_program; }

protected:
    // The data module on the database as this workstation, with its shared
    // datasets open.
    void connectDataModule();
    Tform_DB &dataModule() const { return *m_data; }

private:
    ProgramFolderFixture m_program;
    TestDatabase m_database;
    ui::MessageService::Script m_script;
    std::unique_ptr<Tform_DB> m_data;
};

// Deletes a form the test built and clears the global that names it.
template <typename Form>
void DeleteForm(Form *&form)
{
    delete form;
    form = nullptr;
}
