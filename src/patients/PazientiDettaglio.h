#pragma once

#include "core/pattern/DetailForm.h"

class QPushButton;

namespace ui {
class ColorBox;
class DBCheckBox;
class DBComboBox;
class DBEdit;
class DBLookupComboBox;
} // namespace ui

// The patient card over the current patient of the register. Besides the
// editing it keeps the two display names (rebuilt on save when the
// surname, the name, the birth date or the fiscal code may have changed,
// and pushed into the patient's calendar entries), warns when the fiscal
// code already belongs to other patients, finds the postcode of the
// municipality, computes the fiscal code ("Calcola") and prints the
// patient's privacy sheet.
class TfrmPazientiDettaglio : public DetailForm {
    Q_OBJECT
public:
    explicit TfrmPazientiDettaglio(QWidget *parent = nullptr);

    // Surname, name, birth date or fiscal code may have changed since the
    // last save: the display names must be rebuilt.
    bool IdentityChanged() const { return m_identityChanged; }

    ui::SpeedButton *spdPrivacy;

    ui::DBCheckBox *DBCheckBox1;
    ui::ColorBox *ColorBox1;
    ui::DBLookupComboBox *DBLookupComboBox4;
    ui::DBEdit *DBEdit8;
    ui::DBEdit *DBEdit1;
    ui::DBEdit *DBEdit2;
    ui::DBEdit *DBEdit12;
    ui::DBLookupComboBox *DBLookupComboBox1;
    ui::DBEdit *DBEdit3;
    ui::DBEdit *DBEdit5;
    ui::DBEdit *DBEdit6;
    ui::DBEdit *DBEdit21;
    ui::DBEdit *DBEdit4;
    ui::DBEdit *DBEdit7;
    ui::DBEdit *DBEdit10;
    ui::DBEdit *DBEdit9;
    ui::DBLookupComboBox *DBLookupComboBox2;
    ui::DBComboBox *DBComboBox1;
    ui::DBEdit *DBEdit11;
    ui::DBEdit *DBEdit19;
    ui::DBEdit *DBEdit16;
    ui::DBEdit *DBEdit13;
    ui::DBCheckBox *DBCheckBox2;
    QPushButton *Button2;

    // The small buttons beside the lookups.
    ui::SpeedButton *SpeedButton2; // new category
    ui::SpeedButton *SpeedButton4; // category card
    ui::SpeedButton *SpeedButton5; // new municipality
    ui::SpeedButton *SpeedButton3; // municipality card
    ui::SpeedButton *spdTrova;     // postcode of the municipality
    ui::SpeedButton *SpeedButton8; // new municipality
    ui::SpeedButton *SpeedButton9; // municipality card

public Q_SLOTS:
    void FormActivate();
    void spdPrivacyClick();
    void Button2Click();
    void DBEdit11Exit();
    void spdTrovaClick();
    void SpeedButton3Click();
    void SpeedButton4Click();

protected:
    bool validate() override;
    void computeFields(db::Dataset &dataset) override;
    SaveResult storeRecord(db::Dataset &dataset) override;
    void afterSave() override;

private:
    void FormCreate();
    void buildFields();
    void watchIdentityEdit(ui::DBEdit *edit);
    void DBComboBox1KeyDown(int &key);
    void markIdentityChanged();
    bool birthMunicipalityCode(QString &code);
    bool takeTheOnlyPostcode(const QString &municipality);
    void listStreets(const QString &municipality);
    void renameInCalendar();
    void warnOfDuplicateCode();
    QString recordAndCode() const;

    bool m_identityChanged = false;
    QString m_warned; // recordAndCode() of the last duplicate warning
};

extern TfrmPazientiDettaglio *frmPazientiDettaglio;
