#include "lab/TipologiaCalendario.h"

#include "core/DB.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/SpeedButton.h"

#include <QFormLayout>

TfrmTipologiaCalendario *frmTipologiaCalendario = nullptr;

TfrmTipologiaCalendario::TfrmTipologiaCalendario(QWidget *parent)
    : DetailForm(&form_DB->SourceTipologiaCalendario, parent)
{
    setObjectName(QStringLiteral("frmTipologiaCalendario"));
    setWindowTitle(QStringLiteral("Tipologie di Calendario"));
    setHelpContext(1300);
    setBorderIcons(biHelp);
    spdSalva->setText(QStringLiteral("salva"));

    DBEdit2 = new ui::DBEdit(this);
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    DBEdit2->setDataSource(&form_DB->SourceTipologiaCalendario);
    DBEdit2->setDataField(QStringLiteral("Descrizione"));
    DBEdit2->setMinimumWidth(360);
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Descrizione"), DBEdit2);
    mainLayout()->addLayout(fields);
    mainLayout()->addStretch();
}

// Re-read after the save, so that a new or renamed entry takes its place in
// name order in the list and in every lookup of it.
SaveResult TfrmTipologiaCalendario::storeRecord(db::Dataset &dataset)
{
    return PostAndLocate(dataset, QStringLiteral("Id"));
}

bool TfrmTipologiaCalendario::validate()
{
    // Only a text of zero length is refused. A single blank passes, because nothing here trims the
    // text before the test.
    if (DBEdit2->text().isEmpty())
        return failValidation(DBEdit2, QStringLiteral("Attenzione manca la Descrizione"));
    return true;
}
