#pragma once

#include "platform/ui/Form.h"

class QLineEdit;
class Toolbar;

namespace ui {
class SpeedButton;
}

// A small form with one e-mail edit. It is built at start-up with the
// others; nothing in the program shows it yet, and it keeps no data.
class TfrmInsEmail : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmInsEmail(QWidget *parent = nullptr);

    Toolbar *ToolBar1;
    ui::SpeedButton *spdIndietro;
    QLineEdit *txtEmail;

public Q_SLOTS:
    void spdIndietroClick();
};

extern TfrmInsEmail *frmInsEmail;
