#pragma once

#include "core/pattern/ListForm.h"
#include "platform/ui/MessageService.h"

class QGroupBox;
class QLineEdit;

namespace ui {
class BitBtn;
class DBLookupComboBox;
struct DrawCell;
} // namespace ui

// The patient register: every patient in a grid, coloured by the patient's
// own colour or else by the category's, with the search panel "Ricerche
// Per :" and the collection of the chosen patients' e-mail addresses.
class TfrmGrigliaPazienti : public ListForm {
    Q_OBJECT
public:
    explicit TfrmGrigliaPazienti(QWidget *parent = nullptr);

    // The names this form gives the pattern's "Aiuto", "Indietro" and
    // "Avanti".
    ui::SpeedButton *SpeedButton1;
    ui::SpeedButton *SpeedButton2;
    ui::SpeedButton *SpeedButton3;
    ui::SpeedButton *btImportaVCard;
    ui::SpeedButton *btEsportaVCard;
    ui::SpeedButton *spdCopyEmail;

    QGroupBox *GroupBox1;
    QLineEdit *Edit1;
    QLineEdit *Edit6;
    QLineEdit *Edit2;
    ui::DBLookupComboBox *DBLookupComboBox1;
    QLineEdit *Edit3;
    QLineEdit *Edit4;
    QLineEdit *Edit5;
    ui::SpeedButton *Filtra;
    ui::BitBtn *BitBtn3;

    // The vCard files of the import and the export.
    ui::FileDialogOptions OpenDialog1;
    ui::FileDialogOptions SaveDialog1;

public Q_SLOTS:
    void FiltraClick();
    void BitBtn3Click();
    void btImportaVCardClick();
    void btEsportaVCardClick();
    void spdCopyEmailClick();

protected:
    DetailForm *detailForm() const override;
    void prepareDetail() override;
    void setInitialValues(db::Dataset &dataset) override;

private:
    void buildSearchPanel();
    static void DBGrid1DrawColumnCell(ui::DrawCell &cell);
};

extern TfrmGrigliaPazienti *frmGrigliaPazienti;
