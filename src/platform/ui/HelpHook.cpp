/*
 * Turns F1 and the title bar's help button into a call of the installed handler with a context
 * number. One event filter on the application sees the events of its widgets; the number is stored
 * as a dynamic property and looked up from the widget through its parents.
 */
#include "platform/ui/HelpHook.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace ui {

namespace {

const char *const ContextProperty = "helpContext";
HelpHook::Handler s_handler;

} // namespace

void HelpHook::setHandler(Handler handler)
{
    static HelpHook *hook = nullptr;
    // Without an application object there is nothing to filter: the handler is stored, and a later
    // call made once the application exists installs the filter.
    if (!hook && qApp) {
        hook = new HelpHook;
        hook->setParent(qApp);
        qApp->installEventFilter(hook);
    }
    s_handler = std::move(handler);
}

void HelpHook::setHelpContext(QWidget *widget, int context)
{
    widget->setProperty(ContextProperty, context);
}

int HelpHook::helpContextOf(const QWidget *widget)
{
    for (; widget; widget = widget->parentWidget()) {
        const int context = widget->property(ContextProperty).toInt();
        // Zero or less counts as not set, so the search goes on with the parent.
        if (context > 0)
            return context;
        // The window is the last one asked; a dialog does not take the context of the window that
        // owns it.
        if (widget->isWindow())
            break;
    }
    return 0;
}

void HelpHook::pressF1(QWidget *sender)
{
    QWidget *target = QApplication::focusWidget();
    if (!target || (sender && target->window() != sender->window()))
        target = sender ? sender->window() : QApplication::activeWindow();
    if (!target)
        return;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

bool HelpHook::requestHelp(const QWidget *widget)
{
    const int context = helpContextOf(widget);
    if (context <= 0 || !s_handler)
        return false;
    s_handler(context);
    return true;
}

bool HelpHook::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::KeyPress:
        // F1 is swallowed only when a handler was called; otherwise the widget gets the key as
        // usual.
        return static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1 && requestHelp(widget);
    case QEvent::QueryWhatsThis:
        // The title bar's help button: every control with a context answers.
        if (helpContextOf(widget) > 0) {
            event->accept();
            return true;
        }
        return false;
    case QEvent::WhatsThis:
        return requestHelp(widget);
    default:
        return false;
    }
}

} // namespace ui
