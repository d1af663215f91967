#pragma once

#include "core/pattern/ListForm.h"

class QLineEdit;

// The patient categories, by description, with a search as you type. The
// types hub opens it; the patient card runs its new-category operation
// directly. Deleting a category takes its colour off its patients, who
// keep the category's key.
class TfrmCategoriePazienti_Griglia : public ListForm {
    Q_OBJECT
public:
    explicit TfrmCategoriePazienti_Griglia(QWidget *parent = nullptr);

    QLineEdit *Edit1;

protected:
    DetailForm *detailForm() const override;
    void prepareDetail() override;
    void setInitialValues(db::Dataset &dataset) override;
    void deleteDependentRows() override;
};

extern TfrmCategoriePazienti_Griglia *frmCategoriePazienti_Griglia;
