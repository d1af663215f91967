#pragma once

#include "platform/ui/Form.h"

#include <QPointer>
#include <QStringList>

class QAction;
class QLineEdit;
class QMenu;
class QVBoxLayout;
class SearchPanel;
enum class SearchKeys;
class Toolbar;
class DetailForm;

namespace db {
class Dataset;
}
namespace ui {
class DataSource;
class DBGrid;
class DBGridColumn;
class SpeedButton;
} // namespace ui

// While true, a list that honours it deletes its current record without
// asking: set only around the delete that a detail form's "Annulla" runs
// through its list.
extern bool EliminaSenzaConferma;

// The title-click sort: the column ascending, or descending when the
// current sort text ends in "ASC", whatever column that names.
void SortByTitle(db::Dataset &dataset, const QString &fieldName);

// The commands of a list grid's popup menu.
enum class GridCommand {
    SelectAll,    // marks every row of the list
    SaveLayout,   // stores the grid's columns as this workstation's layout
    ResetLayout,  // back to the designed layout, stored as the user layout
    RemoveColumn, // drops the current column (stored only when saved)
};

// A list form: a toolbar, a read-only grid over one shared dataset with its
// popup menu, an optional search panel, and a detail form that edits the
// current record. The standard buttons and the grid run the handlers
// below; a form overrides a handler where it departs from the pattern, or
// builds on the protected steps.
//
//   TfrmGrigliaX::TfrmGrigliaX() : ListForm(form_DB->SourceX)
//   {
//       setWindowTitle("X"); setHelpContext(1200);
//       DBGrid1->Columns().Add("Descrizione", 300);
//       setGridLayout("frmGrigliaX", &form_DB->TableGriglie, NomeComputer);
//       addGridCommand(GridCommand::SaveLayout, "Salva Griglia", "SalvaGriglia1");
//       setDeleteQuestion("Sei sicuro di voler eliminare ... ?");
//       setSearchPanel(new SearchPanel(this, form_DB->SourceX, SearchKeys::SearchOnEnter));
//       search()->addText(Edit1, "Descrizione");
//       mainLayout()->addWidget(searchGroup);
//   }
//   DetailForm *TfrmGrigliaX::detailForm() const { return frmXDettaglio; }
class ListForm : public ui::Form {
    Q_OBJECT
public:
    explicit ListForm(ui::DataSource *source, QWidget *parent = nullptr);

    db::Dataset &dataset() const;
    SearchPanel *search() const { return m_search; }

    Toolbar *ToolBar1;
    ui::SpeedButton *spdHelp;
    ui::SpeedButton *spdAggiorna;
    ui::SpeedButton *spdIndietro;
    ui::SpeedButton *spdElimina;
    ui::SpeedButton *spdInserisci;
    ui::SpeedButton *spdAvanti;
    ui::DBGrid *DBGrid1;
    QMenu *PopupMenu1;

public Q_SLOTS:
    virtual void spdHelpClick();
    virtual void spdAggiornaClick(); // Requery
    virtual void spdIndietroClick(); // Close
    // Asks the delete question (unless EliminaSenzaConferma is set and the
    // list honours it), then deletes the current record and its dependent
    // rows in one transaction; the list moves to the preceding record.
    virtual void spdEliminaClick();
    // The insert protocol: a new record, stored at once, edited in the
    // detail with "Annulla" offered.
    virtual void spdInserisciClick();
    // The detail on the current record; nothing on an empty list.
    virtual void spdAvantiClick();
    // SortByTitle on the list's dataset.
    virtual void DBGrid1TitleClick(const ui::DBGridColumn &column);
    virtual void DBGrid1DblClick();

protected:
    QVBoxLayout *mainLayout() const { return m_layout; }

    // The form's design.
    void setSearchPanel(SearchPanel *panel) { m_search = panel; }
    // The one-box search of a short list: a row under the grid with the
    // caption and a box "Edit1" that filters fieldName as it is typed.
    QLineEdit *addSearchRow(const QString &caption, const QString &fieldName, SearchKeys keys);
    void setDeleteQuestion(const QString &question, bool honoursEliminaSenzaConferma = false);
    // New records of tableName get the defaults stored for it.
    void setFieldDefaults(const QString &tableName, db::Dataset *defaults);
    // Required text fields that a new record is stored with as one blank,
    // then handed to the detail empty for the user to fill in.
    void setBlankRequiredFields(const QStringList &fieldNames) { m_blankRequired = fieldNames; }
    void setInsertClearsSearch(bool clears) { m_insertClearsSearch = clears; }
    void setTitleSort(bool sorts) { m_titleSort = sorts; }
    void setGridLayout(const QString &key, db::Dataset *layouts, const QString &computer, bool colourStock = false);
    QAction *addGridCommand(GridCommand command, const QString &caption, const QString &objectName);

    // The form's own parts of the pattern.
    virtual DetailForm *detailForm() const = 0;
    virtual void prepareDetail() {}
    virtual void setInitialValues(db::Dataset &) {}
    virtual void deleteDependentRows() {}
    // The question "Elimina" asks about the current record; a list whose
    // records others refer to says there what goes with it.
    virtual QString deleteQuestion() const { return m_deleteQuestion; }

    // The steps of the insert protocol, for lists that reorder them. Each
    // answers false, with the reason shown, when the protocol must stop.
    bool beginNewRecord();  // search cleared, record inserted with its initial and stored values
    bool storeNewRecord();  // stored at once and made current, blanks emptied again
    void showNewRecord();   // the detail, marked modified, with "Annulla"
    void openDetail();      // the form's preparation, then the detail modally
    // Deletes the current record and its dependent rows, all or nothing.
    void deleteCurrentRecord();

private:
    void runGridCommand(GridCommand command);
    void selectAllRows();
    void saveGridLayout();
    void resetGridLayout();
    void removeGridColumn();

    QPointer<ui::DataSource> m_source;
    QVBoxLayout *m_layout;
    SearchPanel *m_search = nullptr;
    QString m_deleteQuestion;
    bool m_honoursEliminaSenzaConferma = false;
    QString m_defaultsTable;
    QPointer<db::Dataset> m_defaults;
    QStringList m_blankRequired;
    bool m_insertClearsSearch = false;
    bool m_titleSort = true;
    QString m_gridKey;
    QPointer<db::Dataset> m_layouts;
    QString m_computer;
    bool m_colourStock = false;
};
