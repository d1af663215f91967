#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The main program's state that the main window sets and the area forms
// read: no area needs the main window itself for it.

// True while a history view is open; new calendar entries take their
// Storico mark from it.
extern bool ModalitaStorico;
// The WHERE clause of the history view being shown; empty otherwise.
extern QString WhereStorico;
// Full path of the help file "Tolvanera.chm" in the program folder.
extern QString HelpFilePath;
// The captions of the main window's pages, in order, as they read now; the
// main window sets it, the options form lists them as the start pages.
extern std::function<QStringList()> MainWindowPageCaptions;
