#pragma once

#include "core/pattern/ListForm.h"

class QGroupBox;
class QLineEdit;

// True when the postcode picker was left with "Indietro", false when a row
// was chosen; the caller reads it once the picker has closed.
extern bool TrovaCapAnnullato;

// The street postcodes of one municipality, to pick the patient's from.
// The caller fills TableIndirizzi with the municipality's streets, empties
// the two search boxes and shows the picker; afterwards, unless
// TrovaCapAnnullato, the row chosen is TableIndirizzi's current one. The
// picker itself writes nothing.
class TfrmTrovaCap : public ListForm {
    Q_OBJECT
public:
    explicit TfrmTrovaCap(QWidget *parent = nullptr);

    QGroupBox *GroupBox1;
    QLineEdit *Edit1; // Frazione
    QLineEdit *Edit2; // Indirizzo

public Q_SLOTS:
    void spdIndietroClick() override;
    void DBGrid1DblClick() override;

protected:
    DetailForm *detailForm() const override { return nullptr; }
};

extern TfrmTrovaCap *frmTrovaCap;
