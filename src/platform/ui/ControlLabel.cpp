/*
 * Finds a control's caption from the way the form is built. A buddy label anywhere in the window
 * wins; failing that, the search climbs from the control's parent to its window and asks each
 * layout on the way for the label before the control.
 */
#include "platform/ui/ControlLabel.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QWidget>

namespace ui {

namespace {

// Searches nested layouts too, so a control in a row of its own still counts as part of the outer
// cell.
bool layoutHolds(QLayoutItem *item, const QWidget *control)
{
    if (item->widget() == control)
        return true;
    QLayout *layout = item->layout();
    if (!layout)
        return false;
    for (int i = 0; i < layout->count(); ++i)
        if (layoutHolds(layout->itemAt(i), control))
            return true;
    return false;
}

QString captionOf(const QLabel *label)
{
    QString text = label->text();
    // "&Name :" becomes "Name :", then "Name " without the colon, and the last trim removes the
    // space left before it.
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

const QLabel *labelBeforeIn(QLayout *layout, const QWidget *control)
{
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        for (int i = 0; i < grid->count(); ++i) {
            if (!layoutHolds(grid->itemAt(i), control))
                continue;
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            const QLayoutItem *before = column > 0 ? grid->itemAtPosition(row, column - 1) : nullptr;
            // The first grid cell that holds the control settles the answer: null when the cell
            // before it is empty or holds something other than a label.
            return before ? qobject_cast<const QLabel *>(before->widget()) : nullptr;
        }
    } else if (auto *form = qobject_cast<QFormLayout *>(layout)) {
        return qobject_cast<const QLabel *>(form->labelForField(const_cast<QWidget *>(control)));
    }
    // A parent widget without a layout arrives here as null, since both casts accept null.
    if (!layout)
        return nullptr;
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout *inner = layout->itemAt(i)->layout())
            if (const QLabel *label = labelBeforeIn(inner, control))
                return label;
    return nullptr;
}

} // namespace

QString ControlLabel(const QWidget *control)
{
    if (!control)
        return {};
    for (const QLabel *label : control->window()->findChildren<QLabel *>())
        if (label->buddy() == control)
            return captionOf(label);
    for (const QWidget *parent = control->parentWidget(); parent; parent = parent->parentWidget()) {
        if (const QLabel *label = labelBeforeIn(parent->layout(), control))
            return captionOf(label);
        // The window itself is still searched, but not the window that owns it.
        if (parent->isWindow())
            break;
    }
    return {};
}

} // namespace ui
