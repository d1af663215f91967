/*
 * Builds the card of one municipality on the current row of Source8 and keeps its region in step
 * with the chosen province. buildFields creates the controls and binds each to its column. A click
 * in the province lookup then copies the region of that province into the row being edited, and
 * validate holds back a card without a name.
 */
#include "patients/ComuniDett.h"

#include "core/DB.h"
#include "core/pattern/ControlConventions.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"

#include <QFormLayout>

TfrmComuniDett *frmComuniDett = nullptr;

TfrmComuniDett::TfrmComuniDett(QWidget *parent)
    : DetailForm(&form_DB->Source8, parent)
{
    setObjectName(QStringLiteral("frmComuniDett"));
    setWindowTitle(QStringLiteral("Comuni"));
    setHelpContext(400);
    setBorderIcons(biHelp);
    buildFields();
    // Has to follow buildFields, which creates the lookup; before that the pointer has no value.
    connect(DBLookupComboBox1, &ui::DBLookupComboBox::click, this, &TfrmComuniDett::DBLookupComboBox1Click);
}

void TfrmComuniDett::buildFields()
{
    // Shared set-up of the three lookups: the row stores the key field while the user sees the
    // list field. For the province the row holds PROVINCIA and the box shows CAPOLUOGO.
    const auto lookup = [this](const char *name, const char *field, ui::DataSource *list, const char *keyField,
                               const char *listField) {
        auto *box = bound(new ui::DBLookupComboBox(this), name, field);
        box->setListSource(list);
        box->setKeyField(QLatin1String(keyField));
        box->setListField(QLatin1String(listField));
        keepKeysInLookup(box); // Down steps through the box's own list
        return box;
    };
    // Created in tab order.
    DBCheckBox1 = bound(new ui::DBCheckBox(QStringLiteral("Capoluogo"), this), "DBCheckBox1", "Capoluogo");
    DBEdit1 = bound(new ui::DBEdit(this), "DBEdit1", "Comune");
    DBEdit2 = bound(new ui::DBEdit(this), "DBEdit2", "Cap");
    DBEdit5 = bound(new ui::DBEdit(this), "DBEdit5", "COD_ISTAT");
    DBEdit11 = bound(new ui::DBEdit(this), "DBEdit11", "CODICE_F");
    DBEdit3 = bound(new ui::DBEdit(this), "DBEdit3", "PrefNaz");
    DBLookupComboBox1 = lookup("DBLookupComboBox1", "Provincia", &form_DB->SourceProvince, "PROVINCIA",
                               "CAPOLUOGO");
    DBLookupComboBox2 = lookup("DBLookupComboBox2", "Regione_ID", &form_DB->SourceRegioni, "IDRegione",
                               "Descrizione");
    DBLookupComboBox3 = lookup("DBLookupComboBox3", "Nazione_ID", &form_DB->SourceNazioni, "IDNazione",
                               "DENOMINAZ");
    DBEdit4 = bound(new ui::DBEdit(this), "DBEdit4", "Longitudine");
    DBEdit6 = bound(new ui::DBEdit(this), "DBEdit6", "Latitudine");

    auto *fields = new QFormLayout;
    fields->addRow(QString(), DBCheckBox1);
    // The rows are in the same order as the controls were created, so Tab runs down the form. A
    // new field belongs at the same place in both.
    const std::pair<const char *, QWidget *> labelled[] = {
        {"Descrizione", DBEdit1},         {"Cap", DBEdit2},         {"Codice Istat", DBEdit5},
        {"Codice Belfiore", DBEdit11},    {"Prefisso Telefonico", DBEdit3}, {"Provincia", DBLookupComboBox1},
        {"Regione", DBLookupComboBox2},   {"Nazione", DBLookupComboBox3},   {"Longitudine", DBEdit4},
        {"Latitudine", DBEdit6},
    };
    // The labels are read as Latin-1, so an accented letter typed in a UTF-8 source would show
    // wrongly.
    for (const auto &[label, control] : labelled)
        fields->addRow(QString::fromLatin1(label), control);
    mainLayout()->addLayout(fields);
    mainLayout()->addStretch();
    resize(520, 420);
}

// The region comes with the province; a province without one leaves the
// region as it was, and the country is never derived.
void TfrmComuniDett::DBLookupComboBox1Click()
{
    // Relies on TableProvince standing on the chosen province when the click arrives; the region
    // is taken from that row and not looked up by key.
    const db::Field *region = form_DB->TableProvince.FieldByName(QStringLiteral("Regione_ID"));
    if (region->IsNull())
        return;
    RunShowingErrors(this, [&] {
        db::Dataset &set = dataset();
        // The row is put into edit state before the field is set, and a database error in either
        // step is shown by RunShowingErrors.
        set.Edit();
        set.FieldByName(QStringLiteral("Regione_ID"))->SetAsString(region->AsString());
    });
    // The region was changed by code and not typed into a control, so the card is marked as
    // modified explicitly.
    setModified(true);
}

bool TfrmComuniDett::validate()
{
    // The name is the one field checked here; postcode, codes, lookups and coordinates may stay
    // empty.
    if (DBEdit1->text().isEmpty())
        return failValidation(DBEdit1, QStringLiteral("Attenzione manca la Descrizione del Comune"));
    return true;
}
