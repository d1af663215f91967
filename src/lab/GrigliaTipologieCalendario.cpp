#include "lab/GrigliaTipologieCalendario.h"

#include "core/DB.h"
#include "core/pattern/SearchPanel.h"
#include "lab/TipologiaCalendario.h"
#include "platform/ui/DBGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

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

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("Ricerca Per Descrizione"), this));
    searchRow->addWidget(Edit1, 1);
    mainLayout()->addLayout(searchRow);

    auto *panel = new SearchPanel(this, &form_DB->SourceTipologiaCalendario, SearchKeys::None, true);
    panel->addText(Edit1, QStringLiteral("Descrizione"));
    setSearchPanel(panel);
}

DetailForm *TfrmGrigliaTipologieCalendario::detailForm() const
{
    return frmTipologiaCalendario;
}
