/*
 * Lists the work plans, searches them by note and date, and prepares the patient and exam datasets
 * that the plan editor works on. RequeryClick() loads both for the current plan and runs before
 * the editor opens. A new plan is stored before it is edited, so its rows have an id to refer to,
 * and cancelling means deleting it again. Deleting a plan removes its exams and patients with
 * direct SQL before the plan itself.
 */
#include "lab/GrigliaPianoLavoro.h"

#include "core/DB.h"
#include "core/pattern/ControlConventions.h"
#include "core/pattern/GridLayouts.h"
#include "core/pattern/SearchPanel.h"
#include "lab/Piano_Lavoro_Dettaglio.h"
#include "platform/db/Dataset.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/ItalianLocale.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MonthCalendar.h"
#include "platform/ui/SpeedButton.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

// Not set by the constructor; whoever creates the list assigns it.
TfrmGrigliaPianoLavoro *frmGrigliaPianoLavoro = nullptr;

namespace {

const QString GridKey = QStringLiteral("frmGrigliaPianoLavoro");
// Light green, in the blue-green-red order the colours are stored in.
constexpr int SearchPanelColour = 8454016;

// The id comes from the record the plan table stands on, so callers must have the wanted plan
// current. Being formatted from a number, it can be joined to SQL text as it is.
QString planId()
{
    return QString::number(form_DB->TablePianoLavoro_Testata.FieldByName(QStringLiteral("ID"))->AsLargeInt());
}

// Clears the filter as well as the query, because the exam dataset may still be narrowed to one
// patient of the plan shown before. The new SQL is set while the dataset is closed.
void reload(db::Dataset &dataset, const QString &sql)
{
    dataset.setFilter(QString());
    dataset.Close();
    dataset.SQL().Clear();
    dataset.SQL().Add(sql);
    dataset.Open();
}

} // namespace

TfrmGrigliaPianoLavoro::TfrmGrigliaPianoLavoro(QWidget *parent)
    : ListForm(&form_DB->SourcePianoLavoro, parent)
{
    setObjectName(QStringLiteral("frmGrigliaPianoLavoro"));
    setWindowTitle(QStringLiteral("Piano di lavoro"));
    setHelpContext(2100);
    setBorderIcons(biHelp);
    setWindowState(Qt::WindowMaximized);

    DBGrid1->Columns().Add(QStringLiteral("Data"), 117);
    DBGrid1->Columns().Add(QStringLiteral("Note"), 225);
    setGridLayout(GridKey, &form_DB->TableGriglie, NomeComputer);
    RegisterStartupGrid(GridKey, DBGrid1);
    addGridCommand(GridCommand::SaveLayout, QStringLiteral("Salva Griglia"), QStringLiteral("SalvaGriglia1"));
    addGridCommand(GridCommand::RemoveColumn, QStringLiteral("Elimina Colonna"), QStringLiteral("EliminaColonna1"));
    addGridCommand(GridCommand::ResetLayout, QStringLiteral("Reset Griglia"), QStringLiteral("ResetGriglia1"));

    // The editor's "Annulla" discards a new plan through this delete.
    setDeleteQuestion(QStringLiteral("Sei sicuro di voler eliminare il piano di lavoro ??"), true);

    // Has to run before FormCreate(), which uses the month calendar created here.
    buildSearchPanel();

    Requery = new QPushButton(QStringLiteral("Requery"), this);
    Requery->setObjectName(QStringLiteral("Requery"));
    Requery->setVisible(false);
    connect(Requery, &QAbstractButton::clicked, this, &TfrmGrigliaPianoLavoro::RequeryClick);
    FormCreate();
}

void TfrmGrigliaPianoLavoro::buildSearchPanel()
{
    GroupBox1 = new QGroupBox(QStringLiteral("Cerca per:"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setAutoFillBackground(true);
    QPalette colours = GroupBox1->palette();
    // 8454016 is 80FF80 in hexadecimal: blue 128, green 255, red 128.
    colours.setColor(QPalette::Window, ui::toQColor(SearchPanelColour));
    GroupBox1->setPalette(colours);

    // Created in tab order.
    Edit3 = new QLineEdit(GroupBox1);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    maskDaData = new ui::MaskEdit(GroupBox1);
    maskDaData->setObjectName(QStringLiteral("maskDaData"));
    maskAData = new ui::MaskEdit(GroupBox1);
    maskAData->setObjectName(QStringLiteral("maskAData"));
    BitBtn2 = new ui::BitBtn(QStringLiteral("cerca"), GroupBox1);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3 = new ui::BitBtn(QStringLiteral("reset"), GroupBox1);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    MonthCalendar1 = new ui::MonthCalendar(GroupBox1);
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    // New plans take their date from this calendar, so the limit applies to them as well as to
    // searches.
    MonthCalendar1->setMinimumDate(QDate(2011, 7, 1));
    UseFocusColours(Edit3);
    for (ui::MaskEdit *box : {maskDaData, maskAData})
        box->setMaximumWidth(120);

    // Labels and boxes alternate in rows 0 to 3 and the buttons take row 4. The month calendar
    // starts in row 1 and spans 4 rows, which ends it level with the buttons. Column 3 holds
    // nothing and takes the spare width, so the boxes stay together on the left.
    auto *boxes = new QGridLayout(GroupBox1);
    boxes->addWidget(new QLabel(QStringLiteral("Note"), GroupBox1), 0, 0);
    boxes->addWidget(Edit3, 1, 0, 1, 2);
    boxes->addWidget(new QLabel(QStringLiteral("Dalla Data"), GroupBox1), 2, 0);
    boxes->addWidget(new QLabel(QStringLiteral("alla Data"), GroupBox1), 2, 1);
    boxes->addWidget(maskDaData, 3, 0);
    boxes->addWidget(maskAData, 3, 1);
    boxes->addWidget(BitBtn2, 4, 0);
    boxes->addWidget(BitBtn3, 4, 1);
    boxes->addWidget(new QLabel(QStringLiteral("Giorno"), GroupBox1), 0, 2);
    boxes->addWidget(MonthCalendar1, 1, 2, 4, 1);
    Edit3->setMinimumWidth(250);
    boxes->setColumnStretch(3, 1);
    mainLayout()->addWidget(GroupBox1);

    // The panel filters the same source the grid shows, with the note box, the two date limits and
    // the month calendar as its inputs.
    auto *panel = new SearchPanel(this, &form_DB->SourcePianoLavoro, SearchKeys::SearchInPlace);
    panel->addText(Edit3, QStringLiteral("Note"));
    panel->addDates(maskDaData, maskAData, MonthCalendar1);
    setSearchPanel(panel);
    connect(BitBtn2, &QAbstractButton::clicked, this, &TfrmGrigliaPianoLavoro::BitBtn2Click);
    connect(BitBtn3, &QAbstractButton::clicked, this, &TfrmGrigliaPianoLavoro::BitBtn3Click);
}

void TfrmGrigliaPianoLavoro::FormCreate()
{
    // Starts on today, which is therefore the date of a new plan until another day is picked.
    MonthCalendar1->setDate(QDate::currentDate());
}

DetailForm *TfrmGrigliaPianoLavoro::detailForm() const
{
    // Looked up at each call, so the editor may be created after this list.
    return frmPiano_Lavoro_Dettaglio;
}

void TfrmGrigliaPianoLavoro::BitBtn2Click()
{
    search()->run();
}

void TfrmGrigliaPianoLavoro::BitBtn3Click()
{
    search()->reset();
}

void TfrmGrigliaPianoLavoro::RequeryClick()
{
    // Taken once, so that both queries are sure to load the same plan.
    const QString id = planId();
    // The exams must be loaded before the patients: reload() clears the filter, so in the opposite
    // order the narrowing to the first patient would be lost and the exams of all patients would
    // show.
    reload(form_DB->TablePianoLavoro_Esami,
           QStringLiteral("select * from PianoLavoro_Esami where PianoLavoro_Id = ") + id
               + QStringLiteral(" order by PianoLavoroPaziente_Id"));
    // Opening the patients narrows the exams to the first one.
    reload(form_DB->TablePianoLavoro_Pazienti,
           QStringLiteral("select * from PianoLavoro_Pazienti where PianoLavoro_Id = ") + id
               + QStringLiteral(" order by Numero"));
}

void TfrmGrigliaPianoLavoro::prepareDetail()
{
    // An error passes on to the caller here, while spdInserisciClick() shows it itself.
    RequeryClick();
}

void TfrmGrigliaPianoLavoro::setInitialValues(db::Dataset &dataset)
{
    // The picked day is handed over as Italian date text and converted by the field.
    dataset.FieldByName(QStringLiteral("Data"))->SetAsString(ui::ItalianLocale::dateToText(MonthCalendar1->Date()));
    dataset.FieldByName(QStringLiteral("Storico"))->SetAsBoolean(false);
}

// The search boxes keep their texts: only the filter goes, so that the new
// plan shows.
void TfrmGrigliaPianoLavoro::spdInserisciClick()
{
    // The second call runs only if the first succeeds. The plan must be stored by now because
    // RequeryClick() and the rows entered in the editor depend on its id.
    if (!beginNewRecord() || !storeNewRecord())
        return;
    // For a plan just stored this replaces the rows of the plan loaded before, which the editor
    // would otherwise show. If it fails the editor does not open, but the plan stays stored.
    if (!RunShowingErrors(this, [this] { RequeryClick(); }))
        return;
    TfrmPiano_Lavoro_Dettaglio *editor = frmPiano_Lavoro_Dettaglio;
    // "Annulla" is offered for a new plan alone; an existing one opens without it.
    editor->spdAnnulla->setVisible(true);
    // Hides the button again when the method ends, also after an exception, since the same editor
    // object serves the existing plans.
    const auto hideAnnulla = qScopeGuard([editor] { editor->spdAnnulla->setVisible(false); });
    editor->ShowModal();
}

// Exam rows of every patient go first, then the patients; the plan itself
// goes after them, in the same transaction.
void TfrmGrigliaPianoLavoro::deleteDependentRows()
{
    RequeryClick();
    // Read before the deletes, while the plan is still the current record.
    const QString id = planId();
    db::Connection &connection = form_DB->Connessione;
    // Exam rows carry the plan's id themselves, so one statement reaches those of every patient.
    // It works on the table directly, and the filter that narrows the exam dataset to one patient
    // has no effect on it.
    connection.Execute(QStringLiteral("delete from PianoLavoro_Esami where PianoLavoro_Id = ") + id);
    connection.Execute(QStringLiteral("delete from PianoLavoro_Pazienti where PianoLavoro_Id = ") + id);
}
