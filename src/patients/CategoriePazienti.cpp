#include "patients/CategoriePazienti.h"

#include "core/DB.h"
#include "core/pattern/ControlConventions.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ColorBox.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/SpeedButton.h"

#include <QFormLayout>

TfrmCategoriePazienti *frmCategoriePazienti = nullptr;

TfrmCategoriePazienti::TfrmCategoriePazienti(QWidget *parent)
    : DetailForm(&form_DB->SourceCategoriePazienti, parent)
{
    setObjectName(QStringLiteral("frmCategoriePazienti"));
    setWindowTitle(QStringLiteral("Categoria Pazienti"));
    setHelpContext(1300);
    setBorderIcons(0);
    spdHelp->setVisible(false);

    DBEdit2 = bound(new ui::DBEdit(this), "DBEdit2", "Descrizione");
    ColorBox1 = new ui::ColorBox(this);
    ColorBox1->setObjectName(QStringLiteral("ColorBox1"));

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Descrizione"), DBEdit2);
    fields->addRow(QStringLiteral("Colore visualizzazione"), ColorBox1);
    mainLayout()->addLayout(fields);
    mainLayout()->addStretch();
    resize(420, 160);

    FormCreate();
}

void TfrmCategoriePazienti::FormCreate()
{
    UseItalianColourNames(ColorBox1);
}

void TfrmCategoriePazienti::selectStoredColour(int bgr)
{
    // 255 is selected as it is, while 0 and negative values become white, so a stored black (0)
    // also opens as white.
    ColorBox1->setSelected(bgr > 0 ? bgr : ui::clWhite);
}

// Re-read after the save, so that a new or renamed entry takes its place in
// name order in the list and in every lookup of it.
SaveResult TfrmCategoriePazienti::storeRecord(db::Dataset &dataset)
{
    return PostAndLocate(dataset, QStringLiteral("Id"));
}

bool TfrmCategoriePazienti::validate()
{
    if (DBEdit2->text().isEmpty())
        return failValidation(DBEdit2, QStringLiteral("Attenzione manca la Descrizione"),
                              QStringLiteral("Messaggio di Errore"));
    return true;
}

void TfrmCategoriePazienti::computeFields(db::Dataset &set)
{
    // The box is read even if the user never touched it: a category stored with 0 opened as white
    // and is saved as white.
    set.FieldByName(QStringLiteral("ColoreCategoria"))->SetAsInteger(ColorBox1->Selected());
}
