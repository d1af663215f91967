#include "platform/ui/KeyNavigation.h"

#include <QWidget>

namespace ui {

namespace {

bool takesTabFocus(const QWidget *widget, const QWidget *window)
{
    return widget->window() == window && widget->isVisibleTo(window) && widget->isEnabled()
        && (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
}

} // namespace

void selectNext(QWidget *from, bool forward)
{
    if (!from)
        return;
    QWidget *window = from->window();
    QWidget *candidate = from;
    // The focus chain is a ring over the window's widgets: one lap at most.
    for (;;) {
        candidate = forward ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (!candidate || candidate == from)
            return;
        // An editable combo box's inner edit belongs to the combo itself.
        if (from->isAncestorOf(candidate))
            continue;
        if (takesTabFocus(candidate, window)) {
            candidate->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

bool navigateOnKey(QWidget *control, int &key)
{
    const bool forward = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down;
    if (!forward && key != Qt::Key_Up)
        return false;
    selectNext(control, forward);
    key = 0;
    return true;
}

} // namespace ui
