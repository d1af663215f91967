#pragma once

#include "core/pattern/DetailForm.h"

namespace ui {
class DBEdit;
}

// One calendar type: its name, which calendar entries copy as text.
class TfrmTipologiaCalendario : public DetailForm {
    Q_OBJECT
public:
    explicit TfrmTipologiaCalendario(QWidget *parent = nullptr);

    ui::DBEdit *DBEdit2;

protected:
    bool validate() override;
    SaveResult storeRecord(db::Dataset &dataset) override;
};

extern TfrmTipologiaCalendario *frmTipologiaCalendario;
