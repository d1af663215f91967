#pragma once

#include "core/pattern/ListForm.h"

class QAction;
class QGroupBox;
class QLineEdit;

namespace ui {
class BitBtn;
}

// The exam catalogue: browsed, searched and counted here, and chosen from
// by the forms that add exams (SceltaEsami.h). As the archive it adds,
// deletes and opens exams in the exam detail; as a picker it closes on the
// choice.
class TForm2 : public ListForm {
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);

    QGroupBox *GroupBox1;
    QLineEdit *Edit2;
    QLineEdit *Edit4;
    QLineEdit *Edit1;
    ui::BitBtn *BitBtn3;
    ui::BitBtn *BitBtn2;
    QAction *Contarecords1;

public Q_SLOTS:
    // The choice: the marked rows, or the row under the cursor when none is
    // marked; nothing on an empty list.
    void spdAvantiClick() override;
    // No choice, and the list closes.
    void spdIndietroClick() override;
    // A new exam, stored at once and opened in the detail.
    void spdInserisciClick() override;
    void BitBtn2Click(); // search
    void BitBtn3Click(); // reset, also run by the list's callers
    void Contarecords1Click();

protected:
    DetailForm *detailForm() const override;
    void setInitialValues(db::Dataset &dataset) override;
    // The groups the exam leaves with it and the work plans that name it.
    QString deleteQuestion() const override;

private:
    void buildSearchPanel();
    QList<qint64> chosenKeys();
};

extern TForm2 *Form2;
