/*
 * Sets up the list of calendar types: the base list form receives its data source, one description
 * column, the delete question and the one field that may not stay blank, while detailForm() names
 * the editor that belongs to the list.
 */
#include "lab/GrigliaTipologieCalendario.h"

#include "core/DB.h"
#include "core/pattern/SearchPanel.h"
#include "lab/TipologiaCalendario.h"
#include "platform/ui/DBGrid.h"

TfrmGrigliaTipologieCalendario *frmGrigliaTipologieCalendario = nullptr;

TfrmGrigliaTipologieCalendario::TfrmGrigliaTipologieCalendario(QWidget *parent)
    : ListForm(&form_DB->SourceTipologiaCalendario, parent)
{
    setObjectName(QStringLiteral("frmGrigliaTipologieCalendario"));
    setWindowTitle(QStringLiteral("Tipologie Calendario"));
    setHelpContext(1300);
    setBorderIcons(biHelp);
    resize(640, 520);

    DBGrid1->Columns().Add(QStringLiteral("Descrizione"), 400);
    setTitleSort(false);
    setDeleteQuestion(QStringLiteral("Sei sicuro di voler eliminare la tipologia di Calendario ?"));
    setBlankRequiredFields({QStringLiteral("Descrizione")});

    Edit1 = addSearchRow(QStringLiteral("Ricerca Per Descrizione"), QStringLiteral("Descrizione"), SearchKeys::None);
}

DetailForm *TfrmGrigliaTipologieCalendario::detailForm() const
{
    // The global is read at each call, so the editor may be created after this list.
    return frmTipologiaCalendario;
}
