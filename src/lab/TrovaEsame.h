#pragma once

#include "platform/ui/Form.h"

class QGroupBox;
class QLineEdit;
class SearchPanel;
class Toolbar;

namespace ui {
class DBGrid;
class DBGridColumn;
class SpeedButton;
} // namespace ui

// True when the regional catalogue finder was left without a choice.
extern bool TrovaEsamiAnnullato;

// The regional catalogue of exams, searched by code and description as the
// user types; a double click on a row chooses that exam (the current row of
// TableEsamiRegionali), Indietro chooses nothing.
class TfrmTrovaEsami : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmTrovaEsami(QWidget *parent = nullptr);

    Toolbar *ToolBar1;
    ui::SpeedButton *spdIndietro;
    ui::DBGrid *DBGrid1;
    QGroupBox *GroupBox1;
    QLineEdit *Edit1;
    QLineEdit *Edit2;

public Q_SLOTS:
    void spdIndietroClick();
    void DBGrid1DblClick();
    void DBGrid1TitleClick(const ui::DBGridColumn &column);

private:
    SearchPanel *m_search;
};

extern TfrmTrovaEsami *frmTrovaEsami;
