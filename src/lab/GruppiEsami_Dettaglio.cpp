/*
 * Edits one exam group: its code and description in bound boxes, and its exams in a grid. The
 * exams pass through two datasets. New rows are written to TableGruppiEsamiRighe, while the grid
 * shows TableVisualizzaGruppiEsami_Righe, which has to be requeried after a change before the user
 * sees it. Rows arrive by typed code, from the exam chooser or through the row editor, and the
 * first two ways meet in addRow. Database failures are thrown as far as RunShowingErrors in the
 * handlers, which reports them and returns false.
 */
#include "lab/GruppiEsami_Dettaglio.h"

#include "core/DB.h"
#include "core/helpers/TextHelpers.h"
#include "core/pattern/ControlConventions.h"
#include "core/pattern/Toolbar.h"
#include "lab/GrigliaGruppiEsami.h"
#include "lab/Modifica_GruppoLavoro_Righe_Esami.h"
#include "lab/SceltaEsami.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QStyle>
#include <QVBoxLayout>

TfrmGruppiEsami_Dettaglio *frmGruppiEsami_Dettaglio = nullptr;

namespace {

// Despite its name this is the title of the message boxes, used for the notice about an unknown
// code as well as for the delete question.
const QString Question = QStringLiteral("Messaggio di avviso");

} // namespace

TfrmGruppiEsami_Dettaglio::TfrmGruppiEsami_Dettaglio(QWidget *parent)
    : DetailForm(&form_DB->SourceGruppiEsamiTestata, parent)
{
    setObjectName(QStringLiteral("frmGruppiEsami_Dettaglio"));
    setWindowTitle(QStringLiteral("Gruppo Esami"));
    setHelpContext(900);
    setBorderIcons(biHelp);
    setWindowState(Qt::WindowMaximized);
    resize(1024, 640);

    auto *header = new QGridLayout;
    DBEdit2 = bound(new ui::DBEdit(this), "DBEdit2", "Codice");
    DBEdit1 = bound(new ui::DBEdit(this), "DBEdit1", "Descrizione");
    header->addWidget(new QLabel(QStringLiteral("Codice"), this), 0, 0);
    header->addWidget(DBEdit2, 0, 1);
    header->addWidget(new QLabel(QStringLiteral("Descrizione"), this), 1, 0);
    header->addWidget(DBEdit1, 1, 1);
    header->setColumnStretch(1, 1);
    mainLayout()->addLayout(header);
    buildRows();
}

void TfrmGruppiEsami_Dettaglio::buildRows()
{
    // The toolbar, the grid and the code box share one panel, which takes the height left under
    // the two header boxes.
    auto *panel = Named(new QWidget(this), "Panel1");
    auto *rows = new QVBoxLayout(panel);
    rows->setContentsMargins(0, 0, 0, 0);
    ToolBar2 = new Toolbar(panel);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    spdEliminaEsame = ToolBar2->add(QStringLiteral("spdEliminaEsame"), QStringLiteral("Elimina"),
                                    QStringLiteral("Elimina il record corrente "));
    spdInserisciEsami = ToolBar2->add(QStringLiteral("spdInserisciEsami"), QStringLiteral("Aggiungi"),
                                      QStringLiteral("Inserisce un nuovo Record"));
    spdAvantiEsami = ToolBar2->add(QStringLiteral("spdAvantiEsami"), QStringLiteral("Modifica"));
    spdEliminaEsame->setGlyph(form_DB->lstIconeDocumenti[IconaDocumento::Elimina]);
    spdInserisciEsami->setGlyph(form_DB->lstIconeDocumenti[IconaDocumento::Aggiungi]);
    spdAvantiEsami->setGlyph(form_DB->lstIconeDocumenti[IconaDocumento::Modifica]);
    DBGrid1 = Named(new ui::DBGrid(panel), "DBGrid1");
    // The grid is tied to the display dataset and not to the one that receives new rows. That is
    // why its current row has to be carried over by key before it can be edited.
    DBGrid1->setDataSource(&form_DB->SourceVisualizzaGruppiEsami_Righe);
    DBGrid1->Columns().Add(QStringLiteral("Codice"), 84);
    DBGrid1->Columns().Add(QStringLiteral("Descrizione"), 739);

    auto *byCode = new QHBoxLayout;
    Edit1 = Named(new QLineEdit(panel), "Edit1");
    spdTrova = Named(new ui::SpeedButton(QString(), panel), "spdTrova");
    spdTrova->setGlyph(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    spdTrova->setHint(QStringLiteral("Aggiungi dall'elenco degli esami"));
    byCode->addWidget(new QLabel(QStringLiteral("Aggiungi da Codice Esame"), panel));
    byCode->addWidget(Edit1);
    byCode->addWidget(spdTrova);
    byCode->addStretch();

    rows->addWidget(ToolBar2);
    rows->addWidget(DBGrid1, 1);
    rows->addLayout(byCode);
    mainLayout()->addWidget(panel, 1);

    connect(ui::ControlEvents::of(Edit1), &ui::ControlEvents::keyPress, this, &TfrmGruppiEsami_Dettaglio::Edit1KeyPress);
    connect(spdTrova, &QAbstractButton::clicked, this, &TfrmGruppiEsami_Dettaglio::spdTrovaClick);
    connect(spdInserisciEsami, &QAbstractButton::clicked, this, &TfrmGruppiEsami_Dettaglio::spdInserisciEsamiClick);
    connect(spdAvantiEsami, &QAbstractButton::clicked, this, &TfrmGruppiEsami_Dettaglio::spdAvantiEsamiClick);
    // A double click runs the same handler as the "Modifica" button, so both open the row in the
    // same way.
    connect(DBGrid1, &ui::DBGrid::dblClick, this, &TfrmGruppiEsami_Dettaglio::spdAvantiEsamiClick);
    connect(spdEliminaEsame, &QAbstractButton::clicked, this, &TfrmGruppiEsami_Dettaglio::spdEliminaEsameClick);
}

bool TfrmGruppiEsami_Dettaglio::validate()
{
    // The code is checked before the description, so when both are empty the user is first sent to
    // the code.
    if (DBEdit2->text().isEmpty())
        return failValidation(DBEdit2, QStringLiteral("Attenzione manca il codice del Gruppo"));
    if (DBEdit1->text().isEmpty())
        return failValidation(DBEdit1, QStringLiteral("Attenzione manca la Descrizione del Gruppo"));
    return true;
}

ListForm *TfrmGruppiEsami_Dettaglio::cancelsThroughList() const
{
    // Names the list form through which this dialog's cancel goes.
    return frmGrigliaGruppiEsami;
}

qint64 TfrmGruppiEsami_Dettaglio::currentGroup() const
{
    // Both ways of adding a row take their link to the group from here, so the header dataset must
    // stand on the edited group.
    return form_DB->TableGruppiEsamiTestata.FieldByName(QStringLiteral("Id"))->AsLargeInt();
}

// A row at the end of the group: its position is one more than the rows
// the group has.
void TfrmGruppiEsami_Dettaglio::addRow(qint64 examId)
{
    db::Dataset &rows = form_DB->TableGruppiEsamiRighe;
    // Counted before Insert, so the row being added can't be part of the number. A group of 4 rows
    // gives the new one position 5, and an empty group gives 1.
    const int stored = rows.RecordCount();
    rows.Insert();
    rows.FieldByName(QStringLiteral("Esame_Id"))->SetValue(examId);
    rows.FieldByName(QStringLiteral("Gruppo_Esame_ID"))->SetValue(currentGroup());
    rows.FieldByName(QStringLiteral("Ordine"))->SetAsInteger(stored + 1);
    const SaveResult result = PostAndLocate(rows, QStringLiteral("Id"));
    // The pending row is cancelled before the error is thrown, so the dataset is not left in the
    // middle of an insert when the next row is added. The callers run this inside
    // RunShowingErrors, which shows the message.
    if (!result) {
        rows.Cancel();
        throw db::Error(result.message);
    }
    // Reached only after a successful store; it brings the new row into the grid.
    form_DB->TableVisualizzaGruppiEsami_Righe.Requery();
}

void TfrmGruppiEsami_Dettaglio::Edit1KeyPress(QChar &key)
{
    if (key != QChar(u'\r'))
        return;
    // Enter is used up here: the key is cleared through the reference, and the sender gets back a
    // null character. Other keys leave the method untouched.
    key = QChar();
    addByCode(Edit1->text());
}

void TfrmGruppiEsami_Dettaglio::addByCode(const QString &code)
{
    db::Dataset &exams = form_DB->Table1;
    RunShowingErrors(this, [&] {
        // The exam table is shared, so its filter must not outlive this call. The guard clears it
        // on every way out: an empty code, an unknown code, a stored row or a thrown error.
        const auto showAll = qScopeGuard([&exams] { exams.setFilter(QString()); });
        if (code.isEmpty())
            return;
        // The code goes into the filter as quoted text, so it passes through QuoteSqlText first. A
        // code of GLU gives Codice = 'GLU'.
        exams.setFilter(QStringLiteral("Codice = '%1'").arg(QuoteSqlText(code)));
        if (exams.RecordCount() == 0) {
            ui::MessageService::messageBox(this, QStringLiteral("Attenzione il codice non risulta tra gli esami codificati !!"),
                                           Question, ui::MessageButtons::Ok);
            return;
        }
        // The Id comes from the record on which the filtered table stands, so it has to be read
        // while the filter is still set. One row is added even if several exams share the code.
        addRow(exams.FieldByName(QStringLiteral("Id"))->AsLargeInt());
    });
}

void TfrmGruppiEsami_Dettaglio::spdTrovaClick()
{
    RunShowingErrors(this, [this] {
        // The callback runs for an exam handed over by the chooser and stores it at once through
        // addRow, so each one is numbered after the rows stored before it.
        ScegliEsami([this](const db::Dataset &exam) { addRow(exam.FieldByName(QStringLiteral("Id"))->AsLargeInt()); });
    });
}

void TfrmGruppiEsami_Dettaglio::spdInserisciEsamiClick()
{
    db::Dataset &rows = form_DB->TableGruppiEsamiRighe;
    // The row is stored before the editor opens, with its group as the only field set here. The
    // editor then works on a record that already exists and has its key.
    const bool stored = RunShowingErrors(this, [&] {
        rows.Insert();
        rows.FieldByName(QStringLiteral("Gruppo_Esame_ID"))->SetValue(currentGroup());
        const SaveResult result = PostAndLocate(rows, QStringLiteral("Id"));
        if (!result) {
            rows.Cancel();
            throw db::Error(result.message);
        }
    });
    // The error has been shown by now, and without a stored row the editor would open on some
    // other record.
    if (!stored)
        return;
    TfrmModifica_GruppoLavoro_Righe_Esami &editor = *frmModifica_GruppoLavoro_Righe_Esami;
    editor.setModified(true);
    // The same editor object also serves spdAvantiEsamiClick, which does not show this button. It
    // is therefore made visible only for a new row and hidden again once ShowModal has returned.
    editor.spdAnnulla->setVisible(true);
    editor.ShowModal();
    editor.spdAnnulla->setVisible(false);
    // The grid is read again however the editor was closed, because the row had been stored before
    // it opened.
    RunShowingErrors(this, [] { form_DB->TableVisualizzaGruppiEsami_Righe.Requery(); });
}

// The row the user picked in the grid, whichever row the rows dataset is on.
void TfrmGruppiEsami_Dettaglio::spdAvantiEsamiClick()
{
    db::Dataset &shown = form_DB->TableVisualizzaGruppiEsami_Righe;
    if (shown.RecordCount() < 1)
        return;
    // The row's key is called Ide in the display dataset and Id in the rows dataset; both hold the
    // same number.
    const qint64 rowId = shown.FieldByName(QStringLiteral("Ide"))->AsLargeInt();
    // Kept apart from the result of RunShowingErrors to tell two cases from each other: a failed
    // search, whose error is already on screen, and a search that worked but found no such row.
    bool found = false;
    if (!RunShowingErrors(this, [&] { found = form_DB->TableGruppiEsamiRighe.Locate(QStringLiteral("Id"), rowId); }))
        return;
    if (!found) {
        ShowError(this, QStringLiteral("La riga scelta non fa più parte del gruppo."));
        return;
    }
    frmModifica_GruppoLavoro_Righe_Esami->ShowModal();
    // The editor may have changed what the grid shows, and the display dataset is read separately,
    // so it is refreshed here.
    RunShowingErrors(this, [] { form_DB->TableVisualizzaGruppiEsami_Righe.Requery(); });
}

void TfrmGruppiEsami_Dettaglio::spdEliminaEsameClick()
{
    db::Dataset &shown = form_DB->TableVisualizzaGruppiEsami_Righe;
    if (shown.RecordCount() == 0)
        return;
    // The key is taken from the grid's own row, so the deletion doesn't depend on where the rows
    // dataset stands.
    deleteRow(shown.FieldByName(QStringLiteral("Ide"))->AsLargeInt());
}

void TfrmGruppiEsami_Dettaglio::deleteRow(qint64 rowId)
{
    // With EliminaSenzaConferma set, the row goes without a question. Otherwise anything but Yes
    // keeps it.
    if (!EliminaSenzaConferma) {
        const ui::MessageAnswer answer = ui::MessageService::messageBox(
            this, QStringLiteral("Sei sicuro di voler eliminare l'Esame ??"), Question, ui::MessageButtons::YesNo);
        if (answer != ui::MessageAnswer::Yes)
            return;
    }
    RunShowingErrors(this, [rowId] {
        db::Command command(&form_DB->Connessione);
        // The key is a number turned into digits, so it needs no quoting: row 42 ends the command
        // with id=42.
        command.CommandText = QStringLiteral("delete * from GruppoEsami_Righe where id=") + QString::number(rowId);
        command.Execute();
        // Runs only if the delete succeeded; an error thrown by Execute skips it and the grid
        // stays as it was.
        form_DB->TableVisualizzaGruppiEsami_Righe.Requery();
    });
}
