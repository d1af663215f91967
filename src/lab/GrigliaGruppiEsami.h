#pragma once

#include "core/pattern/ListForm.h"

class QGroupBox;
class QLineEdit;
class QPushButton;

// The exam groups: a code (that of a prescription) and a description over
// an ordered list of exams. The list searches as the user types; a group
// is edited in the group editor, and deleted together with its rows.
class TfrmGrigliaGruppiEsami : public ListForm {
    Q_OBJECT
public:
    explicit TfrmGrigliaGruppiEsami(QWidget *parent = nullptr);

    QGroupBox *GroupBox1;
    QLineEdit *Edit2;
    QLineEdit *Edit3;
    QPushButton *Requery; // never shown: the group reload as a routine

public Q_SLOTS:
    // Loads the rows of the current group into the two row datasets.
    void RequeryClick();

protected:
    DetailForm *detailForm() const override;
    void prepareDetail() override;
    void deleteDependentRows() override;

private:
    void buildSearchPanel();
};

extern TfrmGrigliaGruppiEsami *frmGrigliaGruppiEsami;
