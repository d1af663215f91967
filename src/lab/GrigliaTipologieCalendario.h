#pragma once

#include "core/pattern/ListForm.h"

class QLineEdit;

// The calendar types: the short list of names the calendar entries choose
// their type from, searched as the user types.
class TfrmGrigliaTipologieCalendario : public ListForm {
    Q_OBJECT
public:
    explicit TfrmGrigliaTipologieCalendario(QWidget *parent = nullptr);

    QLineEdit *Edit1;

protected:
    DetailForm *detailForm() const override;
};

extern TfrmGrigliaTipologieCalendario *frmGrigliaTipologieCalendario;
