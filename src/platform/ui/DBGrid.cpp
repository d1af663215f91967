#include "platform/ui/DBGrid.h"

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBGridModel.h"
#include "platform/ui/FieldDataLink.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <algorithm>

namespace ui {

// Reads by row number, because the row being painted need not be the dataset's current one. An
// unknown field name gives an invalid value.
QVariant DrawCell::FieldValue(const QString &fieldName) const
{
    const db::Field *field = Dataset.FindField(fieldName);
    return field ? Dataset.valueAt(Row, field->Index()) : QVariant();
}

int DrawCell::FieldAsInteger(const QString &fieldName) const
{
    bool ok = false;
    const int value = FieldValue(fieldName).toInt(&ok);
    // A missing field, or text that is not a number, counts as 0.
    return ok ? value : 0;
}

// Paints a cell the usual way, the current and the marked rows highlighted,
// then hands it to the form's painter.
class DBGridDelegate : public QStyledItemDelegate {
public:
    explicit DBGridDelegate(DBGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const db::Dataset *dataset = m_grid->dataset();
        const bool current = dataset && index.row() == dataset->currentIndex();
        const bool selected = m_grid->rowSelected(index.row());
        QStyleOptionViewItem cell = option;
        cell.state &= ~QStyle::State_HasFocus;
        // The view runs with NoSelection and so does not highlight rows by itself; this flag makes
        // the style do it.
        if (current || selected)
            cell.state |= QStyle::State_Selected;
        QStyledItemDelegate::paint(painter, cell, index);
        if (!m_grid->OnDrawColumnCell || !dataset)
            return;
        // The form gets the column's position on screen, which differs from the model's once the
        // user has dragged a title; the column object is still looked up by the model's index.
        const int column = m_grid->horizontalHeader()->visualIndex(index.column());
        DrawCell draw{*painter, option.rect, index.row(), column, m_grid->m_columns.logical(index.column()),
                      index.data().toString(), selected, current, *dataset};
        painter->save();
        m_grid->OnDrawColumnCell(draw);
        painter->restore();
    }

private:
    DBGrid *m_grid;
};

DBGrid::DBGrid(QWidget *parent)
    : QTableView(parent), m_columns(*this), m_model(new DBGridModel(m_columns, this))
{
    // The model does not know the cursor or the marks, so it asks the grid through these two
    // callbacks.
    m_model->isCurrentRow = [this](int row) { return dataset() && dataset()->currentIndex() == row; };
    m_model->isSelectedRow = [this](int row) { return rowSelected(row); };
    setModel(m_model);
    setItemDelegate(new DBGridDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setWordWrap(false);
    // Tab goes on to the next control instead of the next cell.
    setTabKeyNavigation(false);

    QHeaderView *rows = verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(fontMetrics().height() + 6);
    rows->setFixedWidth(fontMetrics().height() + 8);
    rows->setDefaultAlignment(Qt::AlignCenter);

    QHeaderView *titles = horizontalHeader();
    QFont bold = titles->font();
    bold.setBold(true);
    titles->setFont(bold);
    titles->setSectionsMovable(true);
    titles->setSectionsClickable(true);
    titles->setHighlightSections(false);
    titles->setStretchLastSection(false);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    connect(titles, &QHeaderView::sectionResized, this, &DBGrid::onSectionResized);
    connect(titles, &QHeaderView::sectionClicked, this, &DBGrid::onSectionClicked);
}

DBGrid::~DBGrid() = default;

void DBGrid::setDataSource(DataSource *source)
{
    // Otherwise the old source would go on driving this grid.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        connect(source, &DataSource::dataSetChanged, this, &DBGrid::bindDataset);
        connect(source, &DataSource::layoutChanged, this, &DBGrid::onLayoutChanged);
        connect(source, &DataSource::recordChanged, this, &DBGrid::onRecordChanged);
        connect(source, &DataSource::stateChange, this, &DBGrid::onStateChanged);
    }
    bindDataset();
}

db::Dataset *DBGrid::dataset() const
{
    return m_source ? m_source->DataSet() : nullptr;
}

void DBGrid::bindDataset()
{
    // Bookmarks mean nothing in another dataset. The widths come after the model has its dataset,
    // since the header has sections only for columns the model reports.
    m_selected.clear();
    m_model->setDataset(dataset());
    applyWidths();
    followCursor();
}

void DBGrid::onLayoutChanged()
{
    m_model->reload();
    applyWidths();
    dropInvalidMarks();
    followCursor();
}

void DBGrid::onRecordChanged(int field)
{
    // A row added or removed needs a full reload; repainting one row would leave the table at its
    // old length.
    if (m_model->rowCountChanged()) {
        onLayoutChanged();
        return;
    }
    // A negative field, as onStateChanged() passes, names no changed value, so only the cursor is
    // followed.
    if (field >= 0 && dataset())
        m_model->rowChanged(dataset()->currentIndex());
    followCursor();
}

void DBGrid::onStateChanged()
{
    const db::Dataset *set = dataset();
    if (!set || !set->Active()) {
        m_selected.clear();
        onLayoutChanged();
        return;
    }
    onRecordChanged(-1);
}

void DBGrid::followCursor()
{
    const db::Dataset *set = dataset();
    const int row = set ? set->currentIndex() : -1;
    // The highlight is painted from the dataset's cursor, so both the row it left and the row it
    // reached need repainting.
    if (m_shownCurrent != row) {
        const int previous = m_shownCurrent;
        m_shownCurrent = row;
        m_model->rowChanged(previous);
        m_model->rowChanged(row);
    }
    if (row < 0 || row >= m_model->rowCount())
        return;
    // setCurrentIndex() calls currentChanged() before it returns; with the flag set, that call
    // does not move the dataset in turn.
    QScopedValueRollback<bool> following(m_following, true);
    // Keeps the user's column while the row moves; with no current cell the column is -1 and
    // becomes 0.
    const int column = std::max(0, currentIndex().column());
    if (currentIndex().row() != row)
        setCurrentIndex(m_model->index(row, column));
    scrollTo(m_model->index(row, column));
}

void DBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    db::Dataset *set = dataset();
    // A move to another column of the same row ends here too, so it does not disturb the dataset.
    if (m_following || !set || !current.isValid() || current.row() == set->currentIndex())
        return;
    try {
        set->moveTo(current.row());
    } catch (const db::Error &error) {
        // A pending edit that cannot be posted keeps the cursor where it was.
        MessageService::messageBox(window(), error.message(), QApplication::applicationDisplayName(),
                                   MessageButtons::Ok, MessageIcon::Error);
        followCursor();
    }
}

void DBGrid::columnsChanged()
{
    m_model->reload();
    applyWidths();
    followCursor();
}

void DBGrid::columnWidthChanged(const DBGridColumn &column)
{
    // The column is recognised by its address, because the header needs its index.
    for (int i = 0; i < m_columns.Count(); ++i)
        if (&m_columns.logical(i) == &column)
            horizontalHeader()->resizeSection(i, column.Width());
}

void DBGrid::columnTitleChanged()
{
    // The last section is held at 0 or above when there are no columns.
    Q_EMIT m_model->headerDataChanged(Qt::Horizontal, 0, std::max(0, m_columns.Count() - 1));
    viewport()->update();
}

void DBGrid::applyWidths()
{
    // Without the blocker each resizeSection() would come back through onSectionResized() as if
    // the user had dragged the title.
    QSignalBlocker blocker(horizontalHeader());
    for (int i = 0; i < m_columns.Count() && i < m_model->columnCount(); ++i)
        horizontalHeader()->resizeSection(i, m_columns.logical(i).Width());
}

void DBGrid::onSectionResized(int logical, int, int newSize)
{
    if (logical < m_columns.Count())
        m_columns.logical(logical).m_width = newSize;
}

void DBGrid::onSectionClicked(int logical)
{
    if (logical < m_columns.Count())
        Q_EMIT titleClick(m_columns.logical(logical));
}

int DBGrid::SelectedIndex() const
{
    // Counted as the columns stand on screen; 0 when no cell is current.
    return currentIndex().isValid() ? horizontalHeader()->visualIndex(currentIndex().column()) : 0;
}

void DBGrid::setSelectedIndex(int column)
{
    const int logical = horizontalHeader()->logicalIndex(column);
    const int row = std::max(0, currentIndex().row());
    // logicalIndex() gives -1 for a position that does not exist, and an empty table fails the row
    // test, so nothing happens in either case.
    if (logical >= 0 && row < m_model->rowCount()) {
        // With no current cell yet, row 0 is taken; the flag keeps that from moving the dataset to
        // its first row.
        QScopedValueRollback<bool> following(m_following, true);
        setCurrentIndex(m_model->index(row, logical));
    }
}

// --- marked rows ------------------------------------------------------------

bool DBGrid::rowSelected(int row) const
{
    const db::Dataset *set = dataset();
    // Called for every cell painted, so the usual case of no marks is settled before a bookmark is
    // looked up.
    return set && !m_selected.empty() && m_selected.count(set->bookmarkAt(row)) > 0;
}

QList<qint64> DBGrid::SelectedRows() const
{
    QList<qint64> rows;
    const db::Dataset *set = dataset();
    if (!set || m_selected.empty())
        return rows;
    // One walk down the visible rows gives the selected ones in the grid's
    // order, however many are selected (a whole register can be).
    for (int row = 0, count = set->RecordCount(); row < count; ++row) {
        const qint64 bookmark = set->bookmarkAt(row);
        if (m_selected.count(bookmark) > 0)
            rows.append(bookmark);
    }
    return rows;
}

bool DBGrid::CurrentRowSelected() const
{
    const db::Dataset *set = dataset();
    return set && m_selected.count(set->GetBookmark()) > 0;
}

void DBGrid::setCurrentRowSelected(bool selected)
{
    const db::Dataset *set = dataset();
    // A negative bookmark means there is no row to mark.
    if (!set || set->GetBookmark() < 0)
        return;
    if (selected)
        m_selected.insert(set->GetBookmark());
    else
        m_selected.erase(set->GetBookmark());
    m_model->rowChanged(set->currentIndex());
}

void DBGrid::ClearSelectedRows()
{
    if (m_selected.empty())
        return;
    m_selected.clear();
    viewport()->update();
    // The row header is a widget of its own and is not repainted with the cells.
    verticalHeader()->viewport()->update();
}

void DBGrid::dropInvalidMarks()
{
    const db::Dataset *set = dataset();
    // erase() returns the next element, which keeps the loop valid while it removes. With no
    // dataset every mark goes.
    for (auto it = m_selected.begin(); it != m_selected.end();)
        it = set && set->BookmarkValid(*it) ? std::next(it) : m_selected.erase(it);
}

// Needs a dataset, which the caller must have checked. With toggle false a row already marked
// stays marked, so overlapping ranges do no harm.
void DBGrid::markRow(int row, bool toggle)
{
    const qint64 bookmark = dataset()->bookmarkAt(row);
    if (toggle && m_selected.count(bookmark))
        m_selected.erase(bookmark);
    else
        m_selected.insert(bookmark);
    m_model->rowChanged(row);
}

void DBGrid::markRange(int from, int to)
{
    // An anchor whose row is gone arrives as -1, and then only the clicked row is marked. The
    // range may run either way: 5 to 2 marks rows 2, 3, 4 and 5.
    if (from < 0)
        from = to;
    for (int row = std::min(from, to); row <= std::max(from, to); ++row)
        markRow(row, false);
}

void DBGrid::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return; // a right click opens the menu and moves nothing
    const QModelIndex index = indexAt(event->position().toPoint());
    if (m_multiSelect && index.isValid() && dataset()) {
        const Qt::KeyboardModifiers modifiers = event->modifiers();
        // Shift marks from the anchor and leaves the anchor in place, so another Shift click
        // starts from the same row. Ctrl flips one row; a plain click first clears the marks, so
        // its toggle can only add. The last two set a new anchor, kept as a bookmark and not as a
        // row number.
        if (modifiers & Qt::ShiftModifier) {
            markRange(dataset()->indexOfBookmark(m_anchor), index.row());
        } else {
            if (!(modifiers & Qt::ControlModifier))
                ClearSelectedRows();
            markRow(index.row(), true);
            m_anchor = dataset()->bookmarkAt(index.row());
        }
    }
    // Comes after the marking, because it makes the clicked cell current and so moves the dataset
    // through currentChanged().
    QTableView::mousePressEvent(event);
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        Q_EMIT dblClick();
}

void DBGrid::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        // Moving without Shift drops the marks, as a plain click does; Ctrl with these keys drops
        // them too.
        if (m_multiSelect && !(event->modifiers() & Qt::ShiftModifier))
            ClearSelectedRows();
        break;
    default:
        break;
    }
    const int before = currentIndex().row();
    QTableView::keyPressEvent(event);
    // The row is compared after the move: Shift+PageDown from row 3 to row 12 marks 3 to 12. If
    // the dataset refused the move, currentChanged() has already put the row back and nothing is
    // marked.
    if (m_multiSelect && (event->modifiers() & Qt::ShiftModifier) && before >= 0 && currentIndex().row() != before)
        markRange(before, currentIndex().row());
}

void DBGrid::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu works on the row that was current before, since a right click does not move the
    // cursor. Without a menu nothing opens.
    if (m_popupMenu)
        m_popupMenu->exec(event->globalPos());
}

} // namespace ui
