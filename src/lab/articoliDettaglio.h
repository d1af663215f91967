#pragma once

#include "core/pattern/DetailForm.h"

namespace ui {
class DBEdit;
class DBLookupComboBox;
class PageControl;
} // namespace ui

// One exam of the catalogue, the current record of the exam list: code,
// description and branch, or a copy of an exam of the regional catalogue.
// Every save rewrites the search text "code - description" by which the
// exam list is ordered and other forms show the exam.
class TForm3 : public DetailForm {
    Q_OBJECT
public:
    explicit TForm3(QWidget *parent = nullptr);

    ui::PageControl *PageControl1;
    ui::SpeedButton *SpeedButton6;
    ui::DBEdit *DBEdit1;
    ui::DBEdit *DBEdit2;
    ui::DBLookupComboBox *DBLookupComboBox11;

public Q_SLOTS:
    void FormActivate();
    // Copies the exam chosen in the regional catalogue into this one.
    void SpeedButton6Click();

protected:
    bool validate() override;
    void computeFields(db::Dataset &dataset) override;
    ListForm *cancelsThroughList() const override;
};

extern TForm3 *Form3;
