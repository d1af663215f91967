#pragma once

#include "core/pattern/DetailForm.h"

namespace ui {
class DBEdit;
class DBLookupComboBox;
} // namespace ui

// One row of an exam group: the exam and its position in the group.
class TfrmModifica_GruppoLavoro_Righe_Esami : public DetailForm {
    Q_OBJECT
public:
    explicit TfrmModifica_GruppoLavoro_Righe_Esami(QWidget *parent = nullptr);

    ui::DBLookupComboBox *DBLookupComboBox4;
    ui::DBEdit *DBEdit8;

public Q_SLOTS:
    // The row just added goes again, through the group editor's delete.
    void spdAnnullaClick() override;

protected:
    bool validate() override;
    SaveResult storeRecord(db::Dataset &dataset) override;
};

extern TfrmModifica_GruppoLavoro_Righe_Esami *frmModifica_GruppoLavoro_Righe_Esami;
