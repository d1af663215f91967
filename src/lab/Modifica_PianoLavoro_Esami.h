#pragma once

#include "core/pattern/DetailForm.h"

namespace ui {
class DBEdit;
class DBLookupComboBox;
} // namespace ui

// One exam row of the current work-plan patient, edited in place: the exam
// (chosen in the exam catalogue as the exam list last left it), the group
// code, the row number and a note.
class TfrmModifica_PianoLavoro_Esami : public DetailForm {
    Q_OBJECT
public:
    explicit TfrmModifica_PianoLavoro_Esami(QWidget *parent = nullptr);

    ui::DBLookupComboBox *DBLookupComboBox1;
    ui::DBEdit *DBEdit2;
    ui::DBEdit *DBEdit1;
    ui::DBEdit *DBEdit4;

protected:
    bool validate() override;
};

extern TfrmModifica_PianoLavoro_Esami *frmModifica_PianoLavoro_Esami;
