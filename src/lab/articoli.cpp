/*
 * Runs the exam list and turns a choice made in it into something the calling form can use. Avanti
 * and Aggiungi both reduce the choice to exam keys, write them as a clause to
 * WhereEsamiSelezionati and set EsameScelto; ArchivioEsamiAttivo then decides whether the list
 * closes as a picker or goes on to the detail in Form3. Indietro only clears the flag. The search
 * boxes feed one SearchPanel on Source1, which the two buttons run and reset. Before a deletion,
 * two queries collect where the exam is used and extend the question.
 */
#include "lab/articoli.h"

#include "core/DB.h"
#include "core/helpers/RecordHelpers.h"
#include "core/pattern/ControlConventions.h"
#include "core/pattern/GridLayouts.h"
#include "core/pattern/SearchPanel.h"
#include "lab/SceltaEsami.h"
#include "lab/articoliDettaglio.h"
#include "platform/db/Dataset.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/SpeedButton.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QStringList>
#include <QVBoxLayout>

TForm2 *Form2 = nullptr;

namespace {

const QString GridKey = QStringLiteral("Form2_Griglia");
const QString KeyField = QStringLiteral("ID");

} // namespace

TForm2::TForm2(QWidget *parent)
    : ListForm(&form_DB->Source1, parent)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Esami"));
    setHelpContext(700);
    setBorderIcons(biHelp);
    setWindowState(Qt::WindowMaximized);

    // Enabled only while the main window shows the list as the archive.
    spdElimina->setEnabled(false);
    spdInserisci->setEnabled(false);

    // Several rows can be marked, so one visit to the picker can hand over several exams;
    // chosenKeys() reads the marks back.
    DBGrid1->setMultiSelect(true);
    DBGrid1->Columns().Add(QStringLiteral("Codice"), 68);
    DBGrid1->Columns().Add(QStringLiteral("Descrizione"), 489);
    DBGrid1->Columns().Add(QStringLiteral("Branca"), 192);
    setGridLayout(GridKey, &form_DB->TableGriglie, NomeComputer, true);
    RegisterStartupGrid(GridKey, DBGrid1);
    addGridCommand(GridCommand::SelectAll, QStringLiteral("Seleziona Tutti"), QStringLiteral("SelezionaTutti1"));
    addGridCommand(GridCommand::SaveLayout, QStringLiteral("Salva Griglia"), QStringLiteral("SalvaGriglia1"));
    addGridCommand(GridCommand::RemoveColumn, QStringLiteral("Elimina colonna"), QStringLiteral("eliminacolonna1"));
    addGridCommand(GridCommand::ResetLayout, QStringLiteral("Reset Griglia"), QStringLiteral("ResetColonne1"));
    Contarecords1 = PopupMenu1->addAction(QStringLiteral("Conta records"));
    Contarecords1->setObjectName(QStringLiteral("Contarecords1"));
    connect(Contarecords1, &QAction::triggered, this, &TForm2::Contarecords1Click);

    setDeleteQuestion(QStringLiteral("Sei sicuro di voler eliminare l'esame"), true);
    setFieldDefaults(QStringLiteral("Esami"), &form_DB->TablePersonalizzazioni);

    buildSearchPanel();
}

void TForm2::buildSearchPanel()
{
    GroupBox1 = new QGroupBox(QStringLiteral("Cerca Per:"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    UseSearchPanelColour(GroupBox1);
    // Created in tab order.
    Edit2 = Named(new QLineEdit(GroupBox1), "Edit2");
    Edit4 = Named(new QLineEdit(GroupBox1), "Edit4");
    Edit1 = Named(new QLineEdit(GroupBox1), "Edit1");
    BitBtn3 = new ui::BitBtn(QStringLiteral("reset"), GroupBox1);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn2 = new ui::BitBtn(QStringLiteral("cerca"), GroupBox1);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    auto *boxes = new QGridLayout(GroupBox1);
    // The returned column is the first one after the boxes: reset takes it and cerca the next,
    // both in row 1.
    int column = LayOutSearchColumns(boxes, {{"Descrizione", Edit2}, {"Branca", Edit4}, {"Codice", Edit1}});
    boxes->setColumnStretch(0, 3);
    boxes->addWidget(BitBtn3, 1, column++);
    boxes->addWidget(BitBtn2, 1, column);
    mainLayout()->addWidget(GroupBox1);

    // The conditions stand in this order, whatever the tab order.
    auto *panel = new SearchPanel(this, &form_DB->Source1, SearchKeys::SearchOnEnter);
    // The lambda reads the global when it is called, so a prefilter set after the form was built
    // still counts. Passing the string itself would fix its value at construction.
    panel->setLeadingCondition([] { return PrefiltroEsami; });
    panel->addText(Edit2, QStringLiteral("Descrizione"));
    panel->addText(Edit1, QStringLiteral("Codice"));
    panel->addText(Edit4, QStringLiteral("Branca"));
    setSearchPanel(panel);
    connect(BitBtn2, &QAbstractButton::clicked, this, &TForm2::BitBtn2Click);
    connect(BitBtn3, &QAbstractButton::clicked, this, &TForm2::BitBtn3Click);
}

DetailForm *TForm2::detailForm() const
{
    return Form3;
}

void TForm2::BitBtn2Click()
{
    search()->run();
}

void TForm2::BitBtn3Click()
{
    search()->reset();
}

// WhereEsamiSelezionati keeps what an earlier choice left in it, so a caller has to test
// EsameScelto before using the clause.
void TForm2::spdIndietroClick()
{
    EsameScelto = false;
    Close();
}

// The keys of the marked rows in the list's order; without marks the key of
// the row under the cursor. The cursor ends on the last marked row.
QList<qint64> TForm2::chosenKeys()
{
    db::Dataset &set = dataset();
    const QList<qint64> marked = DBGrid1->SelectedRows();
    // Reads the current row without checking that there is one; spdAvantiClick turns an empty list
    // away before it calls this.
    if (marked.isEmpty())
        return {set.FieldByName(KeyField)->AsLargeInt()};
    QList<qint64> keys;
    // Keeps the bound controls from following every jump of the cursor. The guard switches them on
    // again on each way out, also when a jump or a field read throws.
    set.DisableControls();
    const auto enable = qScopeGuard([&set] { set.EnableControls(); });
    for (const qint64 bookmark : marked) {
        set.GotoBookmark(bookmark);
        keys.append(set.FieldByName(KeyField)->AsLargeInt());
    }
    return keys;
}

void TForm2::spdAvantiClick()
{
    if (dataset().RecordCount() < 1)
        return;
    QList<qint64> keys;
    // The keys are gathered before any global changes: after an error the list stays open and the
    // flag and clause are as they were.
    if (!RunShowingErrors(this, [&] { keys = chosenKeys(); }))
        return;
    // A single row whose key is 0 gives an empty clause although EsameScelto becomes true, so the
    // flag alone does not prove that there is an exam to add.
    WhereEsamiSelezionati = ClausolaEsamiScelti(keys);
    EsameScelto = true;
    Form3->setModified(false);
    if (!ArchivioEsamiAttivo) {
        Close();
        return;
    }
    // Form3 is one shared form that would otherwise still show the page last used for another
    // exam.
    Form3->PageControl1->setActivePageIndex(0);
    openDetail();
}

// The search is reset first, so that old conditions do not filter the list the new exam goes into.
// storeNewRecord() runs only if beginNewRecord() succeeded, and a failure of either leaves the
// flag and clause untouched. In picker mode the stored exam itself becomes the choice and the
// detail is not opened.
void TForm2::spdInserisciClick()
{
    BitBtn3Click();
    if (!beginNewRecord() || !storeNewRecord())
        return;
    WhereEsamiSelezionati = ClausolaEsamiScelti({dataset().FieldByName(KeyField)->AsLargeInt()});
    EsameScelto = true;
    if (!ArchivioEsamiAttivo) {
        Close();
        return;
    }
    Form3->PageControl1->setActivePageIndex(0);
    showNewRecord();
    Form3->PageControl1->setActivePageIndex(0);
}

void TForm2::setInitialValues(db::Dataset &dataset)
{
    dataset.FieldByName(QStringLiteral("Branca_id"))->SetAsInteger(0);
}

// For an exam in groups A1 (Base) and B2 (Cuore) and in 3 plans, the usual question is followed by
// "dai gruppi A1 (Base), B2 (Cuore)" and "in 3 piani di lavoro". The key is put into the SQL as a
// number read with AsLargeInt, so it needs no quoting.
QString TForm2::deleteQuestion() const
{
    const QString exam = QString::number(dataset().FieldByName(QStringLiteral("Id"))->AsLargeInt());
    db::Command query(dataset().connection());
    query.CommandText = QStringLiteral(
        "SELECT DISTINCT GruppoEsami.Codice, GruppoEsami.Descrizione FROM GruppoEsami INNER JOIN GruppoEsami_Righe "
        "ON GruppoEsami_Righe.Gruppo_Esame_ID = GruppoEsami.Id WHERE GruppoEsami_Righe.Esame_Id = %1 "
        "ORDER BY GruppoEsami.Codice").arg(exam);
    const std::unique_ptr<db::Dataset> groupRows = query.Execute();
    QStringList groups;
    // Both texts go into one arg() call, which fills the places in a single pass; a "%2" inside a
    // group's code is therefore not taken for a placeholder.
    for (groupRows->First(); !groupRows->Eof(); groupRows->Next())
        groups << QStringLiteral("%1 (%2)").arg(FieldText(*groupRows, "Codice"), FieldText(*groupRows, "Descrizione"));
    query.CommandText =
        QStringLiteral("SELECT DISTINCT PianoLavoro_Id FROM PianoLavoro_Esami WHERE Esame_ID = %1").arg(exam);
    // DISTINCT makes this a count of plans, not of rows: an exam given to four patients of one
    // plan counts as 1.
    const int plans = query.Execute()->RecordCount();

    QString question = ListForm::deleteQuestion();
    if (groups.isEmpty() && plans == 0)
        return question;
    // Together with the newline that starts each added sentence, this leaves an empty line after
    // the question.
    question += QStringLiteral("\n");
    if (!groups.isEmpty())
        question += (groups.size() == 1 ? QStringLiteral("\nL'esame sarà tolto anche dal gruppo %1.")
                                        : QStringLiteral("\nL'esame sarà tolto anche dai gruppi %1."))
                        .arg(groups.join(QStringLiteral(", ")));
    if (plans > 0)
        question += plans == 1 ? QStringLiteral("\nL'esame è presente in 1 piano di lavoro.")
                               : QStringLiteral("\nL'esame è presente in %1 piani di lavoro.").arg(plans);
    return question;
}

// Counts the rows the list holds at the moment, so after a search it gives the number of hits. An
// empty list shows no message.
void TForm2::Contarecords1Click()
{
    const int count = dataset().RecordCount();
    if (count < 1)
        return;
    ui::MessageService::messageBox(this, QString::number(count), QStringLiteral("Numero dei records"),
                                   ui::MessageButtons::Ok);
}
