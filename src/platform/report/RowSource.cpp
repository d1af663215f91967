#include "platform/report/RowSource.h"

#include "platform/db/Dataset.h"
#include "platform/db/Engine.h"
#include "platform/db/QueryReader.h"

#include <QDateTime>
#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace report {

int RowSource::columnIndex(const QString &name) const
{
    for (int i = 0; i < columnCount(); ++i) {
        if (column(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

namespace {

// Big enough that a block's bookkeeping is nothing beside its rows, small
// enough that the part of the last block left empty is nothing either.
constexpr size_t BlockSize = size_t(1) << 20;

// What a cell holds, its first byte.
enum Tag : char { NullTag, NullTextTag, TextTag, IntegerTag, RealTag, FalseTag, TrueTag, UtcDateTimeTag, AsideTag };

void putVarint(std::string &out, quint64 value)
{
    while (value >= 0x80) {
        out.push_back(char(value | 0x80));
        value >>= 7;
    }
    out.push_back(char(value));
}

quint64 takeVarint(const char *&at)
{
    quint64 value = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*at++);
        value |= quint64(byte & 0x7f) << shift;
        if (byte < 0x80)
            return value;
    }
}

template <typename T>
void putRaw(std::string &out, T value)
{
    out.append(reinterpret_cast<const char *>(&value), sizeof value);
}

template <typename T>
T takeRaw(const char *&at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
    return value;
}

// Small integers of either sign take few bytes.
quint64 zigzag(qint64 value)
{
    return (quint64(value) << 1) ^ quint64(value >> 63);
}

qint64 unzigzag(quint64 value)
{
    return qint64(value >> 1) ^ -qint64(value & 1);
}

void skipCell(const char *&at)
{
    switch (*at++) {
    case TextTag: {
        const quint64 length = takeVarint(at);
        at += length;
        break;
    }
    case IntegerTag:
    case AsideTag: takeVarint(at); break;
    case RealTag:
    case UtcDateTimeTag: at += sizeof(qint64); break;
    default: break;
    }
}

QVariant readCell(const char *at, const std::vector<QVariant> &aside)
{
    switch (*at++) {
    case NullTextTag: return QString();
    case TextTag: {
        const auto length = qsizetype(takeVarint(at));
        return QString::fromUtf8(at, length);
    }
    case IntegerTag: return unzigzag(takeVarint(at));
    case RealTag: return takeRaw<double>(at);
    case FalseTag: return false;
    case TrueTag: return true;
    case UtcDateTimeTag: return QDateTime::fromMSecsSinceEpoch(takeRaw<qint64>(at), Qt::UTC);
    case AsideTag: return aside.at(size_t(takeVarint(at)));
    default: return QVariant();
    }
}

const char *cellAt(const char *row, int column)
{
    for (int i = 0; i < column; ++i)
        skipCell(row);
    return row;
}

} // namespace

void TableRowSource::addRow(std::vector<QVariant> values)
{
    values.resize(m_columns.size());
    addRow(values.data());
}

void TableRowSource::addRow(const QVariant *values)
{
    m_encoded.clear();
    for (int i = 0; i < columnCount(); ++i)
        encodeCell(values[i]);
    storeEncodedRow();
}

void TableRowSource::encodeCell(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType: m_encoded.push_back(NullTag); return;
    case QMetaType::QString: {
        const QString text = value.toString();
        if (text.isNull()) {
            m_encoded.push_back(NullTextTag);
            return;
        }
        // Text with a lone surrogate would not come back from UTF-8 whole.
        if (!text.isValidUtf16())
            break;
        const QByteArray utf8 = text.toUtf8();
        m_encoded.push_back(TextTag);
        putVarint(m_encoded, quint64(utf8.size()));
        m_encoded.append(utf8.constData(), size_t(utf8.size()));
        return;
    }
    case QMetaType::LongLong:
        m_encoded.push_back(IntegerTag);
        putVarint(m_encoded, zigzag(value.toLongLong()));
        return;
    case QMetaType::Double:
        m_encoded.push_back(RealTag);
        putRaw(m_encoded, value.toDouble());
        return;
    case QMetaType::Bool: m_encoded.push_back(value.toBool() ? TrueTag : FalseTag); return;
    case QMetaType::QDateTime: {
        // The database layer's dates are all UTC-spec values.
        const QDateTime moment = value.toDateTime();
        if (!moment.isValid() || moment.timeSpec() != Qt::UTC)
            break;
        m_encoded.push_back(UtcDateTimeTag);
        putRaw(m_encoded, moment.toMSecsSinceEpoch());
        return;
    }
    default: break;
    }
    m_encoded.push_back(AsideTag);
    putVarint(m_encoded, m_aside.size());
    m_aside.push_back(value);
}

// A row that does not fit in what is left of the last block starts a new
// one, of its own size when it is bigger than a block. Blocks never grow
// past what they reserved, so no row moves once stored.
void TableRowSource::storeEncodedRow()
{
    if (m_blocks.empty() || m_blocks.back().capacity() - m_blocks.back().size() < m_encoded.size()) {
        std::vector<char> block;
        block.reserve(std::max(BlockSize, m_encoded.size()));
        m_blocks.push_back(std::move(block));
    }
    std::vector<char> &block = m_blocks.back();
    m_rows.push_back({quint32(m_blocks.size() - 1), quint32(block.size())});
    block.insert(block.end(), m_encoded.begin(), m_encoded.end());
    if (m_encoded.capacity() > BlockSize)
        std::string().swap(m_encoded);
}

// Rows are re-encoded in order into new blocks; each old block goes as soon
// as its last row is done, so the rows are never held twice.
void TableRowSource::convertRows(const std::function<void(std::vector<QVariant> &values)> &convert)
{
    std::vector<std::vector<char>> blocks;
    std::vector<Position> rows;
    std::vector<QVariant> aside;
    blocks.swap(m_blocks);
    rows.swap(m_rows);
    aside.swap(m_aside);
    m_rows.reserve(rows.size());
    std::vector<QVariant> values(m_columns.size());
    for (size_t row = 0; row < rows.size(); ++row) {
        const char *at = blocks[rows[row].block].data() + rows[row].offset;
        for (QVariant &value : values) {
            value = readCell(at, aside);
            skipCell(at);
        }
        convert(values);
        addRow(values.data());
        if (row + 1 == rows.size() || rows[row + 1].block != rows[row].block)
            std::vector<char>().swap(blocks[rows[row].block]);
    }
}

QVariant TableRowSource::value(int row, int column) const
{
    if (column < 0 || column >= columnCount())
        throw std::out_of_range("report row column");
    const Position &at = m_rows.at(size_t(row));
    return readCell(cellAt(m_blocks[at.block].data() + at.offset, column), m_aside);
}

namespace {

std::vector<Column> columnsOf(const db::Dataset &dataset)
{
    std::vector<Column> columns;
    for (int i = 0; i < dataset.FieldCount(); ++i)
        columns.push_back({dataset.Fields(i)->FieldName(), dataset.Fields(i)->Kind()});
    return columns;
}

struct Expression {
    int column;
    db::ExpressionKind kind;
};

// Expression columns get their kinds, and date ones their dates in place
// of the stored text.
void settleExpressions(TableRowSource &rows, const std::vector<Expression> &expressions)
{
    std::vector<int> dates;
    for (const Expression &expression : expressions) {
        rows.setColumnKind(expression.column, expression.kind.kind());
        if (expression.kind.kind() == db::FieldKind::DateTime)
            dates.push_back(expression.column);
    }
    if (dates.empty())
        return;
    rows.convertRows([&](std::vector<QVariant> &values) {
        for (int column : dates) {
            if (values[column].isValid())
                values[column] = db::parseStoredDate(values[column].toString());
        }
    });
}

} // namespace

std::shared_ptr<const RowSource> rowsOfDataset(const db::Dataset &dataset)
{
    auto rows = std::make_shared<TableRowSource>(columnsOf(dataset));
    std::vector<QVariant> values(dataset.FieldCount());
    for (int row = 0; row < dataset.RecordCount(); ++row) {
        for (int i = 0; i < dataset.FieldCount(); ++i)
            values[i] = dataset.valueAt(row, i);
        rows->addRow(values.data());
    }
    return rows;
}

std::shared_ptr<const RowSource> rowsOfQuery(db::Dataset &unopened)
{
    std::shared_ptr<TableRowSource> rows;
    std::vector<Expression> expressions;
    // The fields are known once the query runs, before its first row.
    const auto start = [&] {
        rows = std::make_shared<TableRowSource>(columnsOf(unopened));
        for (int i = 0; i < unopened.FieldCount(); ++i) {
            if (unopened.Fields(i)->ReadOnly())
                expressions.push_back({i, {}});
        }
    };
    unopened.ReadEachRow([&](const QVariant *values) {
        if (!rows)
            start();
        for (Expression &expression : expressions)
            expression.kind.see(values[expression.column]);
        rows->addRow(values);
    });
    if (!rows)
        start();
    settleExpressions(*rows, expressions);
    return rows;
}

} // namespace report
