#include "platform/help/Help.h"

#include "platform/help/HelpWindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QScreen>

#include <algorithm>

namespace help {

namespace {

QList<HelpWindow *> helpWindows()
{
    QList<HelpWindow *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<HelpWindow *>(widget))
            windows.append(window);
    return windows;
}

HelpWindow *windowShowing(const QString &chmPath)
{
    for (HelpWindow *window : helpWindows())
        if (window->chmPath() == chmPath)
            return window;
    return nullptr;
}

// The form the help is asked for from: the modal one, else the active
// window unless that is a help window itself.
QWidget *askingForm()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    QWidget *active = QApplication::activeWindow();
    return qobject_cast<HelpWindow *>(active) ? nullptr : active;
}

// Beside the form, on the side of the screen with more room, as large as
// the room allows, never over the bottom of the screen.
void placeBeside(HelpWindow *window, const QWidget *form)
{
    // What the window manager's frame adds around the window's own size.
    constexpr int TitleAllowance = 40;
    constexpr int SideAllowance = 16;
    constexpr int SmallestWidth = 320;
    const QRect screen = form->screen()->availableGeometry();
    const QRect formFrame = form->frameGeometry();
    const int rightRoom = screen.right() - formFrame.right();
    const int leftRoom = formFrame.left() - screen.left();
    const bool right = rightRoom >= leftRoom;
    const int width =
        std::min(window->width(), std::max(std::max(rightRoom, leftRoom) - SideAllowance, SmallestWidth));
    const int height = std::min(window->height(), screen.height() - TitleAllowance);
    const int x = std::clamp(right ? formFrame.right() + 1 : formFrame.left() - width - SideAllowance,
                             screen.left(), std::max(screen.left(), screen.right() + 1 - width - SideAllowance));
    const int y = std::clamp(formFrame.top(), screen.top(),
                             std::max(screen.top(), screen.bottom() + 1 - height - TitleAllowance));
    window->resize(width, height);
    window->move(x, y);
}

// The help window belongs to the form it was asked for from: it stays in
// front of it and, over a modal form, usable while the form is open (a
// modal form blocks every window but its own children).
void attachToForm(HelpWindow *window, bool opened)
{
    QWidget *form = askingForm();
    if (!form || form == window)
        return;
    if (window->parentWidget() != form) {
        // A dialog of the form's, which window managers keep in front of it;
        // a plain window of the form's falls behind it at the first click.
        window->setParent(form, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                    | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
        opened = true;
    }
    if (opened)
        placeBeside(window, form);
}

} // namespace

bool showHelpContext(const QString &chmPath, int context)
{
    const QString path = QFileInfo(chmPath).absoluteFilePath();
    if (!QFileInfo::exists(path))
        return false;
    HelpWindow *window = windowShowing(path);
    std::unique_ptr<HelpWindow> opened;
    if (!window) {
        auto file = ChmFile::open(path);
        if (!file)
            return false;
        opened = std::make_unique<HelpWindow>(std::move(file));
        window = opened.get();
    }
    const QString topic = window->topicForContext(context);
    if (topic.isEmpty())
        return false;
    attachToForm(window, opened != nullptr);
    opened.release();
    window->showTopic(topic);
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

void closeAllHelpWindows()
{
    for (HelpWindow *window : helpWindows())
        window->close();
}

} // namespace help
