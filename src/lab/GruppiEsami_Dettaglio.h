#pragma once

#include "core/pattern/DetailForm.h"

class QLineEdit;
class Toolbar;

namespace ui {
class DBEdit;
class DBGrid;
} // namespace ui

// One exam group, the current record of the group list: its code and
// description and its exams in their order. Exams are added by their code,
// from the exam list (the picker) or one by one in the row editor.
class TfrmGruppiEsami_Dettaglio : public DetailForm {
    Q_OBJECT
public:
    explicit TfrmGruppiEsami_Dettaglio(QWidget *parent = nullptr);

    ui::DBEdit *DBEdit2;
    ui::DBEdit *DBEdit1;
    Toolbar *ToolBar2;
    ui::SpeedButton *spdEliminaEsame;
    ui::SpeedButton *spdInserisciEsami;
    ui::SpeedButton *spdAvantiEsami;
    ui::DBGrid *DBGrid1;
    QLineEdit *Edit1;
    ui::SpeedButton *spdTrova;

    // Removes one row of the group by its key, asking first unless
    // EliminaSenzaConferma is set.
    void deleteRow(qint64 rowId);

public Q_SLOTS:
    void Edit1KeyPress(QChar &key);
    void spdTrovaClick();
    void spdInserisciEsamiClick();
    void spdAvantiEsamiClick();
    void spdEliminaEsameClick();

protected:
    bool validate() override;
    ListForm *cancelsThroughList() const override;

private:
    void buildRows();
    void addByCode(const QString &code);
    void addRow(qint64 examId);
    qint64 currentGroup() const;
};

extern TfrmGruppiEsami_Dettaglio *frmGruppiEsami_Dettaglio;
