#pragma once

#include "platform/ui/Form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Toolbar;

namespace ui {
class DBCheckBox;
class DBEdit;
class DBImage;
class PageControl;
class SpeedButton;
} // namespace ui

// The program's options, one row of "opzioni" shared by every workstation,
// with the company logo and the online-database settings of the company
// record. Edits go into the shared datasets at once and are stored when
// the form is left with "Indietro".
//
// The administrator password is never shown: the box starts empty, and a
// password typed there is stored as its salted hash; left empty, the
// stored password stays; removing it takes the tick "Nessuna password".
class TfrmOpzioni : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmOpzioni(QWidget *parent = nullptr);

    Toolbar *ToolBar1;
    ui::SpeedButton *spdSalva;
    ui::SpeedButton *spdHelp;
    ui::SpeedButton *spdIndietro;
    ui::PageControl *PageControl1;

    // "   Generale   "
    QComboBox *ComboBox1;
    QLineEdit *DBEdit2; // administrator password, never bound to the stored text
    QCheckBox *chkNessunaPassword;
    QComboBox *cmbAzioneImportazioneVCard;
    ui::DBEdit *DBEdit1;
    ui::SpeedButton *SpeedButton20;
    ui::SpeedButton *SpeedButton19;

    // " Logo  "
    ui::DBImage *DBImage1;
    QPushButton *Button1;
    QPushButton *Button9;
    QPushButton *Button6;
    QPushButton *Button7;
    QPushButton *Button8;

    // "   Stampa   "
    ui::DBCheckBox *DBCheckBox1;
    ui::DBCheckBox *DBCheckBox14;
    ui::DBEdit *DBEdit3;
    ui::SpeedButton *SpeedButton5;
    ui::DBEdit *DBEdit12;
    ui::SpeedButton *SpeedButton6;

    // "Ftp-Mysql"
    ui::DBEdit *DBEdit5;
    ui::DBEdit *DBEdit6;
    ui::DBEdit *DBEdit8;
    ui::DBEdit *DBEdit7;
    ui::DBEdit *DBEdit9; // FTP password
    ui::DBEdit *DBEdit10;
    ui::DBEdit *DBEdit11;
    ui::DBEdit *DBEdit17;
    ui::DBEdit *DBEdit18;
    ui::DBEdit *DBEdit21;
    ui::DBEdit *DBEdit22;
    ui::DBEdit *DBEdit20;
    ui::DBEdit *DBEdit19; // MySQL password

public Q_SLOTS:
    void FormActivate();
    // False when a row could not be stored; the error is shown and the
    // typed values stay.
    bool spdSalvaClick();
    void spdIndietroClick();
    void spdHelpClick();
    void SpeedButton20Click();
    void SpeedButton19Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void btnModificaLogoClick();
    void Button9Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();

private:
    void buildGenerale(QWidget *page);
    void buildLogo(QWidget *page);
    void buildStampa(QWidget *page);
    void buildFtpMysql(QWidget *page);
    void connectHandlers();
    ui::DBEdit *optionEdit(const char *name, const char *field);
    ui::DBEdit *companyEdit(const char *name, const char *field);
    void storeAdministratorPassword();
    void chooseLabelFile(const QString &filter, const QString &initialDir, const char *field);
    void setLogo(const QImage &picture);
};

extern TfrmOpzioni *frmOpzioni;
