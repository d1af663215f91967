#include "core/pattern/GridLayouts.h"

#include "core/helpers/TextHelpers.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBGrid.h"

#include <QMap>
#include <QPointer>

namespace {

// The stock column of the exam list, in the form library's colour order:
// red 240, green 189, blue 15.
constexpr int StockColour = 0x0FBDF0;
const QString StockField = QStringLiteral("Giacenza");

// Narrows the shared layouts dataset to one workstation's row of one grid
// while it is read or written, and shows every row again afterwards, also
// when the write fails, so the next user of the dataset starts clean.
class LayoutRow {
public:
    LayoutRow(db::Dataset &layouts, const QString &key, const QString &computer) : m_layouts(layouts)
    {
        m_layouts.setFiltered(true);
        m_layouts.setFilter(QStringLiteral("NomeComputer = '%1' and NomeGriglia = '%2'")
                                .arg(QuoteSqlText(computer), QuoteSqlText(key)));
    }
    ~LayoutRow()
    {
        // A row the database refused must not stay pending in the shared
        // dataset: the next filter would try to write it again.
        if (m_layouts.State() != db::DatasetState::Browse)
            m_layouts.Cancel();
        m_layouts.setFilter(QString());
    }
    LayoutRow(const LayoutRow &) = delete;
    LayoutRow &operator=(const LayoutRow &) = delete;

    bool exists() const { return m_layouts.RecordCount() > 0; }
    QString text(const char *column) const { return field(column)->AsString(); }
    bool isNull(const char *column) const { return field(column)->IsNull(); }
    int number(const char *column) const { return field(column)->AsInteger(); }
    void set(const char *column, const QVariant &value) { field(column)->SetValue(value); }

private:
    db::Field *field(const char *column) const { return m_layouts.FieldByName(QLatin1String(column)); }
    db::Dataset &m_layouts;
};

struct LayoutLists {
    QString fields;
    QString widths;
    QString captions;
};

LayoutLists listsOf(const ui::DBGrid &grid)
{
    LayoutLists lists;
    const ui::DBGridColumns &columns = grid.Columns();
    for (int i = 0; i < columns.Count(); ++i) {
        const ui::DBGridColumn &column = columns.Items(i);
        lists.fields += column.FieldName() + QLatin1Char('|');
        lists.widths += QString::number(column.Width()) + QLatin1Char('|');
        lists.captions += column.TitleCaption() + QLatin1Char('|');
    }
    return lists;
}

// Rebuilds the columns entry by entry. At a width that is no number (or
// missing) it stops with that column added on its field, default width
// and no title, and answers false.
bool rebuildColumns(ui::DBGrid &grid, const LayoutLists &lists, bool colourStock)
{
    ui::DBGridColumns &columns = grid.Columns();
    columns.Clear();
    for (int i = 1, count = CountFields(lists.fields, '|'); i <= count; ++i) {
        ui::DBGridColumn &column = columns.Add();
        column.setFieldName(NthField(lists.fields, i, '|'));
        if (colourStock && column.FieldName() == StockField)
            column.setColor(StockColour);
        bool isNumber = false;
        const int width = NthField(lists.widths, i, '|').toInt(&isNumber);
        if (!isNumber)
            return false;
        column.setWidth(width);
        column.setTitleCaption(NthField(lists.captions, i, '|'));
    }
    return true;
}

struct StartupGrid {
    const char *key;
    bool colourStock;
};

// The start-up order; only the exam list shows the stock colour.
constexpr StartupGrid StartupGrids[] = {
    {"Form2_Griglia", true},
    {"frmGrigliaComuni_Griglia", false},
    {"frmTrovaCap", false},
    {"frmTrovaEsami", false},
    {"frmCategoriePazienti_Griglia", false},
    {"frmGrigliaCalendario", false},
    {"frmGrigliaPazienti", false},
    {"frmGrigliaAvvisi", false},
    {"frmGrigliaPianoLavoro", false},
    {"frmPiano_Lavoro_Dettaglio_1", false},
    {"frmPiano_Lavoro_Dettaglio_2", false},
    {"frmGrigliaGruppiEsami", false},
};

QMap<QString, QPointer<ui::DBGrid>> &startupRegistry()
{
    static QMap<QString, QPointer<ui::DBGrid>> grids;
    return grids;
}

} // namespace

void SaveGridLayout(const QString &key, ui::DBGrid &grid, db::Dataset &layouts,
                    const QString &computer, bool alsoDefaults)
{
    const LayoutLists lists = listsOf(grid);
    if (lists.widths.isEmpty())
        return;
    LayoutRow row(layouts, key, computer);
    if (!row.exists()) {
        layouts.setFilter(QString());
        layouts.Insert();
    }
    layouts.Edit();
    row.set("NomeGriglia", key);
    row.set("CampiUtente", lists.fields);
    row.set("WidthUtente", lists.widths);
    row.set("NomeComputer", computer);
    row.set("CaptionUtente", lists.captions);
    if (alsoDefaults || row.isNull("CampiPredefiniti")) {
        row.set("CampiPredefiniti", lists.fields);
        row.set("WidthPredefiniti", lists.widths);
        row.set("TotaleCampiPredefiniti", grid.Columns().Count());
        row.set("CaptionPredefiniti", lists.captions);
    }
    layouts.Post();
}

void RestoreGridLayout(const QString &key, ui::DBGrid &grid, db::Dataset &layouts,
                       const QString &computer, bool colourStock, bool useDefaults)
{
    bool restored = false;
    {
        const LayoutRow row(layouts, key, computer);
        const char *fields = useDefaults ? "CampiPredefiniti" : "CampiUtente";
        const char *widths = useDefaults ? "WidthPredefiniti" : "WidthUtente";
        // A layout stored for another design of the grid (a later version
        // added or dropped a column) starts again from the new design.
        const bool usable = row.exists() && row.number("TotaleCampiPredefiniti") == grid.Columns().Count()
            && !row.isNull("WidthUtente") && !row.isNull("CampiUtente") && !row.isNull(widths)
            && !row.isNull(fields);
        if (usable) {
            const LayoutLists lists{row.text(fields), row.text(widths),
                                    row.text(useDefaults ? "CaptionPredefiniti" : "CaptionUtente")};
            restored = rebuildColumns(grid, lists, colourStock);
        }
    }
    if (!restored)
        SaveGridLayout(key, grid, layouts, computer, true);
}

void RegisterStartupGrid(const QString &key, ui::DBGrid *grid)
{
    startupRegistry().insert(key, grid);
}

void RestoreStartupGridLayouts(db::Dataset &layouts, const QString &computer)
{
    for (const StartupGrid &startup : StartupGrids) {
        const QPointer<ui::DBGrid> grid = startupRegistry().value(QLatin1String(startup.key));
        if (grid)
            RestoreGridLayout(QLatin1String(startup.key), *grid, layouts, computer, startup.colourStock, false);
    }
}

void ResetGridLayout(const QString &key, ui::DBGrid &grid, db::Dataset &layouts, const QString &computer,
                     bool colourStock)
{
    RestoreGridLayout(key, grid, layouts, computer, colourStock, true);
    SaveGridLayout(key, grid, layouts, computer, false);
}

void RemoveGridColumn(ui::DBGrid &grid)
{
    const int column = grid.SelectedIndex();
    if (column >= 0 && column < grid.Columns().Count())
        grid.Columns().Delete(column);
}
