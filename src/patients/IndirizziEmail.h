#pragma once

#include "platform/ui/Form.h"

class QMenu;
class QAction;
class Toolbar;

namespace ui {
class RichEdit;
class SpeedButton;
} // namespace ui

// The e-mail addresses of the patients chosen in the patient list, one per
// line, for the staff to paste into their own mail program. The text can
// be edited; nothing of it goes back to the database.
class TfrmIndirizziEmail : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmIndirizziEmail(QWidget *parent = nullptr);

    Toolbar *ToolBar1;
    ui::SpeedButton *SpeedButton1;
    ui::SpeedButton *spdIndietro;
    ui::RichEdit *RichEdit1;
    QMenu *PopupMenu1;
    QAction *Cop1;
    QAction *Copia1;

public Q_SLOTS:
    void SpeedButton1Click();
    void spdIndietroClick();
    void Cop1Click();
    void Copia1Click();
};

extern TfrmIndirizziEmail *frmIndirizziEmail;
