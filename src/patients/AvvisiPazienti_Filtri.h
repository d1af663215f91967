#pragma once

#include "platform/ui/Form.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class Toolbar;

namespace ui {
class DBLookupComboBox;
class MaskEdit;
class SpeedButton;
} // namespace ui

// The second step of a notice campaign: the criteria that choose the
// patients who get the letter. Every filled criterion narrows the choice;
// cancelled patients never get one.
class TfrmAvvisiPazienti_Filtri : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmAvvisiPazienti_Filtri(QWidget *parent = nullptr);

    // Nothing chosen, nothing typed: every patient.
    void ClearCriteria();
    // Runs the query of the criteria into the campaign's check list, every
    // patient ticked. False, with the reason shown, when a date box holds
    // no valid date or the database refuses the query.
    bool SelectPatients();

    Toolbar *ToolBar1;
    ui::SpeedButton *spdHelp;
    ui::SpeedButton *spdIndietro;
    ui::SpeedButton *btnContinua;
    QGroupBox *GroupBox1;
    ui::DBLookupComboBox *DBLookupComboBox3;
    ui::DBLookupComboBox *DBLookupComboBox4;
    ui::DBLookupComboBox *DBLookupComboBox2;
    QLineEdit *Edit4;
    ui::MaskEdit *maskDa;
    ui::MaskEdit *maskA;
    QComboBox *ComboBox1;

public Q_SLOTS:
    void spdHelpClick();
    void spdIndietroClick();
    void btnContinuaClick();

private:
    void buildCriteria();
    void useLookupKeys(ui::DBLookupComboBox *box);
    bool patientQuery(QString &sql);
    bool birthDate(ui::MaskEdit *box, const QString &label, QString &jetDate);
};

extern TfrmAvvisiPazienti_Filtri *frmAvvisiPazienti_Filtri;
