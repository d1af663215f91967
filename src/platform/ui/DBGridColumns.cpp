/*
 * Stores each column setting and then tells the grid, which handles its display. The vector holds
 * columns in the model's logical numbering, while the index passed to Items is a display position
 * that the header translates. Add and Delete first fold the user's dragged order into the vector,
 * so the two numberings agree before it changes.
 */
#include "platform/ui/DBGridColumns.h"

#include "platform/ui/DBGrid.h"

#include <QHeaderView>

namespace ui {

void DBGridColumn::setFieldName(const QString &name)
{
    m_fieldName = name;
    m_grid.columnsChanged();
}

void DBGridColumn::setWidth(int pixels)
{
    m_width = pixels;
    m_grid.columnWidthChanged(*this);
}

void DBGridColumn::setTitleCaption(const QString &caption)
{
    m_title = caption;
    m_grid.columnTitleChanged();
}

void DBGridColumn::setColor(int bgr)
{
    m_color = bgr;
    m_grid.columnTitleChanged();
}

DBGridColumn &DBGridColumns::Items(int index)
{
    // A position the header does not have maps to -1, which at() rejects by throwing
    // std::out_of_range.
    return *m_columns.at(m_grid.horizontalHeader()->logicalIndex(index));
}

const DBGridColumn &DBGridColumns::Items(int index) const
{
    return *m_columns.at(m_grid.horizontalHeader()->logicalIndex(index));
}

DBGridColumn &DBGridColumns::Add()
{
    adoptDisplayOrder();
    m_columns.emplace_back(new DBGridColumn(m_grid));
    m_grid.columnsChanged();
    return *m_columns.back();
}

DBGridColumn &DBGridColumns::Add(const QString &fieldName, int width, const std::optional<QString> &title)
{
    // Add() has already notified the grid with an empty field name, so a second notice must follow
    // once the members are set; writing them directly avoids one notice per setter.
    DBGridColumn &column = Add();
    column.m_fieldName = fieldName;
    column.m_width = width;
    column.m_title = title;
    m_grid.columnsChanged();
    return column;
}

void DBGridColumns::Delete(int index)
{
    adoptDisplayOrder();
    if (index < 0 || index >= Count())
        return;
    m_columns.erase(m_columns.begin() + index);
    m_grid.columnsChanged();
}

void DBGridColumns::Clear()
{
    m_columns.clear();
    m_grid.columnsChanged();
}

void DBGridColumns::adoptDisplayOrder()
{
    // Before the columns change, the user's dragged order becomes their
    // own order, since the model's reset puts the header back in order.
    const QHeaderView *header = m_grid.horizontalHeader();
    // With differing counts the header's order cannot be mapped onto the vector, which then keeps
    // its own.
    if (header->count() != Count())
        return;
    std::vector<std::unique_ptr<DBGridColumn>> ordered;
    // If A, B, C are shown as C, A, B, the logical indexes read 2, 0, 1 and the vector becomes C,
    // A, B. Only the pointers move, so references to columns stay valid.
    for (int visual = 0; visual < Count(); ++visual)
        ordered.push_back(std::move(m_columns[header->logicalIndex(visual)]));
    m_columns = std::move(ordered);
}

} // namespace ui
