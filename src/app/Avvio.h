#pragma once

#include "core/Globals.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class Tform_DB;

namespace db {
class Dataset;
}

// What the start-up needs from the main window. Every callback may be left
// empty when the window has nothing to show for it.
struct AvvioUi {
    // The administrator password prompt (frmPass, modal): the text typed.
    std::function<QString()> askPassword;
    // A plain message box (the help file is missing).
    std::function<void(const QString &text)> showMessage;
    // The application's error display: a step failed, or "Lavora in Rete"
    // could not switch.
    std::function<void(const QString &text)> showError;
    // The main window's memo Memo1: the database path as its one line
    // (an empty text empties it).
    std::function<void(const QString &path)> showDatabasePath;
    std::function<void(const QString &caption)> setCaption;
    // The page of pgcBarra to show (option TabIniziale).
    std::function<void(int index)> selectStartPage;
    // The grid layouts saved for this workstation.
    std::function<void()> restoreGridLayouts;
    // The hourglass while the database is prepared.
    std::function<void(bool busy)> setBusyCursor;
};

// The main window's first activation: finds the database (creating the
// default one on a fresh installation), connects, applies a pending update
// script, asks the administrator password, clears this workstation's
// scratch rows, moves past years into history and opens the shared
// datasets. Also the switch to another database ("Lavora in Rete").
class Avvio {
public:
    enum class Esito {
        Completato,     // the main window can be used
        Fallito,        // a step failed and its error was shown; the next activation retries
        PasswordErrata, // wrong administrator password: the program must end
        InCorso,        // the sequence is running already (nested activation): nothing done
    };
    using Clock = std::function<QDate()>;

    Avvio(Tform_DB &data, AvvioUi ui, Clock today = &QDate::currentDate);

    // TForm1::FormActivate: the whole sequence at the first activation,
    // then only the cursor reset, with the first activation's outcome. An
    // activation that arrives while the sequence runs (the password prompt
    // closing) does nothing.
    Esito FormActivate();
    bool AvvioCompletato() const { return m_esito == Esito::Completato; }

    // btnLavoraReteClick once the user has chosen a file: switches the
    // program to that database only when it opens and, when it has one,
    // its administrator password is given; percorso.txt then names it. On
    // any failure the error is shown and the program stays on its previous
    // database. True when the program now works on the chosen file.
    bool LavoraInRete(const QString &chosenPath);

private:
    Esito runOnce();
    bool runSequence();
    void readDatabasePath();
    void createDefaultDatabase(const QString &account);
    void checkHelpFile();
    void runUpdateScript();
    void deleteScratchRows();
    void updateHistoryMarks();
    void connectTo(const QString &connectionString);
    void reconnect(const QString &connectionString);
    bool probeDatabase(const QString &connectionString);
    void returnToPrevious(const QString &connectionString);
    QString caption() const;
    void showError(const QString &text);

    Tform_DB &m_data;
    AvvioUi m_ui;
    Clock m_today;
    std::optional<Esito> m_esito;
    bool m_running = false;
};

// Whether the administrator password of the options row (the current row
// of `opzioni`) is given: true at once when none is set, else asks it once.
// A password still stored in the clear by an older database is accepted
// once and replaced by its hash. Throws db::Error when the row cannot be
// read or the hash cannot be stored.
bool AdministratorPasswordAccepted(db::Dataset &opzioni, const std::function<QString()> &askPassword);
