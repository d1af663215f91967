#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <QStringList>
#include <QWidget>

class QPrinter;

namespace ui {

enum class MessageButtons { Ok, YesNo };
enum class MessageIcon { None, Information, Warning, Error, Question };
// Numbered as the forms compare them (OK 1, Yes 6, No 7).
enum class MessageAnswer { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

enum class DialogKind { Open, Save, Folder, OpenPicture, SavePicture, PrinterSetup, PageSetup, PreviewSetup };

// What a file dialog is asked to show. `filter` is in the form library's
// syntax: "Descrizione|pattern[;pattern...]|Descrizione|...".
struct FileDialogOptions {
    QString title;
    QString filter;
    QString initialDir;
    QString defaultExt; // added when the user types a name without one
    QString fileName;   // proposed name
};

struct ShownMessage {
    QString text;
    QString title;
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
    QPointer<QWidget> owner;
};

struct ShownDialog {
    DialogKind kind = DialogKind::Open;
    FileDialogOptions options;
};

// Every message box and standard dialog of the programs goes through here:
// the real Qt dialogs, or, while a Script lives (tests), the scripted
// answers, with a record of what would have been shown.
class MessageService {
public:
    static MessageAnswer messageBox(QWidget *owner, const QString &text, const QString &title,
                                    MessageButtons buttons = MessageButtons::Ok,
                                    MessageIcon icon = MessageIcon::None);
    // The text a message box shows: at most 25 lines of at most 300
    // characters, a cut marked with "…", so that no engine message, however
    // long, makes a box too large to lay out or to read.
    static QString readableText(const QString &text);
    // A plain message with the application's name as its title.
    static void showMessage(const QString &text);

    // The chosen path, or an empty text when the user cancels.
    static QString openFile(QWidget *owner, const FileDialogOptions &options);
    static QString saveFile(QWidget *owner, const FileDialogOptions &options);
    static QString openPicture(QWidget *owner, const FileDialogOptions &options);
    static QString savePicture(QWidget *owner, const FileDialogOptions &options);
    static QString selectFolder(QWidget *owner, const QString &title, const QString &initialDir);

    // Printer choice and its properties; false when cancelled.
    static bool printerSetup(QWidget *owner, QPrinter &printer);
    static bool pageSetup(QWidget *owner, QPrinter &printer);
    // Printer, paper and orientation chosen before a preview; false when
    // cancelled. Scripted as the printer set-up.
    static bool previewSetup(QWidget *owner, QPrinter &printer);

    // Qt name filters for a filter text; the patterns match without regard
    // to letter case, as they did on the system the programs come from.
    static QStringList nameFilters(const QString &filter);

    // Scripted answers for tests. Unscripted questions get the harmless
    // answer (OK, No, cancel) and are recorded all the same.
    class Script {
    public:
        Script();
        ~Script();
        Script(const Script &) = delete;
        Script &operator=(const Script &) = delete;

        void answer(MessageAnswer answer) { m_answers.append(answer); }
        void chooseFile(const QString &path) { m_files.append(path); }
        void cancelDialog() { m_files.append(QString()); }
        void confirmPrinterSetup(bool confirmed) { m_printer.append(confirmed); }
        // Runs while each message box is shown, before it is answered: what
        // the program holds open while the user reads (a lock, a file).
        void whileShown(std::function<void(const ShownMessage &)> check) { m_whileShown = std::move(check); }

        const QList<ShownMessage> &messages() const { return m_messages; }
        const QList<ShownDialog> &dialogs() const { return m_dialogs; }
        void clear();

    private:
        friend class MessageService;
        QList<MessageAnswer> m_answers;
        QStringList m_files;
        QList<bool> m_printer;
        QList<ShownMessage> m_messages;
        QList<ShownDialog> m_dialogs;
        std::function<void(const ShownMessage &)> m_whileShown;
        Script *m_previous;
    };

private:
    static QString fileDialog(QWidget *owner, DialogKind kind, const FileDialogOptions &options);
    static QString scriptedFile(DialogKind kind, const FileDialogOptions &options);
    static bool printerDialog(QWidget *owner, DialogKind kind, QPrinter &printer);
    static Script *s_script;
};

} // namespace ui
