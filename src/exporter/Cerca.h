#pragma once

#include "platform/ui/Form.h"

namespace ui {
class BitBtn;
class DBGrid;
} // namespace ui

namespace esportazioni {

// The saved export definitions by name: one is chosen to load, or deleted.
class TfrmCerca : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmCerca(QWidget *parent = nullptr);

    ui::DBGrid *DBGrid1;
    ui::BitBtn *BitBtn2;
    ui::BitBtn *BitBtn1;

    // Set only when the dialog was left with a choice (Prosegui or a double
    // click); the main window clears it before each showing.
    bool chosen = false;

public Q_SLOTS:
    void DBGrid1DblClick();
    void BitBtn1Click();
    void BitBtn2Click();

private:
    void choose();
};

extern TfrmCerca *frmCerca;

} // namespace esportazioni
