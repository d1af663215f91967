#pragma once

#include "core/pattern/ListForm.h"

class QLineEdit;

// The notice types: named letter texts kept for the notice campaigns, in a
// grid that shows each text by its first 400 characters, searched by name
// as the user types.
class TfrmGrigliaAvvisi : public ListForm {
    Q_OBJECT
public:
    explicit TfrmGrigliaAvvisi(QWidget *parent = nullptr);

    QLineEdit *Edit1;

public Q_SLOTS:
    void FormActivate();
    // The text column keeps the order; any other column sorts.
    void DBGrid1TitleClick(const ui::DBGridColumn &column) override;

protected:
    DetailForm *detailForm() const override;
};

extern TfrmGrigliaAvvisi *frmGrigliaAvvisi;
