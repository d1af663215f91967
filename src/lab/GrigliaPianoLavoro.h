#pragma once

#include "core/pattern/ListForm.h"

class QGroupBox;
class QLineEdit;

namespace ui {
class BitBtn;
class MaskEdit;
class MonthCalendar;
} // namespace ui

// The work plans, newest first: found by note, by a date range or by one
// day, created for the day picked in the calendar, opened in the editor and
// deleted together with their patients and exams.
class TfrmGrigliaPianoLavoro : public ListForm {
    Q_OBJECT
public:
    explicit TfrmGrigliaPianoLavoro(QWidget *parent = nullptr);

    QGroupBox *GroupBox1;
    QLineEdit *Edit3;
    ui::MaskEdit *maskDaData;
    ui::MaskEdit *maskAData;
    ui::BitBtn *BitBtn2;
    ui::BitBtn *BitBtn3;
    ui::MonthCalendar *MonthCalendar1;
    QPushButton *Requery;

public Q_SLOTS:
    void FormCreate();
    void BitBtn2Click();
    void BitBtn3Click();
    // Loads the current plan's patients and exams into the editor's datasets.
    void RequeryClick();
    void spdInserisciClick() override;

protected:
    DetailForm *detailForm() const override;
    void prepareDetail() override;
    void setInitialValues(db::Dataset &dataset) override;
    void deleteDependentRows() override;

private:
    void buildSearchPanel();
};

extern TfrmGrigliaPianoLavoro *frmGrigliaPianoLavoro;
