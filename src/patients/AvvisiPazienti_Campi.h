#pragma once

#include "platform/ui/Form.h"

class Toolbar;

namespace ui {
class DBLookupComboBox;
class DBMemo;
class SpeedButton;
} // namespace ui

// The first step of a notice campaign: the letter text of this
// workstation, typed or imported from a notice type. The text stays from
// one campaign to the next until the program ends.
class TfrmAvvisiPazienti_Campi : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmAvvisiPazienti_Campi(QWidget *parent = nullptr);

    Toolbar *ToolBar1;
    ui::SpeedButton *spdSalva;
    ui::SpeedButton *spdHelp;
    ui::SpeedButton *spdIndietro;
    ui::SpeedButton *btnContinua;
    ui::DBLookupComboBox *DBLookupComboBox1;
    ui::SpeedButton *SpeedButton6;
    ui::DBMemo *DBMemo1;

public Q_SLOTS:
    void DBLookupComboBox1Click();
    void SpeedButton6Click();
    void spdHelpClick();
    void spdIndietroClick();
    void btnContinuaClick();

private:
    void watchText();
    // Writes the text; false, with the reason shown, when it is refused.
    bool storeText();

    bool m_modified = false;
};

extern TfrmAvvisiPazienti_Campi *frmAvvisiPazienti_Campi;
