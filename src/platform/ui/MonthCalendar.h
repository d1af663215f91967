#pragma once

#include <QCalendarWidget>

namespace ui {

// A month calendar for picking one day; `click` when the user picks it.
class MonthCalendar : public QCalendarWidget {
    Q_OBJECT
public:
    explicit MonthCalendar(QWidget *parent = nullptr);

    QDate Date() const { return selectedDate(); }
    void setDate(const QDate &date);

Q_SIGNALS:
    void click();
};

} // namespace ui
