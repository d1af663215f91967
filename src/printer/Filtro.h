#pragma once

#include "platform/ui/Form.h"

#include <QString>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;

namespace db {
class Dataset;
}
namespace ui {
class BitBtn;
}

namespace stampa {

// "Selezione filtri": the user narrows the job's query column by column,
// each time to a range of values, before the report is printed. The dialog
// writes funz::PrintFilter and funz::FilterConfirmed for the job runner.
class frmFiltro : public ui::Form {
    Q_OBJECT
public:
    explicit frmFiltro(QWidget *parent = nullptr);
    ~frmFiltro() override;

    QListWidget *lstCampiFiltro;
    QLabel *Label1;
    QComboBox *cmbDA;
    QLabel *Label2;
    QComboBox *cmbA;
    ui::BitBtn *Command1;
    ui::BitBtn *Command2;
    QCheckBox *chkAnd;
    QPlainTextEdit *txtFiltro;
    ui::BitBtn *Command3;

public Q_SLOTS:
    void Form_Activate();
    void lstCampiFiltro_Click();
    void cmbDA_Click(int index);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

private:
    void buildLayout();
    QListWidgetItem *selectedColumn() const;
    void clearBounds();
    void addValue(const QString &text);
    void fillValues(const QString &column);
    // The condition on one bound, or nothing (the user has been told why)
    // when the bound does not read as the column's kind of value.
    std::optional<QString> boundCondition(const QString &column, const QString &op,
                                          const QString &bound, int adoType);
    void refuse(const QString &text, bool stopIcon);

    // The distinct values of the column chosen last; none until a column
    // has been chosen since the dialog opened.
    std::unique_ptr<db::Dataset> m_values;
};

} // namespace stampa
