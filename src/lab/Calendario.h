#pragma once

#include "core/pattern/DetailForm.h"

namespace ui {
class DBCheckBox;
class DBEdit;
class DBLookupComboBox;
} // namespace ui

// One calendar entry: its day, reminder day, type, patient and note, and
// whether it is done. From here a patient or a type can be created on the
// spot, and the entry's patient card or type opened.
class TfrmCalendario : public DetailForm {
    Q_OBJECT
public:
    explicit TfrmCalendario(QWidget *parent = nullptr);

    // The name this form gives the pattern's "Aiuto".
    ui::SpeedButton *SpeedButton1;

    ui::DBEdit *DBEdit1;
    ui::DBEdit *DBEdit2;
    ui::DBLookupComboBox *DBLookupComboBox4;
    ui::SpeedButton *SpeedButton7; // new calendar type
    ui::SpeedButton *SpeedButton8; // the entry's type
    ui::DBLookupComboBox *DBLookupComboBox1;
    ui::SpeedButton *SpeedButton9; // new patient
    ui::SpeedButton *SpeedButton3; // the entry's patient card
    ui::DBEdit *DBEdit3;
    ui::DBCheckBox *DBCheckBox1;

public Q_SLOTS:
    void SpeedButton7Click();
    void SpeedButton8Click();
    void SpeedButton9Click();
    void SpeedButton3Click();

protected:
    // The day is required, and a reminder may not fall after it.
    bool validate() override;

private:
    void buildFields();
};

extern TfrmCalendario *frmCalendario;
