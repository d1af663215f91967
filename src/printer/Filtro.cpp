/*
 * Builds the WHERE part of the print query from ranges the user picks, and hands it on through the
 * globals in funz. Choosing a column runs a distinct query over funz::PrintQuery, which fills both
 * bound lists and leaves the open dataset in m_values. Aggiungi takes the column's type from that
 * dataset, turns the bounds into conditions and appends them to funz::PrintFilter, with a readable
 * description in txtFiltro. Conferma sets funz::FilterConfirmed, so closing the dialog any other
 * way leaves it false. PrintQuery and DbConnection must be set before the dialog is shown.
 */
#include "printer/Filtro.h"

#include "core/helpers/FilterBounds.h"
#include "core/helpers/TextHelpers.h"
#include "core/pattern/RangeFilterLayout.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/MessageService.h"
#include "printer/funz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

namespace stampa {

namespace {

// ADO's type numbers of the columns whose conditions differ.
constexpr int AdoDate = 7;
constexpr int AdoBoolean = 11;
// Both text types take quoted bounds; a type not named here has its bounds read as numbers.
constexpr int AdoText = 202;
constexpr int AdoLongText = 203;

const QString ErrorTitle = QStringLiteral("Messaggio di Errore");

// Days before 1 January 1900 stand for "no date" in the data.
const QDateTime FirstRealDate(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC);

// A date, with or without its time, as the list offers them (day first),
// written as a Jet date literal: month/day/year hour.minute.second.
std::optional<QString> dateLiteral(const QString &text)
{
    const std::optional<QDateTime> at = ReadBoundDate(text);
    if (!at)
        return std::nullopt;
    // 5 March 2021 at 14:30:00 becomes #3/5/2021 14.30.0#, since the numbers are not padded.
    return QStringLiteral("#%1/%2/%3 %4.%5.%6#")
        .arg(at->date().month())
        .arg(at->date().day())
        .arg(at->date().year())
        .arg(at->time().hour())
        .arg(at->time().minute())
        .arg(at->time().second());
}

} // namespace

// Every control is a child of the form, so Qt deletes them with it and the pointers need no
// cleanup.
frmFiltro::frmFiltro(QWidget *parent)
    : ui::Form(parent),
      lstCampiFiltro(new QListWidget(this)),
      Label1(new QLabel(QStringLiteral("DA"), this)),
      cmbDA(new QComboBox(this)),
      Label2(new QLabel(QStringLiteral("A"), this)),
      cmbA(new QComboBox(this)),
      Command1(new ui::BitBtn(QStringLiteral("Azzera"), this)),
      Command2(new ui::BitBtn(QStringLiteral("Aggiungi"), this)),
      chkAnd(new QCheckBox(QStringLiteral("Filtra con AND"), this)),
      txtFiltro(new QPlainTextEdit(this)),
      Command3(new ui::BitBtn(QStringLiteral("Conferma"), this))
{
    setObjectName(QStringLiteral("frmFiltro"));
    setWindowTitle(QStringLiteral("Selezione filtri"));
    buildLayout();

    connect(this, &ui::Form::activated, this, &frmFiltro::Form_Activate);
    // Choosing by mouse or by the arrow keys alike; the focus alone chooses
    // nothing.
    connect(lstCampiFiltro, &QListWidget::itemSelectionChanged, this, &frmFiltro::lstCampiFiltro_Click);
    // Qt emits activated for a choice by the user alone, so filling or resetting cmbDA from code
    // does not run cmbDA_Click.
    connect(cmbDA, &QComboBox::activated, this, &frmFiltro::cmbDA_Click);
    connect(Command1, &QPushButton::clicked, this, &frmFiltro::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmFiltro::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmFiltro::Command3_Click);
}

// Defined here because the header only declares db::Dataset, and destroying m_values needs the
// complete type.
frmFiltro::~frmFiltro() = default;

void frmFiltro::buildLayout()
{
    lstCampiFiltro->setObjectName(QStringLiteral("lstCampiFiltro"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2->setObjectName(QStringLiteral("Label2"));
    cmbDA->setObjectName(QStringLiteral("cmbDA"));
    cmbA->setObjectName(QStringLiteral("cmbA"));
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2->setObjectName(QStringLiteral("Command2"));
    Command3->setObjectName(QStringLiteral("Command3"));
    chkAnd->setObjectName(QStringLiteral("chkAnd"));
    txtFiltro->setObjectName(QStringLiteral("txtFiltro"));
    // The controls are passed by position, so this order has to match what LayOutRangeFilter
    // expects.
    LayOutRangeFilter(*this, {lstCampiFiltro, Label1, cmbDA, Label2, cmbA, Command1, Command2, chkAnd, txtFiltro,
                              Command3});
    resize(720, 420);
}

// Starts a new selection: the confirmation, the clause and its description are reset together, so
// that none survives from an earlier job.
void frmFiltro::Form_Activate()
{
    funz::FilterConfirmed = false;
    lstCampiFiltro->clear();
    funz::PrintFilter.clear();
    txtFiltro->clear();
    funz::LoadFilterFields(*lstCampiFiltro, funz::PrintQuery);
}

// Gives nullptr when nothing is selected; callers have to test for it.
QListWidgetItem *frmFiltro::selectedColumn() const
{
    const QList<QListWidgetItem *> selected = lstCampiFiltro->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void frmFiltro::clearBounds()
{
    cmbDA->clear();
    cmbA->clear();
    cmbDA->clearEditText();
    cmbA->clearEditText();
}

void frmFiltro::addValue(const QString &text)
{
    cmbDA->addItem(text);
    cmbA->addItem(text);
}

void frmFiltro::lstCampiFiltro_Click()
{
    clearBounds();
    const QListWidgetItem *chosen = selectedColumn();
    if (!chosen)
        return;
    fillValues(chosen->text());
    // Filling an editable list selects its first value; the bounds start
    // empty all the same.
    cmbDA->setCurrentIndex(-1);
    cmbA->setCurrentIndex(-1);
    cmbDA->clearEditText();
    cmbA->clearEditText();
}

void frmFiltro::fillValues(const QString &column)
{
    // The dataset replaces the previous column's and stays open after this method, because
    // Command2_Click looks up the column's type in it.
    m_values = std::make_unique<db::Dataset>(funz::DbConnection.get());
    // The job's query becomes a subquery, so the values offered are those the report could print
    // and not the whole table's.
    m_values->SQL().Add(QStringLiteral("select distinct ") + BracketedColumn(column) + QStringLiteral(" from (")
                        + funz::PrintQuery + QStringLiteral(") ORDER BY ") + BracketedColumn(column));
    try {
        m_values->Open();
        const db::Field *field = m_values->FieldByName(column);
        // A yes/no column offers these two words instead of its stored values; boundCondition
        // compares against the same "Si".
        if (field->AdoType() == AdoBoolean) {
            addValue(QStringLiteral("Si"));
            addValue(QStringLiteral("No"));
            return;
        }
        for (int row = 0; row < m_values->RecordCount(); ++row) {
            // Rows are read by number, from 0 to RecordCount() - 1, with the field's own index as
            // the column.
            const QVariant value = m_values->valueAt(row, field->Index());
            if (value.isNull())
                continue;
            // Dates not later than FirstRealDate are left out, so that a "no date" value is not
            // offered as a bound.
            if (field->AdoType() == AdoDate && !(value.toDateTime() > FirstRealDate))
                continue;
            addValue(db::valueToText(value, field->Kind()));
        }
    } catch (const db::Error &) {
        // The values can still be typed; Aggiungi says so when the column's
        // kind stayed unknown.
    }
}

// Limits the upper list to values from the chosen lower one onwards: with 10, 20, 30 in cmbDA,
// choosing 20 (index 1) leaves 20 and 30 in cmbA.
void frmFiltro::cmbDA_Click(int index)
{
    // Clearing the list would lose the upper bound already entered, so its text is kept and put
    // back at the end.
    const QString upperText = cmbA->currentText();
    cmbA->clear();
    // An index of -1 fails the first test and leaves the list empty.
    for (int i = index; i >= 0 && i < cmbDA->count(); ++i)
        cmbA->addItem(cmbDA->itemText(i));
    cmbA->setCurrentIndex(-1);
    cmbA->setEditText(upperText);
}

void frmFiltro::refuse(const QString &text, bool stopIcon)
{
    ui::MessageService::messageBox(this, text, ErrorTitle, ui::MessageButtons::Ok,
                                   stopIcon ? ui::MessageIcon::Error : ui::MessageIcon::None);
}

std::optional<QString> frmFiltro::boundCondition(const QString &column, const QString &op,
                                                 const QString &bound, int adoType)
{
    const QString left = BracketedColumn(column) + op;
    switch (adoType) {
    case AdoText:
    case AdoLongText:
        return left + QLatin1Char('\'') + QuoteSqlText(bound) + QLatin1Char('\'');
    // A yes/no condition is an equality, so `op` plays no part: "Si" gives = True and any other
    // text = False.
    case AdoBoolean:
        return BracketedColumn(column) + (bound == QLatin1String("Si") ? QStringLiteral(" = True")
                                                                 : QStringLiteral(" = False"));
    case AdoDate:
        // dateLiteral gives nothing for a text that is not a date; the user is told here, so the
        // caller just stops.
        if (const std::optional<QString> date = dateLiteral(bound))
            return left + *date;
        refuse(BadDateBoundMessage(bound, column), true);
        return std::nullopt;
    default:
        if (const std::optional<QString> number = SqlNumberLiteral(bound))
            return left + *number;
        refuse(BadNumberBoundMessage(bound, column), true);
        return std::nullopt;
    }
}

void frmFiltro::Command2_Click()
{
    const QListWidgetItem *chosen = selectedColumn();
    // Without m_values no column has been queried yet, so there is no type to build a condition
    // from.
    if (!chosen || !m_values) {
        refuse(QStringLiteral("Attenzione è necessario selezionare una voce dall'elenco prima di aggiungere... "), true);
        return;
    }
    const QString from = cmbDA->currentText();
    const QString to = cmbA->currentText();
    if (from.isEmpty() && to.isEmpty()) {
        refuse(QStringLiteral("Attenzione è necessario selezionare una voce prima di aggiungerla... "), false);
        cmbDA->setFocus();
        return;
    }
    const QString column = chosen->text();
    // When the query in fillValues failed, the dataset is not active and the column's type is
    // unknown; the range is then refused, even with typed bounds.
    const db::Field *field = m_values->Active() ? m_values->FindField(column) : nullptr;
    if (!field) {
        refuse(UnknownColumnKindMessage(column), true);
        return;
    }
    if (!BoundsFit(from, to)) {
        refuse(BoundTooLongMessage(column), true);
        return;
    }
    // Both bounds are read before anything is added, so that a bound that
    // does not read leaves the clause as it was.
    std::optional<QString> lower, upper;
    // An empty bound is skipped and its optional stays empty, so a range may be open at one end:
    // only "from" gives a single >= condition.
    if (!from.isEmpty() && !(lower = boundCondition(column, QStringLiteral(" >= "), from, field->AdoType())))
        return;
    if (!to.isEmpty() && !(upper = boundCondition(column, QStringLiteral(" <= "), to, field->AdoType())))
        return;

    const bool withAnd = chkAnd->isChecked();
    // The description is worked out before txtFiltro changes, because it depends on whether this
    // is the first range.
    const QString description = RangeDescription(txtFiltro->toPlainText().isEmpty(), withAnd, from, to);
    // The clause and its description grow together here and are emptied together in
    // Command1_Click; changing one alone would show the user a filter that is not applied.
    AppendRange(funz::PrintFilter, lower, upper, withAnd);
    txtFiltro->setPlainText(txtFiltro->toPlainText() + description);
    // Only the edit texts are emptied; the column and its values stay, ready for another range.
    cmbA->clearEditText();
    cmbDA->clearEditText();
}

void frmFiltro::Command1_Click()
{
    funz::PrintFilter.clear();
    txtFiltro->clear();
}

void frmFiltro::Command3_Click()
{
    // Set before Close(), because the caller reads the flag as soon as the modal dialog returns.
    funz::FilterConfirmed = true;
    // A clause of six characters or fewer counts as no filter and is emptied.
    if (funz::PrintFilter.size() <= 6)
        funz::PrintFilter.clear();
    Close();
}

} // namespace stampa
