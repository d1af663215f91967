#pragma once

#include <QDate>
#include <QString>
#include <QStringView>
#include <QTime>
#include <QVariant>
#include <memory>
#include <vector>

namespace db {

// One row of a query, its values in column order, typed by the column's
// kind: QString for text, qint64 for integers, double, bool for yes/no,
// QDateTime for dates, QByteArray for binary; an invalid QVariant is Null.
using Row = std::vector<QVariant>;

// The rows of an opening, held column by column in blocks: a cell is a tag
// byte and eight bytes of payload, a text's characters lie one after the
// other in its column's text blocks. Opening, freeing and scanning a column
// then touch a few large blocks instead of a heap block per value and per
// text, which is what a filter over a million rows waits on. value() gives
// back the very type and value that went in; values of rarer types (binary,
// dates that are not UTC-spec) are kept aside as they are.
class RowStore {
public:
    enum class Tag : quint8 { Null, NullText, Text, Integer, Real, False, True, Moment, Aside };
    // The Julian day of 1970-01-01, where a Moment's milliseconds start.
    static constexpr qint64 UnixEpochJulianDay = 2440588;
    // A date and time as they read, no time zone involved, as a Moment's
    // milliseconds: one number that orders moments as the calendar does.
    static qint64 momentOf(QDate date, QTime time)
    {
        return (date.toJulianDay() - UnixEpochJulianDay) * 86400000 + time.msecsSinceStartOfDay();
    }
    // A cell as stored: the tag and its payload (an integer, a double's
    // bits, milliseconds since 1970 UTC, or where a text lies).
    struct Cell {
        Tag tag;
        quint64 bits;
    };

    explicit RowStore(int columns = 0);
    RowStore(int columns, const std::vector<Row> &rows);
    RowStore(RowStore &&) noexcept;
    RowStore &operator=(RowStore &&) noexcept;
    ~RowStore();

    int columnCount() const { return int(m_columns.size()); }
    int rowCount() const { return m_rows; }

    // A new last row, or a row written over, from one value per column.
    void append(const QVariant *values);
    void append(const Row &row) { append(row.data()); }
    void replace(int row, const Row &values);
    void replaceValue(int row, int column, const QVariant &value);

    // Cell by cell, as the engine's rows are read: every column of row
    // rowCount() is put, then endRow() adds it.
    void putNull(int column) { put(column, Tag::Null, 0); }
    void putText(int column, QStringView text);
    void putUtf8(int column, const char *utf8, qsizetype size);
    void putInteger(int column, qint64 value) { put(column, Tag::Integer, quint64(value)); }
    void putReal(int column, double value);
    void putBool(int column, bool value) { put(column, value ? Tag::True : Tag::False, 0); }
    void putMoment(int column, qint64 msecsSinceEpoch) { put(column, Tag::Moment, quint64(msecsSinceEpoch)); }
    void putValue(int column, const QVariant &value);
    void endRow() { ++m_rows; }

    Cell cell(int row, int column) const
    {
        const ColumnCells &cells = m_columns[size_t(column)];
        const size_t chunk = size_t(row) >> ChunkShift, at = size_t(row) & ChunkMask;
        return {cells.tags[chunk][at], cells.payload[chunk][at]};
    }
    // The characters of a Text cell, in place.
    QStringView text(int column, Cell cell) const
    {
        const quint64 offset = cell.bits >> LengthBits;
        return QStringView(m_columns[size_t(column)].texts[offset >> TextBlockShift].get() + (offset & TextBlockMask),
                           qsizetype(cell.bits & LengthMask));
    }
    // A cell's text: a Text cell's characters in place, another value
    // converted into `scratch` as its variant's toString() would.
    QStringView textOf(int column, Cell cell, QString &scratch) const
    {
        if (cell.tag == Tag::Text)
            return text(column, cell);
        scratch = value(column, cell).toString();
        return scratch;
    }
    static double real(Cell cell);
    QVariant value(int column, Cell cell) const;
    QVariant value(int row, int column) const { return value(column, cell(row, column)); }
    Row row(int index) const;

private:
    static constexpr int ChunkShift = 14; // 16,384 cells of a column a chunk
    static constexpr size_t ChunkMask = (size_t(1) << ChunkShift) - 1;
    static constexpr int TextBlockShift = 17; // 128 Ki characters a text block
    static constexpr quint64 TextBlockMask = (quint64(1) << TextBlockShift) - 1;
    static constexpr int LengthBits = 24;
    static constexpr quint64 LengthMask = (quint64(1) << LengthBits) - 1;

    struct ColumnCells {
        std::vector<std::unique_ptr<Tag[]>> tags;
        std::vector<std::unique_ptr<quint64[]>> payload;
        std::vector<std::unique_ptr<char16_t[]>> texts;
        quint64 textEnd = 0;       // where the next text goes: block and position
        size_t firstChunkRoom = 0; // cells the first chunk holds
        qsizetype lastTextRoom = 0; // characters the last text block holds
    };

    void put(int column, Tag tag, quint64 bits);
    char16_t *reserveText(ColumnCells &cells, qsizetype size, quint64 &offset);
    void putTextCell(int column, ColumnCells &cells, quint64 offset, qsizetype length);
    void putAside(int column, const QVariant &value);

    std::vector<ColumnCells> m_columns;
    std::vector<QVariant> m_aside;
    int m_rows = 0;
    int m_target = -1; // the row being written over, -1 while appending
};

} // namespace db
