#pragma once

#include "core/pattern/DetailForm.h"

namespace ui {
class DBEdit;
}

// One of this workstation's label rows: code, description, number of
// labels and price.
class TfrmModificaEtichette : public DetailForm {
    Q_OBJECT
public:
    explicit TfrmModificaEtichette(QWidget *parent = nullptr);

    ui::DBEdit *DBEdit8;
    ui::DBEdit *DBEdit1;
    ui::DBEdit *DBEdit2;
    ui::DBEdit *DBEdit6;

protected:
    bool validate() override;
};

extern TfrmModificaEtichette *frmModificaEtichette;
