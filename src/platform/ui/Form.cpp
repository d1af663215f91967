#include "platform/ui/Form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QStyle>
#include <QTimer>
#include <QWindow>
#include <QKeyEvent>
#include <QPointer>
#include <QShowEvent>

namespace ui {

namespace {

// The form that was activated last: coming back to it from another
// application is no new activation.
QPointer<Form> s_activeForm;

} // namespace

Form::Form(QWidget *parent)
    : QDialog(parent)
{
    setBorderIcons(m_borderIcons);
}

void Form::setHelpContext(int context)
{
    m_helpContext = context;
    HelpHook::setHelpContext(this, context);
}

void Form::setBorderIcons(int icons)
{
    m_borderIcons = icons;
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (icons & biSystemMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (icons & biMinimize)
        flags |= Qt::WindowMinimizeButtonHint;
    if (icons & biMaximize)
        flags |= Qt::WindowMaximizeButtonHint;
    if (icons & biHelp)
        flags |= Qt::WindowContextHelpButtonHint;
    const bool visible = isVisible();
    setWindowFlags(flags);
    if (visible)
        show();
}

int Form::ShowModal()
{
    QPointer<Form> below = s_activeForm;
    keepAboveActiveWindow();
    const int result = exec();
    if (below && below != this && below->isVisible())
        below->activate();
    return result;
}

// Forms are created without a parent, once, at start-up: a modal one is
// tied to the window it opens over, so the window manager keeps it in
// front of that window and centres it there, and it is raised as it shows.
void Form::keepAboveActiveWindow()
{
    QWidget *over = QApplication::activeWindow();
    if (!parentWidget() && over && over != this) {
        winId();
        over->winId(); // makes sure both have their native windows
        windowHandle()->setTransientParent(over->windowHandle());
    }
    QTimer::singleShot(0, this, [this] {
        raise();
        activateWindow();
    });
}

void Form::Show()
{
    show();
    raise();
    activateWindow();
}

void Form::ShowAsToolWindowOf(QWidget *owner)
{
    if (windowType() != Qt::Tool)
        setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Tool);
    // Both windows need their native handles; asked of a control instead of
    // its window, winId() would make the control a native window of its own.
    QWidget *ownerWindow = owner->window();
    winId();
    ownerWindow->winId();
    windowHandle()->setTransientParent(ownerWindow->windowHandle());
    Show();
}

void Form::Close()
{
    m_closingByCode = true;
    close();
    m_closingByCode = false;
}

int Form::TitleWidth() const
{
    // Window managers draw the caption in a bold face of about the
    // application's size, with the window's icon on the left and up to
    // four buttons on the right, each about a title bar high.
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const int button = qMax(style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this), 20);
    return QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + 6 * button;
}

void Form::fitTitle()
{
    const int needed = TitleWidth();
    if (minimumWidth() >= needed)
        return;
    if (maximumWidth() < needed)
        setMaximumWidth(needed);
    setMinimumWidth(needed);
    if (width() < needed)
        resize(needed, height());
}

void Form::activate()
{
    s_activeForm = this;
    Q_EMIT activated();
}

bool Form::event(QEvent *event)
{
    // Switching between the program's own forms activates; returning to
    // the program from elsewhere finds the same form and does not.
    if (event->type() == QEvent::WindowActivate && s_activeForm != this)
        activate();
    if (event->type() == QEvent::WindowTitleChange && isVisible())
        fitTitle();
    return QDialog::event(event);
}

void Form::showEvent(QShowEvent *event)
{
    fitTitle();
    QDialog::showEvent(event);
    if (!event->spontaneous())
        activate();
}

void Form::closeEvent(QCloseEvent *event)
{
    if (!(m_borderIcons & biSystemMenu) && !m_closingByCode) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void Form::keyPressEvent(QKeyEvent *event)
{
    // A form closes through its buttons, not through Esc, and Enter belongs
    // to the control that has the focus, not to a default button.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->ignore();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

} // namespace ui
