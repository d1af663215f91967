/*
 * Shows the message boxes, file dialogs and printer dialogs, or plays them from a script. The
 * public functions funnel into messageBox, fileDialog and printerDialog, which look at the static
 * s_script first. When it is set, the request is recorded and a queued answer is taken; otherwise
 * a Qt dialog runs modally and its result is translated. The helpers in the unnamed namespace
 * serve the real dialogs, apart from the pattern conversion, which nameFilters also offers to
 * callers.
 */
#include "platform/ui/MessageService.h"

#include "platform/ui/PrintSetupDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <memory>

namespace ui {

// Null means real dialogs. Otherwise it points to the innermost living Script, which the service
// does not own.
MessageService::Script *MessageService::s_script = nullptr;

// The initialiser saves the outer script before the body replaces it, so scripts can be nested.
MessageService::Script::Script()
    : m_previous(MessageService::s_script)
{
    MessageService::s_script = this;
}

// Hands control back to the script that was active before this one, so scripts have to be
// destroyed in the reverse order of their creation, as local variables are.
MessageService::Script::~Script()
{
    MessageService::s_script = m_previous;
}

// Forgets only what was recorded. Answers, files and printer confirmations still queued stay, and
// so does the whileShown hook.
void MessageService::Script::clear()
{
    m_messages.clear();
    m_dialogs.clear();
}

namespace {

QMessageBox::Icon qtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// A button with its caption only: the styles' icons for OK and Yes read
// as "back" arrows on some desktops.
void addPlainButton(QMessageBox &box, QMessageBox::StandardButton which, const QString &caption)
{
    // Added as a standard button, it keeps its role, and exec() returns its StandardButton value
    // whatever caption it gets below.
    QPushButton *button = box.addButton(which);
    button->setText(caption);
    button->setIcon(QIcon());
}

// The box is at least as wide as its title, so the window manager shows
// the title whole.
void fitTitle(QMessageBox &box, const QString &title)
{
    // The grid is QMessageBox's own internal layout. If it is ever of another kind, the box merely
    // keeps its natural width.
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    const int width = box.fontMetrics().horizontalAdvance(title) + 120;
    // The spacer takes a new row below the others and spans all columns, so it widens the box
    // without moving its contents. The layout takes ownership of it.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

MessageAnswer showMessageBox(QWidget *owner, const QString &text, const QString &title,
                             MessageButtons buttons, MessageIcon icon)
{
    QMessageBox box(qtIcon(icon), title, text, QMessageBox::NoButton, owner);
    // Without this Qt guesses the format, and a message that happens to contain tags would be
    // rendered as markup.
    box.setTextFormat(Qt::PlainText);
    if (buttons == MessageButtons::YesNo) {
        addPlainButton(box, QMessageBox::Yes, QStringLiteral("Sì"));
        addPlainButton(box, QMessageBox::No, QStringLiteral("No"));
        box.setDefaultButton(QMessageBox::Yes);
    } else {
        addPlainButton(box, QMessageBox::Ok, QStringLiteral("OK"));
    }
    fitTitle(box, title);
    const int result = box.exec();
    // A box with OK alone answers Ok however it was closed.
    if (buttons == MessageButtons::Ok)
        return MessageAnswer::Ok;
    // Closing the question with Esc or the close box is not a Yes.
    return result == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

// "*.vcf" -> "*.[vV][cC][fF]": the file dialog compares case-sensitively on
// this system, the users' files keep whatever case they were given.
QString caseFreePattern(const QString &pattern)
{
    // Characters without two cases pass unchanged, wildcards and digits included: "*.mp3" becomes
    // "*.[mM][pP]3".
    QString result;
    for (const QChar c : pattern) {
        if (c.isLetter() && c.toLower() != c.toUpper())
            result += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
        else
            result += c;
    }
    return result;
}

// Puts a dialog in the middle of its owner's window when that is shown,
// else of the screen, wherever the window manager would put it.
void centreDialog(QDialog &dialog, const QWidget *owner)
{
    // The size must be settled first, because the position below is computed from it.
    dialog.adjustSize();
    const QWidget *window = owner ? owner->window() : nullptr;
    QRect area;
    if (window && window->isVisible())
        area = window->frameGeometry();
    else if (const QScreen *screen = window ? window->screen() : QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // With neither a visible owner nor a screen the area stays invalid and the dialog is not
    // moved. Otherwise a 400 by 300 dialog over an area centred on (960, 540) goes to (760, 390).
    if (area.isValid())
        dialog.move(area.center() - QPoint(dialog.width() / 2, dialog.height() / 2));
}

} // namespace

QString MessageService::readableText(const QString &text)
{
    constexpr int MaxLines = 25;
    constexpr int MaxLineLength = 300;
    const QString ellipsis = QStringLiteral("…");
    // Only the start is looked at: an engine's message may quote a whole
    // file of many megabytes.
    const QStringList lines = text.left(MaxLines * (MaxLineLength + 1)).split(QLatin1Char('\n'));
    QStringList shown;
    for (const QString &line : lines) {
        // Reached only when a 26th line exists, so a text of exactly 25 lines gets no mark.
        if (shown.size() == MaxLines) {
            shown.last() += ellipsis;
            break;
        }
        shown.append(line.size() > MaxLineLength ? line.left(MaxLineLength) + ellipsis : line);
    }
    QString result = shown.join(QLatin1Char('\n'));
    // Marks a cut made by left() that the loop could not see. After a first line of 7400
    // characters, 124 of the second line fit in the 7525 looked at; that is below the line limit,
    // so the loop adds no mark to it.
    if (text.size() > MaxLines * (MaxLineLength + 1) && !result.endsWith(ellipsis))
        result += ellipsis;
    return result;
}

MessageAnswer MessageService::messageBox(QWidget *owner, const QString &fullText, const QString &title,
                                         MessageButtons buttons, MessageIcon icon)
{
    const QString text = readableText(fullText);
    if (!s_script)
        return showMessageBox(owner, text, title, buttons, icon);
    // The record holds the shortened text, as the user would see it. It is made before the hook
    // runs, since the hook is given this very entry.
    s_script->m_messages.append(ShownMessage{text, title, buttons, icon, owner});
    if (s_script->m_whileShown)
        s_script->m_whileShown(s_script->m_messages.constLast());
    // Answers are used up in order by whichever box comes next, an OK box included, and are not
    // checked against its buttons.
    if (!s_script->m_answers.isEmpty())
        return s_script->m_answers.takeFirst();
    return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
}

void MessageService::showMessage(const QString &text)
{
    messageBox(QApplication::activeWindow(), text, QApplication::applicationDisplayName());
}

QStringList MessageService::nameFilters(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    // Takes the parts in pairs: "Contatti|*.vcf;*.txt" gives "Contatti (*.[vV][cC][fF]
    // *.[tT][xX][tT])". A last description without patterns is dropped, and an empty filter gives
    // an empty list.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString &pattern : parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            patterns.append(caseFreePattern(pattern.trimmed()));
        result.append(parts.at(i) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return result;
}

QString MessageService::openFile(QWidget *owner, const FileDialogOptions &options)
{
    return fileDialog(owner, DialogKind::Open, options);
}

QString MessageService::saveFile(QWidget *owner, const FileDialogOptions &options)
{
    return fileDialog(owner, DialogKind::Save, options);
}

// Shows the same dialog as openFile; the separate kind matters only in a script's record.
QString MessageService::openPicture(QWidget *owner, const FileDialogOptions &options)
{
    return fileDialog(owner, DialogKind::OpenPicture, options);
}

QString MessageService::savePicture(QWidget *owner, const FileDialogOptions &options)
{
    return fileDialog(owner, DialogKind::SavePicture, options);
}

QString MessageService::selectFolder(QWidget *owner, const QString &title, const QString &initialDir)
{
    FileDialogOptions options;
    options.title = title;
    options.initialDir = initialDir;
    return fileDialog(owner, DialogKind::Folder, options);
}

QString MessageService::scriptedFile(DialogKind kind, const FileDialogOptions &options)
{
    s_script->m_dialogs.append(ShownDialog{kind, options});
    // An empty path means cancelled, so a script with no file left behaves like one that called
    // cancelDialog().
    return s_script->m_files.isEmpty() ? QString() : s_script->m_files.takeFirst();
}

QString MessageService::fileDialog(QWidget *owner, DialogKind kind, const FileDialogOptions &options)
{
    if (s_script)
        return scriptedFile(kind, options);
    QFileDialog dialog(owner, options.title, options.initialDir);
    // Our own dialog everywhere: the same look, and the description alone
    // in the filter list, without the case-free patterns behind it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    const bool saving = kind == DialogKind::Save || kind == DialogKind::SavePicture;
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (kind == DialogKind::Folder) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else {
        // Opening demands a file that exists, while saving must also accept a new name.
        dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        const QStringList filters = nameFilters(options.filter);
        if (!filters.isEmpty())
            dialog.setNameFilters(filters);
        dialog.setDefaultSuffix(options.defaultExt);
        if (!options.fileName.isEmpty())
            dialog.selectFile(options.fileName);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

bool MessageService::printerDialog(QWidget *owner, DialogKind kind, QPrinter &printer)
{
    if (s_script) {
        s_script->m_dialogs.append(ShownDialog{kind, {}});
        // The emptiness test comes first because takeFirst() needs an element; an empty queue
        // counts as cancelled.
        return !s_script->m_printer.isEmpty() && s_script->m_printer.takeFirst();
    }
    // The dialogs work on the caller's printer, which must outlive them; they are destroyed on
    // return.
    std::unique_ptr<QDialog> dialog;
    if (kind == DialogKind::PageSetup)
        dialog = std::make_unique<QPageSetupDialog>(&printer, owner);
    else if (kind == DialogKind::PreviewSetup)
        dialog = std::make_unique<PrintSetupDialog>(printer, owner);
    else
        dialog = std::make_unique<QPrintDialog>(&printer, owner);
    centreDialog(*dialog, owner);
    return dialog->exec() == QDialog::Accepted;
}

bool MessageService::printerSetup(QWidget *owner, QPrinter &printer)
{
    return printerDialog(owner, DialogKind::PrinterSetup, printer);
}

bool MessageService::previewSetup(QWidget *owner, QPrinter &printer)
{
    return printerDialog(owner, DialogKind::PreviewSetup, printer);
}

bool MessageService::pageSetup(QWidget *owner, QPrinter &printer)
{
    return printerDialog(owner, DialogKind::PageSetup, printer);
}

} // namespace ui
