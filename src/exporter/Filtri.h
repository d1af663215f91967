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

namespace esportazioni {

// "Filtri": before every export the user narrows the chosen query column by
// column, each time to a range of values; the ranges build ExportFilter
// and, one line each, a description. However the dialog is closed, the
// export goes on with the clause built so far.
class TfrmFiltri : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmFiltri(QWidget *parent = nullptr);
    ~TfrmFiltri() override;

    QListWidget *lstCampi;
    QLabel *Label1;
    QComboBox *cmbDA;
    QLabel *Label2;
    QComboBox *cmbA;
    ui::BitBtn *BitBtn1;
    ui::BitBtn *BitBtn2;
    QCheckBox *chkAnd;
    QPlainTextEdit *txtFiltro;
    ui::BitBtn *BitBtn3;

    // The export clears it so that the next activation lists the columns
    // again.
    void clearActivation() { m_activated = false; }

public Q_SLOTS:
    void FormActivate();
    void lstCampiClick();
    void cmbDAChange(const QString &text);
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();

private:
    void buildLayout();
    QListWidgetItem *selectedColumn() const;
    void clearBounds();
    void addValue(const QString &text);
    void fillValues(const QString &column);
    // The condition on one bound, or nothing (the user has been told why)
    // when the bound does not read as the column's kind of value.
    std::optional<QString> boundCondition(const QString &column, bool lower, const QString &bound,
                                          int dataType);

    bool m_activated = false;
    // The distinct values of the column chosen last (reco); its field's
    // type says how a bound is compared.
    std::unique_ptr<db::Dataset> reco;
};

extern TfrmFiltri *frmFiltri;

} // namespace esportazioni
