#pragma once

#include "platform/ui/Form.h"

namespace ui {
class BitBtn;
class DBEdit;
class DBLookupComboBox;
} // namespace ui
class QPushButton;

// The user's own company: name, address, VAT number and contacts of the
// one "ditta" record, for the window title and the report headers. Typed
// values reach the database with "Salva"; closing the form without it
// drops them from the shared company dataset.
class TfrmDitta : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmDitta(QWidget *parent = nullptr);

    // In tab order.
    ui::DBEdit *DBEdit1;  // Ragione Sociale
    ui::DBEdit *DBEdit2;  // Via
    ui::DBEdit *DBEdit3;  // Numero
    ui::DBLookupComboBox *DBLookupComboBox1; // comune
    ui::DBEdit *DBEdit6;  // Telefono
    ui::DBEdit *DBEdit7;  // Fax
    ui::DBEdit *DBEdit11; // Cellulare
    ui::DBEdit *DBEdit9;  // E-mail
    ui::DBEdit *DBEdit8;  // P.Iva
    ui::DBEdit *DBEdit10; // Cod Fiscale
    ui::DBEdit *DBEdit12; // Internet
    ui::DBEdit *DBEdit4;  // Cap
    ui::DBEdit *DBEdit5;  // Provincia
    QPushButton *Button4; // Cancella
    ui::BitBtn *bitSalva;
    ui::DBEdit *DBEdit13; // Pec
    ui::DBEdit *DBEdit21; // Codice Sdi
    ui::DBEdit *DBEdit20; // Altri dati

public Q_SLOTS:
    void DBLookupComboBox1Click();
    void Button4Click();
    void DBEdit8Exit();
    void bitSalvaClick();
    // However the form is left.
    void FormClose();

private:
    ui::DBEdit *edit(const char *name, const char *field);
};

extern TfrmDitta *frmDitta;
