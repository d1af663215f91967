/*
 * Builds the dialog for one calendar entry, bound to the current record of the shared calendar
 * dataset. The constructor creates the boxes and small buttons in buildFields and only then
 * connects the buttons, because connect needs their pointers. validate refuses an entry without a
 * day, or one whose reminder falls after it. The four small buttons either pass creation on to a
 * list form or move a shared table to the right record and open that record's dialog. They reach
 * the other forms through global pointers, which must be set before a click.
 */
#include "lab/Calendario.h"

#include "core/DB.h"
#include "core/pattern/ControlConventions.h"
#include "lab/GrigliaTipologieCalendario.h"
#include "lab/TipologiaCalendario.h"
#include "patients/GrigliaPazienti.h"
#include "patients/PazientiDettaglio.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/SpeedButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

TfrmCalendario *frmCalendario = nullptr;

namespace {

// The button refuses focus, so it stays out of the Tab order and a click leaves the focus in the
// box being edited. Only the hint is read as UTF-8; name and caption must stay within Latin-1.
ui::SpeedButton *smallButton(QWidget *parent, const char *name, const char *caption, const char *hint)
{
    auto *button = new ui::SpeedButton(QLatin1String(caption), parent);
    button->setObjectName(QLatin1String(name));
    button->setHint(QString::fromUtf8(hint));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

TfrmCalendario::TfrmCalendario(QWidget *parent)
    : DetailForm(&form_DB->SourceCalendario, parent)
{
    setObjectName(QStringLiteral("frmCalendario"));
    setWindowTitle(QStringLiteral("Calendario"));
    setHelpContext(1900);
    setBorderIcons(biHelp);

    // A second name for the button the base form already holds; no new button is made.
    SpeedButton1 = spdHelp;
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    spdSalva->setText(QStringLiteral("salva"));
    buildFields();

    connect(SpeedButton7, &QAbstractButton::clicked, this, &TfrmCalendario::SpeedButton7Click);
    connect(SpeedButton8, &QAbstractButton::clicked, this, &TfrmCalendario::SpeedButton8Click);
    connect(SpeedButton9, &QAbstractButton::clicked, this, &TfrmCalendario::SpeedButton9Click);
    connect(SpeedButton3, &QAbstractButton::clicked, this, &TfrmCalendario::SpeedButton3Click);
}

void TfrmCalendario::buildFields()
{
    // Created in tab order; the tick comes last.
    DBEdit1 = bound(new ui::DBEdit(this), "DBEdit1", "Data");
    DBEdit2 = bound(new ui::DBEdit(this), "DBEdit2", "DataAvviso");
    DBLookupComboBox4 = bound(new ui::DBLookupComboBox(this), "DBLookupComboBox4", "TipologiaCalendario");
    // Key and shown field are both the description, so the entry keeps its type as text.
    // SpeedButton8Click therefore has to search by that text.
    DBLookupComboBox4->setListSource(&form_DB->SourceTipologiaCalendario);
    DBLookupComboBox4->setKeyField(QStringLiteral("Descrizione"));
    DBLookupComboBox4->setListField(QStringLiteral("Descrizione"));
    DBLookupComboBox1 = bound(new ui::DBLookupComboBox(this), "DBLookupComboBox1", "Paziente_ID");
    // Here key and shown text differ: Paziente_ID receives the Id while the list shows
    // NominativoVisualizzato. The calendar list and its export read the separate Paziente text
    // instead, which is filled when a patient is chosen.
    DBLookupComboBox1->setListSource(&form_DB->SourcePazienti);
    DBLookupComboBox1->setKeyField(QStringLiteral("Id"));
    DBLookupComboBox1->setListField(QStringLiteral("NominativoVisualizzato"));
    DBEdit3 = bound(new ui::DBEdit(this), "DBEdit3", "Note");
    DBCheckBox1 = bound(new ui::DBCheckBox(QStringLiteral("Conclusa"), this), "DBCheckBox1", "Conclusa");
    SpeedButton7 = smallButton(this, "SpeedButton7", "+", "Nuova tipologia");
    SpeedButton8 = smallButton(this, "SpeedButton8", "...", "Scheda della tipologia");
    SpeedButton9 = smallButton(this, "SpeedButton9", "+", "Nuovo paziente");
    SpeedButton3 = smallButton(this, "SpeedButton3", "...", "Scheda del paziente");

    // The entry keeps the patient's document name, not the name shown.
    copyOnChoice(DBLookupComboBox1, {{QStringLiteral("Paziente"), QStringLiteral("NominativoDocumenti")}});
    keepKeysInLookup(DBLookupComboBox4);
    keepKeysInLookup(DBLookupComboBox1);

    auto *grid = new QGridLayout;
    // The control has stretch 1 and its buttons none, so the control takes the spare width and the
    // buttons keep their size.
    const auto addRow = [&](const char *label, QWidget *control, QList<QWidget *> beside = {}) {
        // Read before anything is added, so each call opens a new row below the previous one.
        const int row = grid->rowCount();
        grid->addWidget(new QLabel(QString::fromUtf8(label), this), row, 0);
        auto *line = new QHBoxLayout;
        line->addWidget(control, 1);
        for (QWidget *button : beside)
            line->addWidget(button);
        grid->addLayout(line, row, 1);
    };
    addRow("Data", DBEdit1);
    addRow("Data avviso", DBEdit2);
    addRow("Tipologia", DBLookupComboBox4, {SpeedButton7, SpeedButton8});
    addRow("Paziente", DBLookupComboBox1, {SpeedButton9, SpeedButton3});
    addRow("Note", DBEdit3);
    // The tick carries its own caption, so its label stays empty.
    addRow("", DBCheckBox1);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(1, 420);
    mainLayout()->addLayout(grid);
    mainLayout()->addStretch();
}

// The boxes have written their dates by now (a text that is no date was
// refused by its box); what is left is the order of the two days.
bool TfrmCalendario::validate()
{
    if (DBEdit1->text().isEmpty())
        return failValidation(DBEdit1, QStringLiteral("Attenzione manca la Data"));
    const db::Dataset &set = dataset();
    // A reminder is optional, and the null test comes first so that no date is read from an empty
    // field. Equal values pass: with Data on 10 March, a reminder on 10 March is accepted and one
    // on 11 March is refused.
    const db::Field *reminder = set.FieldByName(QStringLiteral("DataAvviso"));
    if (!reminder->IsNull() && reminder->AsDateTime() > set.FieldByName(QStringLiteral("Data"))->AsDateTime())
        return failValidation(DBEdit2, QStringLiteral("Attenzione la Data di avviso è successiva alla data dell'impegno"));
    return true;
}

void TfrmCalendario::SpeedButton7Click()
{
    // The list form's own insert does the work, so a type created here takes the same path as one
    // created from the list. This method does not itself put the new type into the entry.
    frmGrigliaTipologieCalendario->spdInserisciClick();
}

void TfrmCalendario::SpeedButton8Click()
{
    const QString type = dataset().FieldByName(QStringLiteral("TipologiaCalendario"))->AsString();
    if (type.isEmpty())
        return;
    // ShowModal takes no argument, so the table has to stand on the type before the dialog opens.
    // If the description is not found, the dialog stays closed.
    if (LocateOrTell(this, form_DB->TableTipologiaCalendario, QStringLiteral("Descrizione"), type,
                     QStringLiteral("Attenzione la tipologia \"%1\" non è più presente in archivio.").arg(type)))
        frmTipologiaCalendario->ShowModal();
}

void TfrmCalendario::SpeedButton9Click()
{
    frmGrigliaPazienti->spdInserisciClick();
}

void TfrmCalendario::SpeedButton3Click()
{
    // A key below 1 counts as no patient, so 0 ends the click without a message.
    const int patient = dataset().FieldByName(QStringLiteral("Paziente_ID"))->AsInteger();
    if (patient < 1)
        return;
    // The search goes by Id and not by the copied name, so a patient renamed since the entry was
    // made is still found.
    if (LocateOrTell(this, form_DB->TablePazienti, QStringLiteral("Id"), patient,
                     QStringLiteral("Attenzione il paziente dell'impegno non è più presente in archivio.")))
        frmPazientiDettaglio->ShowModal();
}
