/*
 * Sets up a month view in the default locale and merges the base class's clicked and activated
 * signals into `click`, which setDate does not cause.
 */
#include "platform/ui/MonthCalendar.h"

namespace ui {

MonthCalendar::MonthCalendar(QWidget *parent)
    : QCalendarWidget(parent)
{
    setLocale(QLocale());
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setGridVisible(false);
    connect(this, &QCalendarWidget::clicked, this, &MonthCalendar::click);
    connect(this, &QCalendarWidget::activated, this, &MonthCalendar::click);
}

void MonthCalendar::setDate(const QDate &date)
{
    setSelectedDate(date);
    setCurrentPage(date.year(), date.month());
}

} // namespace ui
