#include "platform/db/Row.h"

#include <QDateTime>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>

namespace db {

namespace {

constexpr qsizetype TextBlockChars = qsizetype(1) << 17;

} // namespace

RowStore::RowStore(int columns)
{
    m_columns.resize(size_t(columns));
}

RowStore::RowStore(int columns, const std::vector<Row> &rows) : RowStore(columns)
{
    for (const Row &row : rows)
        append(row);
}

RowStore::RowStore(RowStore &&) noexcept = default;
RowStore &RowStore::operator=(RowStore &&) noexcept = default;
RowStore::~RowStore() = default;

void RowStore::append(const QVariant *values)
{
    for (int i = 0; i < columnCount(); ++i)
        putValue(i, values[i]);
    endRow();
}

void RowStore::replace(int row, const Row &values)
{
    for (int i = 0; i < columnCount(); ++i)
        replaceValue(row, i, values[size_t(i)]);
}

// A text written over takes new room; the old characters stay unused until
// the rows are freed.
void RowStore::replaceValue(int row, int column, const QVariant &value)
{
    m_target = row;
    putValue(column, value);
    m_target = -1;
}

namespace {

// A copy of `used` items of `block` in a new block of `capacity`.
template <typename T>
void regrow(std::unique_ptr<T[]> &block, size_t used, size_t capacity)
{
    std::unique_ptr<T[]> grown(new T[capacity]);
    if (used > 0)
        std::memcpy(grown.get(), block.get(), used * sizeof(T));
    block = std::move(grown);
}

constexpr size_t FirstRoom = 64; // cells or characters: what a one-row query needs

} // namespace

// A column's first chunk of cells, and its first text block, start small
// and grow to full size as rows come: the forms open many datasets of one
// row or a few. Later chunks are made full and never move; cells name
// where their text lies by position, so a block that grows loses nothing.
void RowStore::put(int column, Tag tag, quint64 bits)
{
    ColumnCells &cells = m_columns[size_t(column)];
    const size_t row = size_t(m_target >= 0 ? m_target : m_rows);
    const size_t chunk = row >> ChunkShift;
    if (chunk == 0 && row >= cells.firstChunkRoom) {
        if (cells.tags.empty()) {
            cells.tags.emplace_back();
            cells.payload.emplace_back();
        }
        const size_t room = std::min(std::max(FirstRoom, 2 * cells.firstChunkRoom), ChunkMask + 1);
        regrow(cells.tags[0], cells.firstChunkRoom, room);
        regrow(cells.payload[0], cells.firstChunkRoom, room);
        cells.firstChunkRoom = room;
    }
    while (cells.tags.size() <= chunk) {
        cells.tags.emplace_back(new Tag[ChunkMask + 1]);
        cells.payload.emplace_back(new quint64[ChunkMask + 1]);
    }
    cells.tags[chunk][row & ChunkMask] = tag;
    cells.payload[chunk][row & ChunkMask] = bits;
}

// Room for `size` characters at the end of the column's texts: what is
// left of the last block (the first one grown when it is not yet full
// size), a new block, or one of its own for a text longer than a block. A
// text never spans two blocks.
char16_t *RowStore::reserveText(ColumnCells &cells, qsizetype size, quint64 &offset)
{
    const size_t block = size_t(cells.textEnd >> TextBlockShift);
    const qsizetype used = qsizetype(cells.textEnd & TextBlockMask);
    if (block < cells.texts.size() && used + size <= TextBlockChars) {
        if (used + size > cells.lastTextRoom) {
            const qsizetype room = std::min(std::max(2 * cells.lastTextRoom, used + size), TextBlockChars);
            regrow(cells.texts[block], size_t(used), size_t(room));
            cells.lastTextRoom = room;
        }
        offset = cells.textEnd;
        return cells.texts[block].get() + used;
    }
    const qsizetype room = cells.texts.empty() ? std::max(qsizetype(FirstRoom), size) : std::max(size, TextBlockChars);
    cells.texts.emplace_back(new char16_t[size_t(room)]);
    cells.lastTextRoom = room;
    offset = quint64(cells.texts.size() - 1) << TextBlockShift;
    return cells.texts.back().get();
}

void RowStore::putText(int column, QStringView text)
{
    if (quint64(text.size()) > LengthMask) {
        putAside(column, text.toString());
        return;
    }
    ColumnCells &cells = m_columns[size_t(column)];
    quint64 offset = 0;
    char16_t *at = reserveText(cells, text.size(), offset);
    std::memcpy(at, text.utf16(), size_t(text.size()) * sizeof(char16_t));
    putTextCell(column, cells, offset, text.size());
}

// Decoded straight into the column's texts: no QString is made per cell.
void RowStore::putUtf8(int column, const char *utf8, qsizetype size)
{
    if (quint64(size) > LengthMask) {
        putAside(column, QString::fromUtf8(utf8, size));
        return;
    }
    ColumnCells &cells = m_columns[size_t(column)];
    quint64 offset = 0;
    char16_t *at = reserveText(cells, size, offset);
    // Most cells are short and plain ASCII: widened here, byte by byte,
    // faster than a call into the decoder; any other byte hands the whole
    // text to it.
    qsizetype length = 0;
    while (length < size && static_cast<unsigned char>(utf8[length]) < 0x80) {
        at[length] = char16_t(utf8[length]);
        ++length;
    }
    if (length < size) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        length = reinterpret_cast<char16_t *>(
                     decoder.appendToBuffer(reinterpret_cast<QChar *>(at), QByteArrayView(utf8, size)))
            - at;
    }
    putTextCell(column, cells, offset, length);
}

// The cell of a text of `length` characters written at `offset`; a text
// longer than a block has that block to itself, the next one starts anew.
void RowStore::putTextCell(int column, ColumnCells &cells, quint64 offset, qsizetype length)
{
    cells.textEnd = length > TextBlockChars ? ((offset >> TextBlockShift) + 1) << TextBlockShift
                                            : offset + quint64(length);
    put(column, Tag::Text, (offset << LengthBits) | quint64(length));
}

void RowStore::putReal(int column, double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    put(column, Tag::Real, bits);
}

double RowStore::real(Cell cell)
{
    double value;
    std::memcpy(&value, &cell.bits, sizeof value);
    return value;
}

void RowStore::putAside(int column, const QVariant &value)
{
    put(column, Tag::Aside, m_aside.size());
    m_aside.push_back(value);
}

void RowStore::putValue(int column, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType: putNull(column); return;
    case QMetaType::QString: {
        const QString &text = *static_cast<const QString *>(value.constData());
        if (text.isNull())
            put(column, Tag::NullText, 0);
        else
            putText(column, text);
        return;
    }
    case QMetaType::LongLong: putInteger(column, *static_cast<const qlonglong *>(value.constData())); return;
    case QMetaType::Double: putReal(column, *static_cast<const double *>(value.constData())); return;
    case QMetaType::Bool: putBool(column, *static_cast<const bool *>(value.constData())); return;
    case QMetaType::QDateTime: {
        const QDateTime &moment = *static_cast<const QDateTime *>(value.constData());
        if (moment.isValid() && moment.timeSpec() == Qt::UTC) {
            putMoment(column, moment.toMSecsSinceEpoch());
            return;
        }
        break;
    }
    default: break;
    }
    putAside(column, value);
}

QVariant RowStore::value(int column, Cell cell) const
{
    switch (cell.tag) {
    case Tag::Null: return QVariant();
    case Tag::NullText: return QString();
    case Tag::Text: {
        const QStringView chars = text(column, cell);
        return chars.isEmpty() ? QString(QLatin1String("")) : chars.toString();
    }
    case Tag::Integer: return qint64(cell.bits);
    case Tag::Real: return real(cell);
    case Tag::False: return false;
    case Tag::True: return true;
    case Tag::Moment: return QDateTime::fromMSecsSinceEpoch(qint64(cell.bits), Qt::UTC);
    case Tag::Aside: return m_aside[size_t(cell.bits)];
    }
    return QVariant();
}

Row RowStore::row(int index) const
{
    Row values(static_cast<size_t>(columnCount()));
    for (int i = 0; i < columnCount(); ++i)
        values[size_t(i)] = value(index, i);
    return values;
}

} // namespace db
