#pragma once

#include "core/pattern/DetailForm.h"
#include "core/pattern/ListForm.h"

#include <QLineEdit>

class QPushButton;

namespace ui {
class DBCheckBox;
class DBComboBox;
class DBEdit;
class DBLookupComboBox;
class DBMemo;
class MaskEdit;
class MonthCalendar;
} // namespace ui

// A small list and detail pair over the fixture table Visite (and its
// dependent rows in Visite_Righe), built as the program's archives are.
// The visit's category is looked up in PazientiCategoria.

// The fixture tables, for a database of the full schema.
extern const char *const VisiteTables;

class TfrmVisitaDettaglio;

class TfrmGrigliaVisite : public ListForm {
    Q_OBJECT
public:
    TfrmGrigliaVisite(ui::DataSource *visits, ui::DataSource *categories, db::Dataset *layouts,
                      db::Dataset *defaults);
    void setDetail(TfrmVisitaDettaglio *detail) { m_detail = detail; }

    QLineEdit *Edit1;
    QLineEdit *Edit2;
    ui::DBLookupComboBox *DBLookupComboBox1;
    ui::MaskEdit *MaskEdit1;
    ui::MaskEdit *MaskEdit2;
    ui::MonthCalendar *MonthCalendar1;
    QPushButton *Filtra;
    QPushButton *BitBtn3;

protected:
    DetailForm *detailForm() const override;
    void deleteDependentRows() override;

private:
    TfrmVisitaDettaglio *m_detail = nullptr;
};

class TfrmVisitaDettaglio : public DetailForm {
    Q_OBJECT
public:
    TfrmVisitaDettaglio(ui::DataSource *visits, ui::DataSource *categories, TfrmGrigliaVisite *list);
    // The second "Annulla": through the list, so the dependent rows go too.
    void setCancelThroughList(bool through) { m_throughList = through; }

    ui::DBEdit *DBEdit1;
    ui::DBEdit *DBEdit2;
    ui::DBLookupComboBox *DBLookupComboBox1;
    ui::DBMemo *DBMemo1;
    ui::DBCheckBox *DBCheckBox1;
    ui::DBComboBox *DBComboBox1;

protected:
    bool validate() override;
    ListForm *cancelsThroughList() const override;

private:
    TfrmGrigliaVisite *m_list;
    bool m_throughList = false;
};
