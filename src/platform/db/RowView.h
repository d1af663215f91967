#pragma once

#include "platform/db/Filter.h"
#include "platform/db/Row.h"

#include <memory>
#include <vector>

namespace db {

// The client side of a dataset: the rows of one opening held in memory,
// the view of them that the filter and sort leave (in that order), the
// cursor on the view and bookmarks. Knows nothing of the engine.
class RowView {
public:
    using Bookmark = qint64;
    struct SortKey {
        int column;
        bool descending;
    };

    // The rows of a new opening; bookmarks of an earlier one lapse. The
    // view stays empty until rebuilt.
    void reset(QVector<FilterColumn> columns, RowStore rows);
    void clear(); // no rows, no view

    // Compiled against the columns; throws db::Error on a malformed text.
    std::shared_ptr<const CompiledFilter> compileFilter(const QString &text) const;
    // "Field [ASC|DESC][, ...]"; throws db::Error naming an unknown field.
    std::vector<SortKey> parseSort(const QString &text) const;

    // The view again from the rows: those the filter passes (every row
    // when it is nullptr), in the sort's order.
    void rebuild(const CompiledFilter *filter, const std::vector<SortKey> &sort);
    // The same rows in a new order (the query's when `sort` is empty), the
    // cursor on the row it stood on.
    void resort(const std::vector<SortKey> &sort);

    int count() const { return int(m_view.size()); }
    bool empty() const { return m_view.empty(); }
    Row rowAt(int index) const { return m_rows.row(m_view[index]); }
    QVariant valueAt(int index, int column) const { return m_rows.value(m_view[index], column); }
    void setRow(int index, const Row &row) { m_rows.replace(m_view[index], row); }

    // Cursor: a position in the view, -1 when it is empty.
    int current() const { return m_current; }
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    void resetCursor();          // on the first row, at Bof
    void setCursor(int index);   // clamped to the view
    bool next();                 // false (and Eof) on the last row
    bool prior();                // false (and Bof) on the first row
    void last();                 // on the last row, at Eof

    Bookmark bookmarkAt(int index) const;
    Bookmark currentBookmark() const { return bookmarkAt(m_current); }
    // -1 when not in the view. Constant time: the positions of the rows in
    // the view are indexed at the first call after the view changed.
    int indexOfBookmark(Bookmark bookmark) const;

    // First view row whose cell equals `wanted` (text exactly, letter case
    // counting), or -1.
    int locate(int column, const QVariant &wanted) const;

    // A new row shown at `position` of the view, the cursor on it.
    void insertAt(int position, Row row);
    // The current row leaves the view for good; the cursor stays where it
    // stood (on the new last when the last went).
    void removeCurrent();

private:
    Bookmark bookmarkOf(int storage) const;
    void sortView(const std::vector<SortKey> &sort);
    void viewChanged() { m_positions.clear(); }

    QVector<FilterColumn> m_columns;
    RowStore m_rows;             // storage; a row's index is part of its bookmark
    std::vector<bool> m_deleted; // rows deleted or cancelled inserts
    std::vector<int> m_view;     // storage indices, filtered and sorted
    // For each row of the storage its position in the view, or -1; empty
    // until a bookmark is looked up, and again whenever the view changes.
    // Built inside a const lookup: a cache, invisible to the callers.
    mutable std::vector<int> m_positions;
    Bookmark m_opening = 0;      // counts the openings; part of every bookmark
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
};

} // namespace db
