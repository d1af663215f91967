#include "platform/help/Help.h"

#include "platform/help/HelpWindow.h"

#include <QApplication>
#include <QFileInfo>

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

// A modal form blocks every window but its own children; help asked for
// from such a form must stay readable while the form is open.
void keepUsableOverModalForm(HelpWindow *window)
{
    QWidget *modalForm = QApplication::activeModalWidget();
    if (modalForm && window->parentWidget() != modalForm)
        window->setParent(modalForm, window->windowFlags() | Qt::Window);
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
    opened.release();
    keepUsableOverModalForm(window);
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
