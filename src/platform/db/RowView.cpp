#include "platform/db/RowView.h"

#include "platform/db/DbError.h"
#include "platform/db/TextFold.h"

#include <QDateTime>
#include <algorithm>

namespace db {

namespace {

bool isNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

int compareValues(const QVariant &a, const QVariant &b, FieldKind kind)
{
    const bool aNull = isNull(a);
    const bool bNull = isNull(b);
    if (aNull || bNull)
        return aNull == bNull ? 0 : (aNull ? -1 : 1);
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return compareFolded(a.toString(), b.toString());
    if (kind == FieldKind::DateTime) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        if (x.date() != y.date())
            return x.date() < y.date() ? -1 : 1;
        return x.time() < y.time() ? -1 : (y.time() < x.time() ? 1 : 0);
    }
    if (kind == FieldKind::Binary)
        return a.toByteArray().compare(b.toByteArray());
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (y < x ? 1 : 0);
}

} // namespace

void RowView::reset(QVector<FilterColumn> columns, std::vector<Row> rows)
{
    m_columns = std::move(columns);
    m_rows = std::move(rows);
    m_deleted.assign(m_rows.size(), false);
    m_view.clear();
    ++m_opening;
    resetCursor();
}

void RowView::clear()
{
    m_rows.clear();
    m_deleted.clear();
    m_view.clear();
    m_current = -1;
    m_eof = m_bof = true;
}

std::shared_ptr<const CompiledFilter> RowView::compileFilter(const QString &text) const
{
    return CompiledFilter::compile(text, m_columns);
}

std::vector<RowView::SortKey> RowView::parseSort(const QString &text) const
{
    std::vector<SortKey> keys;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QStringList words = part.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        bool descending = false;
        if (words.size() > 1) {
            const QString direction = words.last().toUpper();
            if (direction == QLatin1String("DESC") || direction == QLatin1String("ASC")) {
                descending = direction == QLatin1String("DESC");
                words.removeLast();
            }
        }
        QString name = words.join(QLatin1Char(' '));
        if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
            name = name.mid(1, name.size() - 2);
        const auto column = std::find_if(m_columns.begin(), m_columns.end(), [&](const FilterColumn &c) {
            return c.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (column == m_columns.end())
            throw Error(QStringLiteral("Ordinamento non valido: il campo \"%1\" non esiste.").arg(name));
        keys.push_back({int(column - m_columns.begin()), descending});
    }
    return keys;
}

void RowView::rebuild(const CompiledFilter *filter, const std::vector<SortKey> &sort)
{
    m_view.clear();
    m_view.reserve(m_rows.size());
    for (int i = 0; i < int(m_rows.size()); ++i) {
        if (m_deleted[i])
            continue;
        if (filter && !filter->matches(m_rows[i].data()))
            continue;
        m_view.push_back(i);
    }
    sortView(sort);
}

void RowView::resort(const std::vector<SortKey> &sort)
{
    if (m_view.empty())
        return;
    const Bookmark keep = currentBookmark();
    if (sort.empty())
        std::sort(m_view.begin(), m_view.end()); // back to the query's order
    else
        sortView(sort);
    setCursor(std::max(0, indexOfBookmark(keep)));
}

namespace {

// One sort key's values in the order of the view being sorted: texts
// folded once per sort, other values read where they are stored.
struct SortColumn {
    bool text = false;
    bool descending = false;
    FieldKind kind = FieldKind::Text;
    std::vector<QString> keys;      // text: the folded key, empty for Null
    std::vector<char> nulls;        // text: Null cells
    std::vector<const QVariant *> values; // other kinds

    int compare(int a, int b) const
    {
        if (!text)
            return compareValues(*values[a], *values[b], kind);
        if (nulls[a] || nulls[b])
            return nulls[a] == nulls[b] ? 0 : (nulls[a] ? -1 : 1);
        const int c = keys[a].compare(keys[b]);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
};

// The first eight code units of a folded text as two numbers (zero for
// Null), so most comparisons of the first key are integer comparisons on
// data that sits beside the row's position; a tie goes on to the whole key.
struct SortEntry {
    quint64 high = 0;
    quint64 low = 0;
    int position = 0; // in the view before the sort
    int length = -1;  // of the key, -1 for Null
};

SortEntry entryOf(const SortColumn &column, int position)
{
    SortEntry entry;
    entry.position = position;
    if (!column.text || column.nulls[position])
        return entry;
    const QString &key = column.keys[position];
    entry.length = int(key.size());
    for (int i = 0; i < std::min(entry.length, 8); ++i) {
        quint64 &part = i < 4 ? entry.high : entry.low;
        part |= quint64(key.at(i).unicode()) << (48 - 16 * (i % 4));
    }
    return entry;
}

} // namespace

void RowView::sortView(const std::vector<SortKey> &sort)
{
    if (sort.empty())
        return;
    const int count = int(m_view.size());
    std::vector<SortColumn> columns(sort.size());
    for (size_t k = 0; k < sort.size(); ++k) {
        SortColumn &column = columns[k];
        column.descending = sort[k].descending;
        column.kind = m_columns[sort[k].column].kind;
        column.text = isTextKind(column.kind);
        if (column.text) {
            column.keys.resize(count);
            column.nulls.resize(count);
        } else {
            column.values.resize(count);
        }
        for (int i = 0; i < count; ++i) {
            const QVariant &v = m_rows[m_view[i]][sort[k].column];
            if (!column.text)
                column.values[i] = &v;
            else if (!v.isValid())
                column.nulls[i] = true;
            else
                column.keys[i] = sortKey(v.toString());
        }
    }
    std::vector<SortEntry> entries(count);
    for (int i = 0; i < count; ++i)
        entries[i] = entryOf(columns[0], i);
    // Equal rows keep their order: the position breaks every tie.
    std::sort(entries.begin(), entries.end(), [&](const SortEntry &a, const SortEntry &b) {
        if (a.high != b.high)
            return (a.high < b.high) != columns[0].descending;
        if (a.low != b.low)
            return (a.low < b.low) != columns[0].descending;
        // Keys of at most eight code units are whole in the numbers.
        const bool whole = columns[0].text && a.length <= 8 && b.length <= 8;
        if (whole && a.length != b.length)
            return (a.length < b.length) != columns[0].descending;
        for (size_t k = whole ? 1 : 0; k < columns.size(); ++k) {
            const SortColumn &column = columns[k];
            const int c = column.compare(a.position, b.position);
            if (c != 0)
                return (c < 0) != column.descending;
        }
        return a.position < b.position;
    });
    std::vector<int> sorted(count);
    for (int i = 0; i < count; ++i)
        sorted[i] = m_view[entries[i].position];
    m_view = std::move(sorted);
}

void RowView::resetCursor()
{
    m_current = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
}

void RowView::setCursor(int index)
{
    if (m_view.empty()) {
        m_current = -1;
        m_bof = m_eof = true;
        return;
    }
    m_current = std::clamp(index, 0, int(m_view.size()) - 1);
    m_bof = m_eof = false;
}

bool RowView::next()
{
    if (m_current + 1 < int(m_view.size())) {
        ++m_current;
        m_bof = m_eof = false;
        return true;
    }
    m_eof = true;
    return false;
}

bool RowView::prior()
{
    if (m_current > 0) {
        --m_current;
        m_bof = m_eof = false;
        return true;
    }
    m_bof = true;
    return false;
}

void RowView::last()
{
    setCursor(int(m_view.size()) - 1);
    m_eof = true;
    m_bof = m_view.empty();
}

// A bookmark names the opening besides the row, so one kept from before a
// requery or a reopen never stands for another record.
RowView::Bookmark RowView::bookmarkOf(int storage) const
{
    return (m_opening << 32) | Bookmark(storage);
}

RowView::Bookmark RowView::bookmarkAt(int index) const
{
    return index >= 0 && index < int(m_view.size()) ? bookmarkOf(m_view[index]) : -1;
}

int RowView::indexOfBookmark(Bookmark bookmark) const
{
    if (bookmark < 0 || (bookmark >> 32) != m_opening)
        return -1;
    const auto it = std::find(m_view.begin(), m_view.end(), int(bookmark & 0xFFFFFFFF));
    return it == m_view.end() ? -1 : int(it - m_view.begin());
}

int RowView::locate(int column, const QVariant &wanted) const
{
    const FieldKind kind = m_columns[column].kind;
    const bool text = isTextKind(kind);
    for (int i = 0; i < int(m_view.size()); ++i) {
        const QVariant &cell = rowAt(i)[column];
        if (!cell.isValid())
            continue;
        if (text ? cell.toString() == wanted.toString() : compareValues(cell, wanted, kind) == 0)
            return i;
    }
    return -1;
}

void RowView::insertAt(int position, Row row)
{
    const int storage = int(m_rows.size());
    m_rows.push_back(std::move(row));
    m_deleted.push_back(false);
    m_view.insert(m_view.begin() + position, storage);
    setCursor(position);
}

void RowView::removeCurrent()
{
    m_deleted[m_view[m_current]] = true;
    m_view.erase(m_view.begin() + m_current);
    setCursor(m_current);
}

} // namespace db
