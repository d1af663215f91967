/*
 * Edits the one company record through the data module's shared Table12. The constructor binds the
 * boxes to Source12 and the town list to Source8, so what is typed goes into the dataset's edit
 * buffer rather than straight to the database. Choosing a town or pressing "Cancella" writes into
 * that same buffer. From there the changes have two ways out: "Salva" posts them, and closing the
 * form cancels what is still pending. form_DB must exist before the form is built and must outlive
 * it.
 */
#include "core/Ditta.h"

#include "core/DB.h"
#include "core/helpers/RecordHelpers.h"
#include "core/helpers/TextHelpers.h"
#include "core/pattern/ControlConventions.h"
#include "platform/db/Dataset.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/MessageService.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Null until the code that creates the form assigns it; the constructor does not.
TfrmDitta *frmDitta = nullptr;

namespace {

// Looks the field up at each call instead of keeping a pointer, so it follows whatever Table12
// holds at that moment.
db::Field *company(const char *name)
{
    return form_DB->Table12.FieldByName(QLatin1String(name));
}

} // namespace

TfrmDitta::TfrmDitta(QWidget *parent)
    : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmDitta"));
    setWindowTitle(QStringLiteral("Ditta"));
    setBorderIcons(biSystemMenu | biMinimize | biMaximize | biHelp);
    setWindowState(Qt::WindowMaximized);

    // Created in tab order.
    DBEdit1 = edit("DBEdit1", "RagSoc");
    DBEdit2 = edit("DBEdit2", "Via");
    DBEdit3 = edit("DBEdit3", "Numero");
    DBLookupComboBox1 = new ui::DBLookupComboBox(this);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setDataSource(&form_DB->Source12);
    DBLookupComboBox1->setDataField(QStringLiteral("Comune"));
    DBLookupComboBox1->setListSource(&form_DB->Source8);
    // Key and list field are both the town's name, so the record stores the name itself and not an
    // id. Names can repeat, hence Provincia as the field that tells such entries apart.
    DBLookupComboBox1->setKeyField(QStringLiteral("Comune"));
    DBLookupComboBox1->setListField(QStringLiteral("Comune"));
    DBLookupComboBox1->setDistinguishingField(QStringLiteral("Provincia"));
    DBLookupComboBox1->setSameKeyChoice(QStringLiteral("Provincia"), QStringLiteral("Provincia"));
    UseKeyNavigation(DBLookupComboBox1);
    DBEdit6 = edit("DBEdit6", "Tel");
    DBEdit7 = edit("DBEdit7", "Fax");
    DBEdit11 = edit("DBEdit11", "Cell");
    DBEdit9 = edit("DBEdit9", "Email");
    DBEdit8 = edit("DBEdit8", "PIva");
    DBEdit10 = edit("DBEdit10", "CodFisc");
    DBEdit12 = edit("DBEdit12", "Internet");
    DBEdit4 = edit("DBEdit4", "Cap");
    DBEdit5 = edit("DBEdit5", "Provincia");
    Button4 = new QPushButton(QStringLiteral("Cancella"), this);
    Button4->setObjectName(QStringLiteral("Button4"));
    // Push buttons in a QDialog are auto-default, so Enter pressed in a box could otherwise
    // trigger "Cancella" and empty the town.
    Button4->setAutoDefault(false);
    bitSalva = new ui::BitBtn(QStringLiteral("Salva"), this);
    bitSalva->setObjectName(QStringLiteral("bitSalva"));
    bitSalva->setToolTip(QStringLiteral("Salva le modifiche effettuate"));
    DBEdit13 = edit("DBEdit13", "Pec");
    DBEdit21 = edit("DBEdit21", "CodiceSdi");
    DBEdit20 = edit("DBEdit20", "AltriDati");

    auto *grid = new QGridLayout;
    // The label goes into the given column and its control into the next one. "Numero" at column 2
    // puts its box in column 3; "Ragione Sociale" at column 0 with span 3 fills columns 1 to 3.
    const auto place = [this, grid](const char *label, QWidget *control, int row, int column, int span = 1) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), this), row, column);
        grid->addWidget(control, row, column + 1, 1, span);
    };
    place("Ragione Sociale", DBEdit1, 0, 0, 3);
    place("Via", DBEdit2, 1, 0);
    place("Numero", DBEdit3, 1, 2);
    place("comune", DBLookupComboBox1, 2, 0);
    place("Cap", DBEdit4, 2, 2);
    place("Provincia", DBEdit5, 3, 2);
    grid->addWidget(Button4, 3, 1, Qt::AlignLeft);
    place("Telefono", DBEdit6, 4, 0);
    place("Fax", DBEdit7, 4, 2);
    place("Cellulare", DBEdit11, 5, 0);
    place("E-mail", DBEdit9, 5, 2);
    place("P.Iva", DBEdit8, 6, 0);
    place("Cod Fiscale", DBEdit10, 6, 2);
    place("Internet", DBEdit12, 7, 0);
    place("Pec", DBEdit13, 7, 2);
    place("Codice Sdi", DBEdit21, 8, 0);
    place("Altri dati", DBEdit20, 9, 0, 3);
    // Columns 1 and 3 hold the controls, so they share the extra width while the label columns
    // stay narrow.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(bitSalva, 0, Qt::AlignRight);
    layout->addStretch();
    resize(900, 480);

    connect(DBLookupComboBox1, &ui::DBLookupComboBox::click, this, &TfrmDitta::DBLookupComboBox1Click);
    connect(Button4, &QPushButton::clicked, this, &TfrmDitta::Button4Click);
    connect(bitSalva, &QPushButton::clicked, this, &TfrmDitta::bitSalvaClick);
    connect(this, &QDialog::finished, this, &TfrmDitta::FormClose);
    connect(ui::ControlEvents::of(DBEdit8), &ui::ControlEvents::exit, this, &TfrmDitta::DBEdit8Exit);
}

// Control name and field name are independent: DBEdit6 shows "Tel", DBEdit11 "Cell". The form is
// the parent and deletes the box.
ui::DBEdit *TfrmDitta::edit(const char *name, const char *field)
{
    auto *box = new ui::DBEdit(this);
    box->setObjectName(QLatin1String(name));
    box->setDataSource(&form_DB->Source12);
    box->setDataField(QLatin1String(field));
    UseKeyNavigation(box);
    return box;
}

// The municipality brings its postcode and province; one it lacks (a town
// no longer in being has no postcode) is left empty, never the previous
// town's. The user may correct either by hand.
void TfrmDitta::DBLookupComboBox1Click()
{
    // The values come from the row Table8 stands on when the click arrives, so nothing may move it
    // between the choice and this handler.
    const db::Dataset &municipalities = form_DB->Table8;
    RunShowingErrors(this, [&municipalities] {
        // Edit comes first, because a field takes a value only while its record is being edited.
        form_DB->Table12.Edit();
        for (const char *field : {"Cap", "Provincia"})
            company(field)->SetAsString(municipalities.FieldByName(QLatin1String(field))->AsString());
    });
}

// Empty texts, not nulls: the report header prints them as they are.
void TfrmDitta::Button4Click()
{
    // The three fields go together because a town's choice fills the other two; street and number
    // stay.
    RunShowingErrors(this, [] {
        form_DB->Table12.Edit();
        for (const char *field : {"Comune", "Cap", "Provincia"})
            company(field)->SetAsString(QStringLiteral(""));
    });
}

// A warning only: the number stays as typed and can be saved.
void TfrmDitta::DBEdit8Exit()
{
    // An empty box is left without a warning. The check reads the field and not the box, so the
    // typed text must have reached Table12 before the exit signal.
    if (DBEdit8->text().isEmpty() || IsValidPartitaIva(company("PIva")->AsString()))
        return;
    ui::MessageService::showMessage(QStringLiteral("Attenzione la partita Iva appena inserita non è valida!!!"));
}

// Two kinds of failure end here. When the lambda does not complete, RunShowingErrors returns false
// and the second test is skipped, so one failure gives one message. When it completes but the save
// was refused, the message carried by the result is shown.
void TfrmDitta::bitSalvaClick()
{
    SaveResult saved;
    if (RunShowingErrors(this, [&saved] { saved = PostAndReposition(form_DB->Table12); }) && !saved)
        ShowError(this, saved.message);
}

// What was typed and not saved must not reach the database with a later
// save of the company record elsewhere (the options form).
void TfrmDitta::FormClose()
{
    // Cancel is called only with an edit or insert pending; after a successful save there is
    // normally nothing left to drop.
    db::Dataset &record = form_DB->Table12;
    if (record.State() == db::DatasetState::Edit || record.State() == db::DatasetState::Insert)
        record.Cancel();
}
