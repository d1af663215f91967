#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <initializer_list>
#include <utility>

class QGridLayout;
class QLineEdit;
class QWidget;

namespace db {
class Dataset;
}
namespace ui {
class DataSource;
class DBLookupComboBox;
class MaskEdit;
class MonthCalendar;
} // namespace ui

// The boxes of a search panel side by side, each under its caption, in rows
// 0 and 1 of the grid from column 0, each column stretching by 1. Answers
// the first column left free, for the panel's buttons.
int LayOutSearchColumns(QGridLayout *grid, std::initializer_list<std::pair<const char *, QWidget *>> columns);

// What the keys do in a list's text search boxes.
enum class SearchKeys {
    None,           // nothing: the boxes keep the keys to themselves
    MoveFocus,      // Enter or Down to the next control, Up to the previous
    MoveThenSearch, // as MoveFocus, and Enter then runs the search
    SearchOnEnter,  // Enter runs the search; Down next, Up previous
    SearchInPlace,  // Enter runs the search, Up previous, Down nothing (dated lists)
};

// The search panel of a list form: its boxes in the order their conditions
// stand in the filter (which need not be the tab order), each box's search
// triggers, and the filter they make on the list's dataset. Every filled
// box adds one condition, joined by " and ":
//   text box       field like 'text*'   (apostrophes doubled; empty or "*" adds nothing)
//   lookup         keyField = key       (when it shows a row)
//   date boxes     Data >= #from#, Data <= #to 23.59.59#  (complete dates only;
//                  one the calendar lacks, 31/02, is told and left out)
//   day picker     Data >= #day# and Data <#next day#     (once a day was picked)
// The filter replaces whatever filter the dataset had.
class SearchPanel : public QObject {
    Q_OBJECT
public:
    SearchPanel(QWidget *form, ui::DataSource *source, SearchKeys keys, bool searchAsYouType = false);

    void addText(QLineEdit *box, const QString &fieldName);
    // The lookup searches when a row is chosen and at any key in it.
    void addLookup(ui::DBLookupComboBox *box, const QString &keyField);
    // Enter in a date box searches, Up goes back, Esc empties the box and
    // goes to the first text box. A day picked in the picker wins over the
    // date boxes until the panel is reset; the picker starts on today.
    void addDates(ui::MaskEdit *from, ui::MaskEdit *to, ui::MonthCalendar *dayPicker = nullptr);
    // A condition that code sets (not typed): it stands before the boxes'
    // conditions, and it is the whole filter after a reset. Empty: none.
    void setLeadingCondition(std::function<QString()> condition) { m_leading = std::move(condition); }

    QString filterText() const;
    bool dayFilter() const { return m_dayFilter; }

    // Empties every box, shows no row in the lookups, puts the picker back
    // on today and forgets the picked day.
    void clear();

public Q_SLOTS:
    // Sets the filter; a filter the dataset refuses is shown as an error
    // and every row shows.
    void run();
    // clear, and every row shows, or those of the leading condition (the
    // Filtered switch is left alone).
    void reset();

private:
    struct TextBox {
        QPointer<QLineEdit> box;
        QString fieldName;
    };
    struct Lookup {
        QPointer<ui::DBLookupComboBox> box;
        QString keyField;
    };

    db::Dataset *dataset() const;
    void textKeyDown(QLineEdit *box, int &key);
    void dateKeyDown(ui::MaskEdit *box, int &key);
    void pickDay();
    QString dateConditions() const;
    void tellImpossibleDates() const;
    QString leadingCondition() const;

    QWidget *m_form;
    QPointer<ui::DataSource> m_source;
    SearchKeys m_keys;
    bool m_asYouType;
    QList<TextBox> m_texts;
    QList<Lookup> m_lookups;
    QPointer<ui::MaskEdit> m_from;
    QPointer<ui::MaskEdit> m_to;
    QPointer<ui::MonthCalendar> m_dayPicker;
    bool m_dayFilter = false;
    std::function<QString()> m_leading;
};
