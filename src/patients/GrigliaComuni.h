#pragma once

#include "core/pattern/ListForm.h"

class QGroupBox;
class QLineEdit;

// The municipalities, with a search as you type over name, province,
// statistics code, cadastral code, telephone prefix and postcode. The main
// window opens it; the patient card runs its new-municipality operation
// directly. A deleted municipality stays copied in the patients that
// refer to it.
class TfrmGrigliaComuni : public ListForm {
    Q_OBJECT
public:
    explicit TfrmGrigliaComuni(QWidget *parent = nullptr);

    QGroupBox *GroupBox1;
    QLineEdit *Edit2; // Descrizione
    QLineEdit *Edit4; // Provincia
    QLineEdit *Edit3; // Codice Istat
    QLineEdit *Edit1; // Codice Belfiore
    QLineEdit *Edit5; // Prefisso
    QLineEdit *txtCap;

protected:
    DetailForm *detailForm() const override;
    void setInitialValues(db::Dataset &dataset) override;

private:
    void buildSearchPanel();
};

extern TfrmGrigliaComuni *frmGrigliaComuni;
