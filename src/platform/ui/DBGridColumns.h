#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

class DBGrid;

// One column of a grid: the field it shows, its width in pixels, its title
// (the field name until a title is given; an empty title stays empty) and
// an optional background colour (stored integer, red in the low byte).
class DBGridColumn {
public:
    QString FieldName() const { return m_fieldName; }
    void setFieldName(const QString &name);
    int Width() const { return m_width; }
    void setWidth(int pixels);
    QString TitleCaption() const { return m_title.value_or(m_fieldName); }
    void setTitleCaption(const QString &caption);
    std::optional<int> Color() const { return m_color; }
    void setColor(int bgr);

private:
    friend class DBGridColumns;
    friend class DBGrid; // the user's drag of a width
    explicit DBGridColumn(DBGrid &grid) : m_grid(grid) {}

    DBGrid &m_grid;
    QString m_fieldName;
    int m_width = 64;
    std::optional<QString> m_title;
    std::optional<int> m_color;
};

// The grid's columns in display order (the order the user dragged them
// into), rebuilt at run time by the grid-layout code.
class DBGridColumns {
public:
    explicit DBGridColumns(DBGrid &grid) : m_grid(grid) {}

    int Count() const { return int(m_columns.size()); }
    DBGridColumn &Items(int index);
    const DBGridColumn &Items(int index) const;
    DBGridColumn &Add();
    // A designed column in one call.
    DBGridColumn &Add(const QString &fieldName, int width, const std::optional<QString> &title = std::nullopt);
    void Delete(int index);
    void Clear();

private:
    friend class DBGrid;
    friend class DBGridModel;
    friend class DBGridDelegate;
    // The columns as the model numbers them (before any drag).
    const DBGridColumn &logical(int index) const { return *m_columns.at(index); }
    DBGridColumn &logical(int index) { return *m_columns.at(index); }
    void adoptDisplayOrder();

    DBGrid &m_grid;
    std::vector<std::unique_ptr<DBGridColumn>> m_columns;
};

} // namespace ui
