#pragma once

#include "TestDatabase.h"
#include "core/support/CoreFixture.h"

#include "platform/ui/MessageService.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace esportazioni {
class ProgramForms;
}
namespace ui {
class Form;
}

// A program folder with "percorso.txt" naming a database, the program's
// help file, and the export designer's forms built over it as the program
// builds them, the main window shown (so connected). The database holds
// the table Visite with a column of every kind, and the stored query
// "Visite" over it:
//   Rossi    Disse "basta"; poi andò / via (two lines)  40  2,5    yes  15/03/2024
//   D'Amico  è già                                      -   -      no   15/03/2024 10:30
//   Bianchi  costa 5 € (no byte of its own)            17  1E20   -    time 12:00 alone
//   Verdi    -                                          65  -0,125 yes  01/05/1900
class ExporterFixture {
public:
    // With `showWindow` false the forms are built and nothing is shown.
    explicit ExporterFixture(bool showWindow = true);
    ~ExporterFixture();

    static QString visitsQuery();
    static QStringList visitColumns(); // as the main window lists them

    TestDatabase &database() { return m_database; }
    const ProgramFolderFixture &program() const { return m_program; }
    ui::MessageService::Script &script() { return m_script; }
    QStringList shownMessages() const; // "title: text"
    void clearMessages() { m_script.clear(); }

    // Chooses a stored query in the main window as the user does.
    static void chooseQuery(const QString &description);
    static QStringList listedColumns();
    static void tick(const QStringList &columns);

    // Esporta with the columns ticked as they are: `inFilter` runs while the
    // filter dialog is shown, which is then closed by its close box; the
    // save dialog answers `file` (an empty text cancels it). False when the
    // filter dialog never showed.
    bool runExport(const std::function<void()> &inFilter, const QString &file);
    // A file of the test's own folder.
    QString outputFile(const QString &name) const { return m_program.file(name); }

    // Runs `inside` once `form` shows, then closes it by its close box if
    // still open; `open` is what shows it (a modal call). False when the
    // form never showed.
    static bool whileShown(ui::Form *form, const std::function<void()> &open, const std::function<void()> &inside);

private:
    ProgramFolderFixture m_program;
    TestDatabase m_database;
    ui::MessageService::Script m_script;
    std::unique_ptr<esportazioni::ProgramForms> m_forms;
};
