/*
 * Builds the filter of an export, one column range at a time. Selecting a column runs a query for
 * its distinct values, which fill the lower and upper boxes. Aggiungi turns the two bounds into
 * SQL conditions, adds them to ExportFilter and adds a readable line to txtFiltro, so clause and
 * description must change together. The dataset reco stays open after the boxes are filled,
 * because Aggiungi takes the column's type from it. Azzera empties both clause and description,
 * and Conferma closes the dialog with the clause left in ExportFilter.
 */
#include "exporter/Filtri.h"

#include "core/helpers/FilterBounds.h"
#include "core/helpers/TextHelpers.h"
#include "core/pattern/RangeFilterLayout.h"
#include "exporter/CsvExport.h"
#include "exporter/frm1.h"
#include "exporter/frmDB.h"
#include "platform/db/Dataset.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/CheckListBox.h"
#include "platform/ui/MessageService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>

namespace esportazioni {

TfrmFiltri *frmFiltri = nullptr;

namespace {


// How a bound is compared, by the form library's field-type numbers.
enum class Compared { Text, Date, YesNo, Number, Other };

// The result decides how a bound is read and which SQL literal it becomes. A type not listed falls
// to Other, whose bounds are quoted as text without being checked.
Compared comparedAs(int dataType)
{
    switch (dataType) {
    case 1: case 16: case 24: case 39:
        return Compared::Text;
    case 9: case 11:
        return Compared::Date;
    case 5:
        return Compared::YesNo;
    // The integer, floating-point and currency types, the GUID type and
    // the counter, which is an integer too.
    case 2: case 3: case 6: case 7: case 14: case 25: case 35: case 43: case 44: case 51:
        return Compared::Number;
    default:
        return Compared::Other;
    }
}

// Adds the surrounding quotes; the text inside them is left to QuoteSqlText.
QString quotedText(const QString &text)
{
    return QLatin1Char('\'') + QuoteSqlText(text) + QLatin1Char('\'');
}

// A lower bound takes the day from its start; an upper one keeps its hour
// and minute and reaches to the end of that minute.
QString dateLiteral(const QDateTime &at, bool lower)
{
    // The month comes first in the literal, unlike the day-first text shown in the boxes. For 5
    // March 2024 at 14:30 the lower bound is #3/5/2024# and the upper one #3/5/2024 14.30.59#.
    const QDate day = at.date();
    QString text = QStringLiteral("#%1/%2/%3").arg(day.month()).arg(day.day()).arg(day.year());
    if (!lower)
        text += QStringLiteral(" %1.%2.59").arg(at.time().hour()).arg(at.time().minute());
    return text + QLatin1Char('#');
}

// Dates up to the year 1901 stand for "no date" in the data.
constexpr int LastYearWithoutDate = 1901;

} // namespace

TfrmFiltri::TfrmFiltri(QWidget *parent)
    : ui::Form(parent),
      lstCampi(new QListWidget(this)),
      Label1(new QLabel(QStringLiteral("DA"), this)),
      cmbDA(new QComboBox(this)),
      Label2(new QLabel(QStringLiteral("A"), this)),
      cmbA(new QComboBox(this)),
      BitBtn1(new ui::BitBtn(QStringLiteral("Azzera"), this)),
      BitBtn2(new ui::BitBtn(QStringLiteral("Aggiungi"), this)),
      chkAnd(new QCheckBox(QStringLiteral("Filtra con AND"), this)),
      txtFiltro(new QPlainTextEdit(this)),
      BitBtn3(new ui::BitBtn(QStringLiteral("Conferma"), this))
{
    setObjectName(QStringLiteral("frmFiltri"));
    setWindowTitle(QStringLiteral("Filtri"));
    setHelpContext(300);
    setBorderIcons(biSystemMenu | biHelp);
    buildLayout();

    connect(this, &ui::Form::activated, this, &TfrmFiltri::FormActivate);
    // Choosing by mouse or by the arrow keys alike.
    connect(lstCampi, &QListWidget::itemSelectionChanged, this, &TfrmFiltri::lstCampiClick);
    connect(cmbDA, &QComboBox::currentTextChanged, this, &TfrmFiltri::cmbDAChange);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmFiltri::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmFiltri::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TfrmFiltri::BitBtn3Click);
}

// Defined here, where db::Dataset is a complete type, as deleting the dataset held by reco
// requires.
TfrmFiltri::~TfrmFiltri() = default;

void TfrmFiltri::buildLayout()
{
    lstCampi->setObjectName(QStringLiteral("lstCampi"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2->setObjectName(QStringLiteral("Label2"));
    cmbDA->setObjectName(QStringLiteral("cmbDA"));
    cmbA->setObjectName(QStringLiteral("cmbA"));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    chkAnd->setObjectName(QStringLiteral("chkAnd"));
    txtFiltro->setObjectName(QStringLiteral("txtFiltro"));
    txtFiltro->setReadOnly(true);
    for (QLabel *label : {Label1, Label2}) {
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
    }
    // The widgets are handed over by position, so their order here must match the layout's fields.
    LayOutRangeFilter(*this, {lstCampi, Label1, cmbDA, Label2, cmbA, BitBtn1, BitBtn2, chkAnd, txtFiltro, BitBtn3});
    resize(760, 440);
}

// Does its work on the first activation alone. Without the flag, coming back to the window, for
// instance after a message box, would wipe the ranges already added.
void TfrmFiltri::FormActivate()
{
    if (m_activated)
        return;
    m_activated = true;
    lstCampi->clear();
    ExportFilter.clear();
    txtFiltro->clear();
    // Each entry of the main window's list is offered, ticked or not, so a filter can use a column
    // that is not exported.
    for (int i = 0; i < Form1->CheckListBox1->count(); ++i)
        lstCampi->addItem(Form1->CheckListBox1->entryText(i));
}

QListWidgetItem *TfrmFiltri::selectedColumn() const
{
    const QList<QListWidgetItem *> selected = lstCampi->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void TfrmFiltri::clearBounds()
{
    for (QComboBox *box : {cmbDA, cmbA}) {
        // With its signals on, emptying cmbDA would run cmbDAChange and refill cmbA halfway
        // through.
        const QSignalBlocker quiet(box);
        box->clear();
        box->clearEditText();
    }
}

// The boxes are emptied first, so a lost selection or a failed query never leaves the previous
// column's values on offer.
void TfrmFiltri::lstCampiClick()
{
    clearBounds();
    if (const QListWidgetItem *chosen = selectedColumn())
        fillValues(chosen->text());
}

// Wraps the export's own query as a subquery, so the column is addressed by the name it has in the
// result. The sort order matters beyond display: cmbDAChange takes a later position in the list to
// mean a higher value. Replacing reco also drops the previous column's dataset.
void TfrmFiltri::fillValues(const QString &column)
{
    reco = std::make_unique<db::Dataset>(&form_DB->Connessione);
    reco->SQL().Add(QStringLiteral("select distinct ") + BracketedColumn(column) + QStringLiteral(" from (") + ExportQuery
                    + QStringLiteral(") ORDER BY ") + BracketedColumn(column));
    QStringList values;
    ShowingErrors([&] {
        reco->Open();
        if (reco->IsEmpty())
            return;
        const db::Field *field = reco->Fields(0);
        const Compared kind = comparedAs(field->DataType());
        // Both answers are offered even if the rows hold just one of them. The text "Si" is the
        // one boundCondition compares with.
        if (kind == Compared::YesNo) {
            values << QStringLiteral("Si") << QStringLiteral("No");
            return;
        }
        for (int row = 0; row < reco->RecordCount(); ++row) {
            const QVariant value = reco->valueAt(row, 0);
            if (value.isNull() || !value.isValid())
                continue;
            // Dates are written by DateTimeToText and read back by ReadBoundDate when the range is
            // added. A value of 30 December 1899 is left out; the first day that can appear is 1
            // January 1902.
            if (kind != Compared::Date)
                values << db::valueToText(value, field->Kind());
            else if (value.toDateTime().date().year() > LastYearWithoutDate)
                values << DateTimeToText(value.toDateTime());
        }
    });
    for (QComboBox *box : {cmbDA, cmbA}) {
        const QSignalBlocker quiet(box);
        box->addItems(values);
        // Qt selects the first item when items are added to an empty box. Without this reset that
        // value would pass for a bound the user had chosen.
        box->setCurrentIndex(-1);
        box->clearEditText();
    }
}

// The upper list offers the lower bound's value and every later one; a
// typed lower bound that is none of the values leaves the whole list.
void TfrmFiltri::cmbDAChange(const QString &text)
{
    // Kept because clear() also wipes the edit text; it is put back once the list is rebuilt.
    const QString upperText = cmbA->currentText();
    // findText gives -1 for a text not in the list, which becomes 0, the whole list. With the
    // values A, B, C and D, a lower bound of C leaves C and D.
    const int from = std::max(0, cmbDA->findText(text, Qt::MatchExactly));
    QStringList later;
    for (int i = from; i < cmbDA->count(); ++i)
        later << cmbDA->itemText(i);
    cmbA->clear();
    cmbA->addItems(later);
    cmbA->setCurrentIndex(-1);
    cmbA->setEditText(upperText);
}

// Gives the SQL condition for one end of the range, or nullopt when the bound does not read as the
// column's type. The user has then already been told, so the caller just stops.
std::optional<QString> TfrmFiltri::boundCondition(const QString &column, bool lower, const QString &bound,
                                                  int dataType)
{
    const QString left = BracketedColumn(column) + (lower ? QStringLiteral(" >=") : QStringLiteral(" <="));
    switch (comparedAs(dataType)) {
    case Compared::Text:
        return left + quotedText(bound);
    case Compared::YesNo:
        // A yes/no column has no order to speak of, so either bound becomes an equality test and
        // `lower` plays no part.
        return BracketedColumn(column) + QStringLiteral(" =")
            + (bound == QLatin1String("Si") ? QStringLiteral("True") : QStringLiteral("False"));
    case Compared::Date:
        if (const std::optional<QDateTime> at = ReadBoundDate(bound))
            return left + dateLiteral(*at, lower);
        Notice(this, BadDateBoundMessage(bound, column));
        return std::nullopt;
    case Compared::Number:
        if (const std::optional<QString> number = SqlNumberLiteral(bound))
            return left + (lower ? QString() : QStringLiteral(" ")) + *number;
        Notice(this, BadNumberBoundMessage(bound, column));
        return std::nullopt;
    case Compared::Other:
        break;
    }
    return left + QLatin1Char(' ') + quotedText(bound);
}

void TfrmFiltri::BitBtn2Click()
{
    const QListWidgetItem *chosen = selectedColumn();
    if (!chosen) {
        Notice(this, QStringLiteral("Attenzione non e' stato selezionato alcun campo !"));
        return;
    }
    const QString from = cmbDA->currentText();
    const QString to = cmbA->currentText();
    if (from.isEmpty() && to.isEmpty()) {
        Notice(this, QStringLiteral("Attenzione è necessario selezionare una voce prima di aggiungerla..."));
        cmbDA->setFocus();
        return;
    }
    const QString column = chosen->text();
    // The type comes from the dataset fillValues opened for the selected column. If that query
    // failed, reco is not active and the range is refused, since the kind of literal cannot be
    // known.
    const db::Field *field = reco && reco->Active() ? reco->FindField(column) : nullptr;
    if (!field) {
        Notice(this, UnknownColumnKindMessage(column));
        return;
    }
    if (!BoundsFit(from, to)) {
        Notice(this, BoundTooLongMessage(column));
        return;
    }
    // Both bounds are read before anything is added, so that a bound that
    // does not read leaves the clause and the description as they were.
    std::optional<QString> lower, upper;
    // An empty bound is skipped and its condition stays nullopt, leaving the range open at that
    // end. A lower bound of 10 with no upper one thus adds a single condition.
    if (!from.isEmpty() && !(lower = boundCondition(column, true, from, field->DataType())))
        return;
    if (!to.isEmpty() && !(upper = boundCondition(column, false, to, field->DataType())))
        return;

    const bool withAnd = chkAnd->isChecked();
    // The first argument tells whether this is the first range described, so it has to be taken
    // before the new line is in the box.
    txtFiltro->appendPlainText(RangeDescription(txtFiltro->toPlainText().isEmpty(), withAnd, from, to));
    AppendRange(ExportFilter, lower, upper, withAnd);
    cmbA->clearEditText();
    // Emptying cmbDA runs cmbDAChange, which finds no match for the empty text and offers the full
    // list in cmbA again.
    cmbDA->clearEditText();
}

// Clause and description are emptied together. The selected column and its values stay, so a new
// range can be entered at once.
void TfrmFiltri::BitBtn1Click()
{
    txtFiltro->clear();
    ExportFilter.clear();
    cmbDA->clearEditText();
    cmbA->clearEditText();
}

void TfrmFiltri::BitBtn3Click()
{
    // A clause of six characters or fewer is taken to hold no condition and is emptied, which
    // leaves the export unfiltered.
    if (ExportFilter.size() <= 6)
        ExportFilter.clear();
    Close();
}

} // namespace esportazioni
