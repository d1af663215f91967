/*
 * Sets up the list of patient categories and fills in the steps that ListForm leaves open: which
 * card to show, how to prepare it, what a new row starts with and what to clean up on deletion.
 * The colour runs through them all: white in a new row, handed to the card, and cleared from the
 * patients on deletion.
 */
#include "patients/CategoriePazienti_Griglia.h"

#include "core/DB.h"
#include "core/pattern/GridLayouts.h"
#include "core/pattern/SearchPanel.h"
#include "patients/CategoriePazienti.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBGrid.h"

TfrmCategoriePazienti_Griglia *frmCategoriePazienti_Griglia = nullptr;

namespace {

const QString GridKey = QStringLiteral("frmCategoriePazienti_Griglia");

} // namespace

TfrmCategoriePazienti_Griglia::TfrmCategoriePazienti_Griglia(QWidget *parent)
    : ListForm(&form_DB->SourceCategoriePazienti, parent)
{
    setObjectName(QStringLiteral("frmCategoriePazienti_Griglia"));
    setWindowTitle(QStringLiteral("Categorie Pazienti"));
    setHelpContext(1300);
    setBorderIcons(0);
    setWindowState(Qt::WindowMaximized);

    DBGrid1->Columns().Add(QStringLiteral("Descrizione"), 400);
    DBGrid1->setPopupMenu(nullptr);
    setTitleSort(false);
    RegisterStartupGrid(GridKey, DBGrid1);
    setDeleteQuestion(QStringLiteral("Sei sicuro di voler eliminare la Categoria?"));

    Edit1 = addSearchRow(QStringLiteral("Ricerca per Descrizione"), QStringLiteral("Descrizione"), SearchKeys::MoveFocus);
}

DetailForm *TfrmCategoriePazienti_Griglia::detailForm() const
{
    // The global is read at each call, so the card may be created after this list, but it must
    // exist before a row is opened.
    return frmCategoriePazienti;
}

void TfrmCategoriePazienti_Griglia::prepareDetail()
{
    // Without this step the card would still show the colour of the category opened before.
    frmCategoriePazienti->selectStoredColour(
        dataset().FieldByName(QStringLiteral("ColoreCategoria"))->AsInteger());
}

void TfrmCategoriePazienti_Griglia::setInitialValues(db::Dataset &set)
{
    // The patients list does not count white as a colour, so a category left at this value does
    // not tint its patients' rows.
    set.FieldByName(QStringLiteral("ColoreCategoria"))->SetAsInteger(ui::clWhite);
}

// The patients keep the category's key; only their copy of its colour goes.
void TfrmCategoriePazienti_Griglia::deleteDependentRows()
{
    db::Command command(&form_DB->Connessione);
    // The inner join finds patients only while the category's own row exists, so this has to run
    // before that row is deleted; afterwards it would change nothing.
    command.CommandText = QStringLiteral("UPDATE Pazienti INNER JOIN PazientiCategoria ON Pazienti.Categoria_ID = "
                                         "PazientiCategoria.ID SET Pazienti.ColoreCategoria = null")
                          + QStringLiteral(" WHERE Pazienti.Categoria_ID = ")
                          + QString::number(dataset().FieldByName(QStringLiteral("ID"))->AsLargeInt());
    command.Execute();
}
