#pragma once

#include "platform/ui/DBGridColumns.h"
#include "platform/ui/DataSource.h"

#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <functional>
#include <set>

namespace ui {

class DBGridModel;

// What a cell painter gets: the cell after the grid drew it, and the
// values of the painted row (which need not be the dataset's current one).
struct DrawCell {
    QPainter &Canvas;
    QRect Rect;
    int Row;
    int Column; // display position
    const DBGridColumn &ColumnInfo;
    QString Text;
    bool Selected;
    bool Current;
    const db::Dataset &Dataset;

    // A field of the painted row by name; invalid when there is none.
    QVariant FieldValue(const QString &fieldName) const;
    int FieldAsInteger(const QString &fieldName) const; // null or junk: 0
};

// A read-only grid over the rows of its data source's dataset, one row per
// line, the current row following the dataset's cursor both ways. Several
// rows can be marked with the mouse (Ctrl toggles one, Shift a range); the
// marks are bookmarks, listed in the dataset's order; a move by keyboard
// alone leaves none.
class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(QWidget *parent = nullptr);
    ~DBGrid() override;

    DataSource *dataSource() const { return m_source; }
    void setDataSource(DataSource *source);
    db::Dataset *dataset() const;

    DBGridColumns &Columns() { return m_columns; }
    const DBGridColumns &Columns() const { return m_columns; }

    void setMultiSelect(bool on) { m_multiSelect = on; }
    bool MultiSelect() const { return m_multiSelect; }
    QList<qint64> SelectedRows() const;
    int SelectedCount() const { return int(SelectedRows().size()); }
    bool CurrentRowSelected() const;
    void setCurrentRowSelected(bool selected);
    void ClearSelectedRows();

    int SelectedIndex() const; // the current column, in display order
    void setSelectedIndex(int column);

    void setPopupMenu(QMenu *menu) { m_popupMenu = menu; }

    std::function<void(DrawCell &cell)> OnDrawColumnCell;

Q_SIGNALS:
    void titleClick(const ui::DBGridColumn &column);
    void dblClick();

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    friend class DBGridColumn;
    friend class DBGridColumns;
    friend class DBGridDelegate;
    void columnsChanged();
    void columnWidthChanged(const DBGridColumn &column);
    void columnTitleChanged();

    void bindDataset();
    void onLayoutChanged();
    void onRecordChanged(int field);
    void onStateChanged();
    void followCursor();
    void applyWidths();
    void onSectionResized(int logical, int oldSize, int newSize);
    void onSectionClicked(int logical);
    void markRow(int row, bool toggle);
    void markRange(int from, int to);
    bool rowSelected(int row) const;
    void dropInvalidMarks();

    DBGridColumns m_columns;
    DBGridModel *m_model;
    QPointer<DataSource> m_source;
    QPointer<QMenu> m_popupMenu;
    std::set<qint64> m_selected;
    bool m_multiSelect = false;
    bool m_following = false;
    qint64 m_anchor = -1; // the row clicked last, by bookmark: a sort or filter moves it
    int m_shownCurrent = -1;
};

} // namespace ui
