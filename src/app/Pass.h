#pragma once

#include "platform/ui/Form.h"

class QLabel;
class QLineEdit;

// The administrator password prompt. It has no buttons and no close box:
// Enter leaves it, and the caller reads what was typed in Edit1.
class TfrmPass : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmPass(QWidget *parent = nullptr);

    QLabel *Label1;
    QLineEdit *Edit1;

    void FormActivate();
    void Edit1KeyPress(QChar &Key);
};

extern TfrmPass *frmPass;
