#include "platform/ui/CheckListBox.h"

#include <QApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QStyledItemDelegate>

namespace ui {

namespace {

class CheckListDelegate : public QStyledItemDelegate {
public:
    explicit CheckListDelegate(CheckListBox *list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!m_list->OnDrawItem) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem item = option;
        // Fills in the text and tick state from the model; the style needs them to place the box
        // and to know that there is one.
        initStyleOption(&item, index);
        const QStyle *style = m_list->style();
        const QRect check = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &item, m_list);
        QStyleOptionViewItem box = item;
        box.rect = check;
        box.state = box.state & ~QStyle::State_HasFocus;
        // The style reads on or off from the state flags, not from checkState, so the tick is
        // translated here.
        box.state |= item.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, m_list);
        QRect area = option.rect;
        area.setLeft(check.right() + 4);
        // The form's painter may change pen, font or clipping; restoring keeps that from reaching
        // the next row.
        painter->save();
        m_list->OnDrawItem(*painter, index.row(), area);
        painter->restore();
    }

private:
    CheckListBox *m_list;
};

} // namespace

CheckListBox::CheckListBox(QWidget *parent)
    : QListWidget(parent)
{
    setItemDelegate(new CheckListDelegate(this));
    setUniformItemSizes(true);
}

int CheckListBox::addEntry(const QString &text)
{
    addEntries({text});
    return count() - 1;
}

void CheckListBox::addEntries(const QStringList &texts)
{
    const int first = count();
    addItems(texts);
    for (int row = first; row < count(); ++row) {
        QListWidgetItem *entry = item(row);
        entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        entry->setCheckState(Qt::Unchecked);
    }
}

QString CheckListBox::entryText(int index) const
{
    const QListWidgetItem *entry = item(index);
    return entry ? entry->text() : QString();
}

bool CheckListBox::Checked(int index) const
{
    const QListWidgetItem *entry = item(index);
    return entry && entry->checkState() == Qt::Checked;
}

void CheckListBox::setChecked(int index, bool checked)
{
    // item() gives null for a position out of range, which is then ignored.
    if (QListWidgetItem *entry = item(index))
        entry->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void CheckListBox::setAllChecked(bool checked)
{
    for (int i = 0; i < count(); ++i)
        setChecked(i, checked);
}

void CheckListBox::setColumns(int columns)
{
    m_columns = std::max(1, columns);
    layoutColumns();
}

void CheckListBox::resizeEvent(QResizeEvent *event)
{
    QListWidget::resizeEvent(event);
    layoutColumns();
}

void CheckListBox::layoutColumns()
{
    if (m_columns == 1) {
        setFlow(QListView::TopToBottom);
        setWrapping(false);
        setGridSize(QSize());
        return;
    }
    setFlow(QListView::TopToBottom);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    const int rowHeight = fontMetrics().height() + 6;
    // A viewport 300 wide with 3 columns gives cells of 100; one 90 wide would give 30 and is held
    // at 40.
    setGridSize(QSize(std::max(40, viewport()->width() / m_columns), rowHeight));
}

} // namespace ui
