/*
 * Edits the current exam of Source1, the source the exam list also uses, on one page with code,
 * description and branch. validate() demands the two texts, and computeFields() derives the search
 * text from the same two boxes. The import button runs the regional finder as a modal dialog and
 * copies the chosen row into the record being edited. It does not post the record, so the copy
 * still has to pass through a save.
 */
#include "lab/articoliDettaglio.h"

#include "core/DB.h"
#include "core/pattern/ControlConventions.h"
#include "lab/TrovaEsame.h"
#include "lab/articoli.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/SpeedButton.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

TForm3 *Form3 = nullptr;

TForm3::TForm3(QWidget *parent)
    : DetailForm(&form_DB->Source1, parent)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Esami"));
    setHelpContext(600);
    setBorderIcons(biHelp);
    resize(640, 260);

    PageControl1 = new ui::PageControl(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    QWidget *page = PageControl1->addPage(QStringLiteral("Esame"), QStringLiteral("TabSheet1"));
    SpeedButton6 = new ui::SpeedButton(QStringLiteral("Importa da Regionali"), page);
    SpeedButton6->setObjectName(QStringLiteral("SpeedButton6"));
    DBEdit1 = bound(new ui::DBEdit(page), "DBEdit1", "Codice");
    DBEdit2 = bound(new ui::DBEdit(page), "DBEdit2", "Descrizione");
    DBLookupComboBox11 = bound(new ui::DBLookupComboBox(page), "DBLookupComboBox11", "Branca_id");
    DBLookupComboBox11->setListSource(&form_DB->SourceBranche);
    DBLookupComboBox11->setKeyField(QStringLiteral("Id"));
    DBLookupComboBox11->setListField(QStringLiteral("Descrizione"));
    // The exam holds the branch twice, as a name in Branca and as a key in Branca_id. One choice
    // fills both fields, which keeps them in step.
    copyOnChoice(DBLookupComboBox11, {{QStringLiteral("Branca"), QStringLiteral("Descrizione")},
                                      {QStringLiteral("Branca_id"), QStringLiteral("Id")}});

    auto *fields = new QGridLayout(page);
    fields->addWidget(SpeedButton6, 0, 1, Qt::AlignLeft);
    const std::pair<const char *, QWidget *> labelled[] = {
        {"Codice", DBEdit1}, {"Descrizione", DBEdit2}, {"Branca", DBLookupComboBox11}};
    // Row 0 holds the import button, so the labelled controls take rows 1 to 3. The loop leaves
    // row at 4, and the stretch given to that empty row pushes the controls to the top.
    int row = 1;
    for (const auto &[label, control] : labelled) {
        fields->addWidget(new QLabel(QString::fromLatin1(label), page), row, 0);
        fields->addWidget(control, row++, 1);
    }
    fields->setColumnStretch(1, 1);
    fields->setRowStretch(row, 1);
    mainLayout()->addWidget(PageControl1, 1);

    connect(this, &ui::Form::activated, this, &TForm3::FormActivate);
    connect(SpeedButton6, &QAbstractButton::clicked, this, &TForm3::SpeedButton6Click);
}

void TForm3::FormActivate()
{
    PageControl1->setActivePageIndex(0);
}

bool TForm3::validate()
{
    // The code is tested first, so with both boxes empty only the message about the code appears.
    // The branch is not tested and may stay unset.
    if (DBEdit1->text().isEmpty())
        return failValidation(DBEdit1, QStringLiteral("Attenzione manca il Codice"));
    if (DBEdit2->text().isEmpty())
        return failValidation(DBEdit2, QStringLiteral("Attenzione manca la Descrizione"));
    return true;
}

// A code "A12" with the description "Glicemia" gives "A12 - Glicemia".
void TForm3::computeFields(db::Dataset &dataset)
{
    // The boxes hold what was typed even before it reaches the record.
    dataset.FieldByName(QStringLiteral("DescrizioneRicerca"))
        ->SetAsString(DBEdit1->text() + QStringLiteral(" - ") + DBEdit2->text());
}

ListForm *TForm3::cancelsThroughList() const
{
    return Form2;
}

void TForm3::SpeedButton6Click()
{
    // The finder is one lasting form, so its boxes still hold the last search. They are emptied
    // and the filter of the table is dropped, to open on the whole catalogue; if dropping the
    // filter fails, the finder is not shown.
    frmTrovaEsami->Edit1->clear();
    frmTrovaEsami->Edit2->clear();
    if (!RunShowingErrors(this, [] { form_DB->TableEsamiRegionali.setFilter(QString()); }))
        return;
    // Presumes no choice. Only a double click on a row turns the flag to false, so closing the
    // window in some other way also counts as leaving without an exam.
    TrovaEsamiAnnullato = true;
    frmTrovaEsami->ShowModal();
    if (TrovaEsamiAnnullato)
        return;
    RunShowingErrors(this, [this] {
        const db::Dataset &regional = form_DB->TableEsamiRegionali;
        db::Dataset &exam = dataset();
        // The record has to be in edit mode before its fields are assigned.
        exam.Edit();
        // Branch name and key are copied together, for the same reason as in the lookup above. All
        // four values travel as text, the key included.
        for (const char *field : {"Codice", "Descrizione", "Branca", "Branca_id"}) {
            const QString name = QLatin1String(field);
            exam.FieldByName(name)->SetAsString(regional.FieldByName(name)->AsString());
        }
        // Reached only when all four copies succeeded, since an exception leaves the lambda
        // earlier. It makes the import count as a change although the user typed nothing.
        setModified(true);
    });
}
