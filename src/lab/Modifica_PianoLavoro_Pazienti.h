#pragma once

#include "core/pattern/DetailForm.h"

namespace ui {
class DBEdit;
}

// One patient row of the current work plan, edited in place: number, time
// of adding, surname, name, fiscal code and note.
class TfrmModifica_PianoLavoro_Pazienti : public DetailForm {
    Q_OBJECT
public:
    explicit TfrmModifica_PianoLavoro_Pazienti(QWidget *parent = nullptr);

    ui::DBEdit *DBEdit2;
    ui::DBEdit *DBEdit5;
    ui::DBEdit *DBEdit1;
    ui::DBEdit *DBEdit11;
    ui::DBEdit *DBEdit3;
    ui::DBEdit *DBEdit4;

protected:
    // Number, surname, name and fiscal code are required; the number may
    // be another patient's.
    bool validate() override;
};

extern TfrmModifica_PianoLavoro_Pazienti *frmModifica_PianoLavoro_Pazienti;
