#pragma once

#include "CoreFixture.h"

#include "core/DB.h"
#include "platform/ui/MessageService.h"

#include <QStringList>
#include <functional>
#include <memory>

// A program folder and a new database (the one option row, the one
// company row, the municipalities Roma and Nullocap, whose postcode is
// null), the data module connected to it, the options and company forms
// built over it, and the main window's page captions handed down as the
// main window hands them.
class CompanyFixture {
public:
    CompanyFixture();
    ~CompanyFixture();

    static QStringList pageCaptions()
    {
        return {QStringLiteral("Archivio  "), QStringLiteral("Attività"), QStringLiteral("Stampe  "),
                QStringLiteral("Storico  "), QStringLiteral("Video")};
    }

    const ProgramFolderFixture &program() const { return m_program; }
    const TestDatabase &database() const { return m_database; }
    void exec(const QString &sql) const { m_database.exec(sql); }
    QString scalar(const QString &sql) const { return m_database.scalar(sql); }
    ui::MessageService::Script &script() { return m_script; }
    // What the script recorded, each message as "title: text".
    QStringList shownMessages() const;

    // The shared datasets read again from the file, as another showing
    // would find them.
    void reread() const;
    static void typeInto(QWidget *control, const QString &text);
    // What `open` had the desktop's default handler open: a stand-in of
    // it, alone on the search path, writes down its arguments, one a line.
    QString openedByDesktop(const std::function<void()> &open) const;

private:
    ProgramFolderFixture m_program;
    TestDatabase m_database;
    ui::MessageService::Script m_script;
    std::unique_ptr<Tform_DB> m_data;
};
