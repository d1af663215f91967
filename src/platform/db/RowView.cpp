/*
 * Presents stored rows as a filtered, sorted list with a cursor. Rows stay at fixed storage
 * positions, and the view is a list of those positions, so filtering, sorting and removing never
 * move the data. The cursor is an index into the view and means another row once the view changes;
 * bookmarks name the storage position instead. After new rows are set the view is empty until it
 * is rebuilt, and rebuilding leaves the cursor for the caller to place.
 */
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

// Negative, zero or positive; only the sign counts. Nulls come first and equal each other. A
// string on either side decides before the column's kind does, since a value need not have the
// type its column suggests.
int compareValues(const QVariant &a, const QVariant &b, FieldKind kind)
{
    const bool aNull = isNull(a);
    const bool bNull = isNull(b);
    if (aNull || bNull)
        return aNull == bNull ? 0 : (aNull ? -1 : 1);
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return compareFolded(a.toString(), b.toString());
    if (kind == FieldKind::DateTime) {
        // Date and time are compared as they read, not as instants, so time zones play no part.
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

void RowView::reset(QVector<FilterColumn> columns, RowStore rows)
{
    m_columns = std::move(columns);
    m_rows = std::move(rows);
    m_deleted.assign(size_t(m_rows.rowCount()), false);
    m_view.clear();
    viewChanged();
    // Bookmarks carry this number, so those from the previous rows stop matching.
    ++m_opening;
    resetCursor();
}

void RowView::clear()
{
    // The opening number stays, but with no rows left indexOfBookmark() turns down every old
    // bookmark.
    m_rows = RowStore();
    m_deleted.clear();
    m_view.clear();
    viewChanged();
    m_current = -1;
    m_eof = m_bof = true;
}

std::shared_ptr<const CompiledFilter> RowView::compileFilter(const QString &text) const
{
    return CompiledFilter::compile(text, m_columns);
}

// "[Due Date] DESC, name" gives two keys, the first descending. An unknown field throws, and empty
// parts are skipped.
std::vector<RowView::SortKey> RowView::parseSort(const QString &text) const
{
    std::vector<SortKey> keys;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QStringList words = part.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        bool descending = false;
        // A direction needs a name before it: a lone "Desc" is taken as a field.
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
    m_view.resize(size_t(m_rows.rowCount()));
    int kept = 0;
    for (int i = 0; i < m_rows.rowCount(); ++i) {
        if (!m_deleted[i])
            m_view[kept++] = i;
    }
    m_view.resize(kept);
    // Filtering comes first so that only the rows kept are sorted; they are still in storage order
    // here, which is how ties stay.
    if (filter)
        filter->keepMatching(m_rows, m_view);
    sortView(sort);
    viewChanged();
}

void RowView::resort(const std::vector<SortKey> &sort)
{
    if (m_view.empty())
        return;
    // Taken before sorting, as m_current will point at another row afterwards.
    const Bookmark keep = currentBookmark();
    if (sort.empty())
        std::sort(m_view.begin(), m_view.end()); // back to the query's order
    else
        sortView(sort);
    viewChanged();
    // The lookup gives -1 when the record is not in the view; the cursor then goes to the first
    // row.
    setCursor(std::max(0, indexOfBookmark(keep)));
}

namespace {

// One sort key's values in the order of the view being sorted: texts
// folded once per sort, other values read where they are stored.
struct SortColumn {
    bool text = false;
    bool descending = false;
    FieldKind kind = FieldKind::Text;
    // For the first sort key this is filled only where the SortEntry does not hold the key whole.
    std::vector<QString> keys;      // text: the folded key, empty for Null
    std::vector<char> nulls;        // text: Null cells
    std::vector<QVariant> values;   // other kinds

    // `a` and `b` are positions in the view before the sort, not storage rows.
    int compare(int a, int b) const
    {
        if (!text)
            return compareValues(values[a], values[b], kind);
        if (nulls[a] || nulls[b])
            return nulls[a] == nulls[b] ? 0 : (nulls[a] ? -1 : 1);
        const int c = keys[a].compare(keys[b]);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
};

// The first sixteen characters of the first key's folded text as two
// numbers, a byte each, so that most comparisons are of integers sitting
// beside the row's position. A character past Latin-1 ends the numbers as
// a 255, which keeps their order true as far as they go; such a key, and
// one longer than sixteen, is compared whole when the numbers tie.
struct SortEntry {
    static constexpr int PrefixLength = 16;
    static constexpr qint8 Null = -1;
    // 17, above every whole length (0 to 16) as Null is below them, so shapes can be compared as
    // numbers.
    static constexpr qint8 Partial = PrefixLength + 1;

    quint64 high = 0;
    quint64 low = 0;
    int position = 0; // in the view before the sort
    qint8 shape = Null; // the key's length when the numbers hold it whole, else Partial

    bool whole() const { return shape != Partial; }

    // Bits are only added, so both numbers must still be zero. "ab" gives high 0x6162000000000000,
    // low 0 and shape 2.
    void pack(QStringView key)
    {
        shape = key.size() <= PrefixLength ? qint8(key.size()) : Partial;
        for (int i = 0; i < std::min<int>(int(key.size()), PrefixLength); ++i) {
            const char16_t c = key[i].unicode();
            quint64 &part = i < 8 ? high : low;
            part |= quint64(std::min<char16_t>(c, 255)) << (56 - 8 * (i % 8));
            // 255 itself counts as partial because it shares its byte with every higher character.
            // Packing stops here: two different characters may have tied, and a later one must not
            // decide between them.
            if (c >= 255) {
                shape = Partial;
                return;
            }
        }
    }

    // The key again from the numbers, for a whole one.
    QStringView unpack(char16_t (&buffer)[PrefixLength]) const
    {
        // Only for a shape from 0 to 16; the view returned points into the caller's buffer.
        for (int i = 0; i < shape; ++i)
            buffer[i] = char16_t(((i < 8 ? high : low) >> (56 - 8 * (i % 8))) & 0xFF);
        return QStringView(buffer, shape);
    }
};

// A short text of plain ASCII letters is its own key once lowered: no
// folded copy is made for it.
bool packPlain(SortEntry &entry, QStringView text)
{
    // Both refusals come before the entry is touched, so the caller can still pack the folded key
    // into it.
    if (text.size() > SortEntry::PrefixLength)
        return false;
    char16_t lowered[SortEntry::PrefixLength];
    for (int i = 0; i < int(text.size()); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80)
            return false;
        // These keys are compared with ones from sortKey(), so both must lower plain ASCII alike:
        // "A" (65) becomes "a" (97).
        lowered[i] = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    }
    entry.pack(QStringView(lowered, text.size()));
    return true;
}

// The first key of two rows: the numbers, then the whole keys.
int compareFirst(const SortEntry &a, const SortEntry &b, const SortColumn &column)
{
    if (!column.text)
        return column.compare(a.position, b.position);
    // The first character sits in the highest byte, so comparing the numbers compares the texts
    // from the left.
    if (a.high != b.high)
        return a.high < b.high ? -1 : 1;
    if (a.low != b.low)
        return a.low < b.low ? -1 : 1;
    // Null, the empty text and texts of zero characters all have zero numbers; the shape tells
    // them apart: Null (-1), then empty (0), then the longer.
    if ((a.whole() && b.whole()) || a.shape == SortEntry::Null || b.shape == SortEntry::Null)
        return a.shape == b.shape ? 0 : (a.shape < b.shape ? -1 : 1);
    char16_t bufferA[SortEntry::PrefixLength], bufferB[SortEntry::PrefixLength];
    // A whole key was never stored in column.keys and is rebuilt from its numbers. This happens
    // when 16 characters meet a longer text that starts with the same 16.
    const QStringView x = a.whole() ? a.unpack(bufferA) : QStringView(column.keys[a.position]);
    const QStringView y = b.whole() ? b.unpack(bufferB) : QStringView(column.keys[b.position]);
    const int c = x.compare(y);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace

// Ties keep the order the view had, so sorting by one field and then by another leaves equal rows
// in the first order.
void RowView::sortView(const std::vector<SortKey> &sort)
{
    if (sort.empty())
        return;
    const int count = int(m_view.size());
    std::vector<SortEntry> entries(count);
    for (int i = 0; i < count; ++i)
        entries[i].position = i;
    std::vector<SortColumn> columns(sort.size());
    QString scratch;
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
        const int field = sort[k].column;
        for (int i = 0; i < count; ++i) {
            const RowStore::Cell cell = m_rows.cell(m_view[i], field);
            if (!column.text) {
                column.values[i] = m_rows.value(field, cell);
            } else if (cell.tag == RowStore::Tag::Null) {
                // For the first key the entry is left as it was made, with shape Null.
                column.nulls[i] = true;
            } else if (k > 0) {
                // Only the first key has packed numbers; later ones are compared by their folded
                // text.
                column.keys[i] = sortKey(m_rows.textOf(field, cell, scratch).toString());
            } else if (const QStringView text = m_rows.textOf(field, cell, scratch); !packPlain(entries[i], text)) {
                QString key = sortKey(text.toString());
                entries[i].pack(key);
                if (!entries[i].whole())
                    column.keys[i] = std::move(key);
            }
        }
    }
    // Equal rows keep their order: the position breaks every tie.
    std::sort(entries.begin(), entries.end(), [&](const SortEntry &a, const SortEntry &b) {
        int c = compareFirst(a, b, columns[0]);
        // Descending flips the whole result, so Nulls then come last.
        if (c != 0)
            return (c < 0) != columns[0].descending;
        for (size_t k = 1; k < columns.size(); ++k) {
            c = columns[k].compare(a.position, b.position);
            if (c != 0)
                return (c < 0) != columns[k].descending;
        }
        // Not flipped by descending. std::sort does not keep equal items in order by itself, so
        // this is what makes the result definite.
        return a.position < b.position;
    });
    // Built apart, since the entries still refer to positions in the old view.
    std::vector<int> sorted(count);
    for (int i = 0; i < count; ++i)
        sorted[i] = m_view[entries[i].position];
    m_view = std::move(sorted);
}

void RowView::resetCursor()
{
    m_current = m_view.empty() ? -1 : 0;
    // The first row is current and the start flag is set as well; setCursor() clears both flags.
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
    // At the end the cursor stays on the last row and only m_eof changes. An empty view has
    // m_current at -1, so 0 < 0 fails and it ends here too.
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
    // Set after setCursor(), which clears both flags when there are rows.
    m_eof = true;
    m_bof = m_view.empty();
}

// A bookmark names the opening besides the row, so one kept from before a
// requery or a reopen never stands for another record.
RowView::Bookmark RowView::bookmarkOf(int storage) const
{
    // The opening is in the upper 32 bits and the storage row in the lower: opening 3, row 5 gives
    // 12884901893.
    return (m_opening << 32) | Bookmark(storage);
}

RowView::Bookmark RowView::bookmarkAt(int index) const
{
    return index >= 0 && index < int(m_view.size()) ? bookmarkOf(m_view[index]) : -1;
}

int RowView::indexOfBookmark(Bookmark bookmark) const
{
    const qint64 storage = bookmark & 0xFFFFFFFF;
    if (bookmark < 0 || (bookmark >> 32) != m_opening || storage >= m_rows.rowCount())
        return -1;
    // Built on the first lookup after a change, so each later one is a single read. A list that is
    // not empty is trusted, so it must be emptied whenever m_view changes. Rows filtered out or
    // removed stay at -1.
    if (m_positions.empty()) {
        m_positions.assign(size_t(m_rows.rowCount()), -1);
        for (int i = 0; i < int(m_view.size()); ++i)
            m_positions[size_t(m_view[i])] = i;
    }
    return m_positions[size_t(storage)];
}

int RowView::locate(int column, const QVariant &wanted) const
{
    const FieldKind kind = m_columns[column].kind;
    const bool text = isTextKind(kind);
    const QString wantedText = text ? wanted.toString() : QString();
    QString scratch;
    for (int i = 0; i < int(m_view.size()); ++i) {
        const RowStore::Cell cell = m_rows.cell(m_view[i], column);
        // Null cells match nothing, not even a wanted Null.
        if (cell.tag == RowStore::Tag::Null)
            continue;
        // Text has to match exactly, case included, unlike the folded comparison used for sorting.
        if (text ? m_rows.textOf(column, cell, scratch) == wantedText
                 : compareValues(m_rows.value(column, cell), wanted, kind) == 0)
            return i;
    }
    return -1;
}

// `position` runs from 0 to the view's size, and `row` needs one value per column. The row is
// stored last wherever it is shown, and no filter or sort is applied to it.
void RowView::insertAt(int position, Row row)
{
    const int storage = m_rows.rowCount();
    m_rows.append(row);
    m_deleted.push_back(false);
    m_view.insert(m_view.begin() + position, storage);
    viewChanged();
    setCursor(position);
}

void RowView::removeCurrent()
{
    // Needs a current row. The stored row is only marked, so other storage positions and bookmarks
    // stay valid, and rebuild() leaves it out.
    m_deleted[m_view[m_current]] = true;
    m_view.erase(m_view.begin() + m_current);
    viewChanged();
    // The same index now holds the following row. With the last of five removed, index 4 is
    // clamped to 3.
    setCursor(m_current);
}

} // namespace db
