#pragma once

#include "core/pattern/ListForm.h"

class QGroupBox;
class QLineEdit;

namespace ui {
class BitBtn;
class MaskEdit;
class MonthCalendar;
} // namespace ui

// The calendar: appointments and reminders searched by patient, type, note
// and a date range or one day picked on the month calendar, and exported
// as one iCalendar file. The main window shows it over the current entries
// or, in history mode, over a date range.
class TfrmGrigliaCalendario : public ListForm {
    Q_OBJECT
public:
    explicit TfrmGrigliaCalendario(QWidget *parent = nullptr);

    // The names this form gives the pattern's "Aiuto", "Indietro" and
    // "Avanti", and its own "Esporta".
    ui::SpeedButton *SpeedButton1;
    ui::SpeedButton *SpeedButton2;
    ui::SpeedButton *SpeedButton3;
    ui::SpeedButton *SpeedButton4;

    QGroupBox *GroupBox1;
    QLineEdit *Edit2;
    QLineEdit *Edit3;
    QLineEdit *Edit5;
    ui::MaskEdit *maskDaData;
    ui::MaskEdit *maskAData;
    ui::MonthCalendar *MonthCalendar1;
    ui::BitBtn *BitBtn3;
    ui::BitBtn *BitBtn2;

    // The iCalendar text of the listed entries, as filtered and sorted; an
    // entry without a date a calendar program can read is left out and
    // named in `leftOut`.
    QString ICalendarText(QStringList &leftOut);

public Q_SLOTS:
    void BitBtn2Click();
    void BitBtn3Click();
    void SpeedButton4Click();
    // The entry form on the current entry; the list is read again after.
    void spdAvantiClick() override;
    // A new entry on the picked day, stored only by the entry form's save.
    void spdInserisciClick() override;

protected:
    DetailForm *detailForm() const override;
    void setInitialValues(db::Dataset &dataset) override;

private:
    void buildSearchPanel();
};

extern TfrmGrigliaCalendario *frmGrigliaCalendario;
