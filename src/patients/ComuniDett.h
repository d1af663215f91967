#pragma once

#include "core/pattern/DetailForm.h"

namespace ui {
class DBCheckBox;
class DBEdit;
class DBLookupComboBox;
} // namespace ui

// The card of one municipality over the current row of the municipalities
// list. Choosing a province fills in its region; Backspace or Delete in a
// lookup empties it.
class TfrmComuniDett : public DetailForm {
    Q_OBJECT
public:
    explicit TfrmComuniDett(QWidget *parent = nullptr);

    ui::DBCheckBox *DBCheckBox1;
    ui::DBEdit *DBEdit1;  // Descrizione
    ui::DBEdit *DBEdit2;  // Cap
    ui::DBEdit *DBEdit5;  // Codice Istat
    ui::DBEdit *DBEdit11; // Codice Belfiore
    ui::DBEdit *DBEdit3;  // Prefisso Telefonico
    ui::DBLookupComboBox *DBLookupComboBox1; // Provincia
    ui::DBLookupComboBox *DBLookupComboBox2; // Regione
    ui::DBLookupComboBox *DBLookupComboBox3; // Nazione
    ui::DBEdit *DBEdit4;  // Longitudine
    ui::DBEdit *DBEdit6;  // Latitudine

public Q_SLOTS:
    void DBLookupComboBox1Click();

protected:
    bool validate() override;

private:
    void buildFields();
};

extern TfrmComuniDett *frmComuniDett;
