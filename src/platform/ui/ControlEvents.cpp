#include "platform/ui/ControlEvents.h"

#include <QApplication>
#include <QChildEvent>
#include <QFocusEvent>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace ui {

ControlEvents::ControlEvents(QWidget *control)
    : QObject(control), m_control(control)
{
    control->installEventFilter(this);
    // Mouse presses land on the viewport of a scroll area (memo, list).
    for (QWidget *child : control->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->installEventFilter(this);
}

ControlEvents *ControlEvents::of(QWidget *control)
{
    if (auto *existing = control->findChild<ControlEvents *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new ControlEvents(control);
}

bool ControlEvents::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        // The focus a form gives its first control as it opens enters it
        // too; coming back from another window to a control the user is
        // in does not.
        if (isFocusTarget(watched)) {
            const bool returning = m_entered && (m_away || !movedWithinTheForm(event));
            m_away = false;
            if (!returning) {
                m_entered = true;
                Q_EMIT enter();
            }
        }
        return false;
    case QEvent::FocusOut:
        if (!isFocusTarget(watched))
            return false;
        if (!movedWithinTheForm(event) || focusInAnotherWindow()) {
            m_away = true;
            return false;
        }
        {
            bool canLeave = true;
            Q_EMIT leaving(canLeave);
            if (canLeave) {
                m_entered = false;
                Q_EMIT exit();
            }
        }
        return false;
    case QEvent::ChildAdded:
        // An inner edit made later (an editable combo box) reports too.
        if (watched == m_control) {
            QObject *child = static_cast<QChildEvent *>(event)->child();
            if (child->isWidgetType())
                child->installEventFilter(this);
        }
        return false;
    case QEvent::KeyPress:
        // A key the inner edit ignores travels on to its combo: once only.
        return isFocusTarget(watched) && keyEvent(event);
    case QEvent::MouseButtonPress:
        Q_EMIT mouseDown(static_cast<QMouseEvent *>(event)->button());
        return false;
    case QEvent::MouseButtonDblClick:
        Q_EMIT dblClick();
        return false;
    default:
        return false;
    }
}

// Another window or a menu taking the focus for a while (a message box,
// a drop-down list, the edit's own context menu) neither leaves the control
// nor enters it again on return: its exit handler would run, and warn,
// while the user is still in it.
bool ControlEvents::movedWithinTheForm(const QEvent *event)
{
    const Qt::FocusReason reason = static_cast<const QFocusEvent *>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

// A drop-down list takes the focus into its own window with no reason that
// tells it from a move: where the focus now is tells.
bool ControlEvents::focusInAnotherWindow() const
{
    const QWidget *now = QApplication::focusWidget();
    return now && now->window() != m_control->window();
}

bool ControlEvents::isFocusTarget(const QObject *watched) const
{
    const QWidget *target = m_control->focusProxy() ? m_control->focusProxy() : m_control;
    return watched == target;
}

bool ControlEvents::keyEvent(QEvent *event)
{
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    int key = keyEvent->key();
    Q_EMIT keyDown(key, keyEvent->modifiers());
    if (key == 0)
        return true;
    const QString text = keyEvent->text();
    if (text.isEmpty())
        return false;
    QChar typed = text.at(0);
    Q_EMIT keyPress(typed);
    return typed.isNull();
}

} // namespace ui
