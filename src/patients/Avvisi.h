#pragma once

#include "core/pattern/DetailForm.h"

namespace ui {
class DBEdit;
class DBMemo;
} // namespace ui

// One notice type: its name and its letter text, both required. In the
// text Enter starts a new line.
class TfrmAvvisi : public DetailForm {
    Q_OBJECT
public:
    explicit TfrmAvvisi(QWidget *parent = nullptr);

    ui::DBEdit *DBEdit2;
    ui::DBMemo *DBMemo1;

protected:
    bool validate() override;
};

extern TfrmAvvisi *frmAvvisi;
