#pragma once

#include <QListWidget>
#include <functional>

class QPainter;

namespace ui {

// A list of entries with a tick box each, ticked and read by position. The
// entries may be drawn by the form (OnDrawItem gets the area beside the
// tick box); the box itself is drawn by the list. With more than one
// column the entries run down each column and on into the next.
class CheckListBox : public QListWidget {
    Q_OBJECT
public:
    explicit CheckListBox(QWidget *parent = nullptr);

    int addEntry(const QString &text);
    // Many entries at once, unticked. An item made on the list looks itself
    // up among all the others first: made one by one, the time grows with
    // the square of the count (4 s for a campaign of 180,000 patients).
    void addEntries(const QStringList &texts);
    QString entryText(int index) const;
    bool Checked(int index) const;
    void setChecked(int index, bool checked);
    void setAllChecked(bool checked);

    int Columns() const { return m_columns; }
    void setColumns(int columns);

    std::function<void(QPainter &canvas, int index, const QRect &rect)> OnDrawItem;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutColumns();

    int m_columns = 1;
};

} // namespace ui
