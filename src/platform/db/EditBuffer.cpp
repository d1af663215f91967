/*
 * Holds one row while it is edited or inserted and writes it back to the base tables behind a
 * query's columns. prepare() fixes the columns and must come before start(), which copies the row
 * in; write() compares that copy with the row as read and sends the differences table by table.
 * The writes run inside a savepoint and report trouble by throwing Error, which write() turns into
 * a rollback and a message. An update carries the old values in its where clause, so a concurrent
 * change shows up as zero rows changed.
 */
#include "platform/db/EditBuffer.h"

#include "platform/db/Engine.h"
#include "platform/db/QueryReader.h"

#include <QStringList>

namespace db {

namespace {

// Null and invalid count as the same value, so a field left empty is not seen as a change, while
// Null against 0 or an empty text is one.
bool sameValue(const QVariant &a, const QVariant &b)
{
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull == bNull;
    return a == b;
}

} // namespace

void EditBuffer::prepare(std::vector<Column> columns, QString rereadSql, int rereadKey)
{
    m_columns = std::move(columns);
    m_rereadSql = std::move(rereadSql);
    m_rereadKey = rereadKey;
    // The old values are indexed by the previous columns, so they cannot outlive them.
    discard();
}

void EditBuffer::start(const Row &row, bool inserting)
{
    // A copy: the caller keeps the row as read and passes it to write() as `original`, with the
    // same column order.
    m_values = row;
    m_inserting = inserting;
}

void EditBuffer::discard()
{
    // With no values left, value() and setValue() have nothing to index until the next start().
    m_values.clear();
    m_inserting = false;
}

// Gives the index of the first key column that comes from `table`, or -1 when the query does not
// select its key; callers must test for -1 before indexing.
int EditBuffer::keyColumnOf(const QString &table) const
{
    for (int i = 0; i < int(m_columns.size()); ++i)
        if (m_columns[i].isKey && m_columns[i].originTable == table)
            return i;
    return -1;
}

QString EditBuffer::insertTable() const
{
    // A new row goes into the table that owns most of the columns.
    QString best;
    // Starting at 0 with a strict comparison makes the first table win a tie. Writable columns
    // from A, B, B count 1, 2, 2 and give B; A, B count 1, 1 and give A. With no writable column
    // the name stays empty, which write() takes as not updatable.
    int bestCount = 0;
    for (const Column &column : m_columns) {
        if (column.readOnly)
            continue;
        int count = 0;
        for (const Column &other : m_columns)
            count += !other.readOnly && other.originTable == column.originTable;
        if (count > bestCount) {
            best = column.originTable;
            bestCount = count;
        }
    }
    return best;
}

void EditBuffer::write(Engine &engine, const Row &original)
{
    if (m_inserting && insertTable().isEmpty())
        throw Error(QStringLiteral("Impossibile inserire un record: la query non è aggiornabile."));
    // Outside a transaction the savepoint opens one and its release commits; inside one it nests,
    // and the outer transaction still decides.
    engine.execute(QStringLiteral("SAVEPOINT dataset_post"));
    try {
        writeTables(engine, original);
        engine.execute(QStringLiteral("RELEASE dataset_post"));
    } catch (const Error &e) {
        // When the engine has already undone the whole transaction (a full
        // disk, an I/O error) there is no savepoint left to return to.
        if (engine.inTransaction()) {
            // Rolling back to a savepoint leaves it open, so it must also be released or the
            // transaction would stay open.
            engine.execute(QStringLiteral("ROLLBACK TO dataset_post"));
            engine.execute(QStringLiteral("RELEASE dataset_post"));
        }
        throw Error(QStringLiteral("Impossibile salvare il record: %1").arg(e.message()));
    }
    // This runs after the release, so a failure here does not undo the write. If the row is not
    // found by its key, the values as typed are kept.
    if (m_rereadKey >= 0 && m_values[m_rereadKey].isValid()) {
        Row fresh = readRowByKey(engine, m_rereadSql, m_values[m_rereadKey], m_columns);
        if (!fresh.empty())
            m_values = std::move(fresh);
    }
}

void EditBuffer::writeTables(Engine &engine, const Row &original)
{
    // Tables are listed once each, in the order their first writable column appears.
    QStringList tables;
    for (const Column &column : m_columns)
        if (!column.readOnly && !tables.contains(column.originTable))
            tables.append(column.originTable);
    const QString newRowTable = m_inserting ? insertTable() : QString();
    for (const QString &table : tables) {
        std::vector<int> columns;
        for (int i = 0; i < int(m_columns.size()); ++i) {
            if (m_columns[i].readOnly || m_columns[i].originTable != table)
                continue;
            // On an insert, fields never given a value are left out so the table's defaults apply;
            // on an update, unchanged fields are left out so they are neither overwritten nor
            // checked.
            if (m_inserting ? m_values[i].isValid() : !sameValue(m_values[i], original[i]))
                columns.push_back(i);
        }
        const int key = keyColumnOf(table);
        if (m_inserting && table == newRowTable)
            insertInto(engine, table, columns, key);
        else if (!m_inserting && !columns.empty())
            updateIn(engine, table, columns, key, original);
    }
}

void EditBuffer::insertInto(Engine &engine, const QString &table, const std::vector<int> &columns, int key)
{
    QStringList names, marks;
    for (int c : columns) {
        names.append(quoteName(m_columns[c].originColumn));
        marks.append(QStringLiteral("?"));
    }
    // A row with nothing filled in still has to be created, and SQL does not accept an empty
    // column list there.
    const QString sql = columns.empty()
        ? QStringLiteral("insert into %1 default values").arg(quoteName(table))
        : QStringLiteral("insert into %1 (%2) values (%3)")
              .arg(quoteName(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    Statement insert(engine, sql);
    for (size_t i = 0; i < columns.size(); ++i)
        insert.bind(int(i) + 1, m_values[columns[i]]);
    insert.run();
    // A key the user did not type was assigned by the engine. It is taken before another insert
    // can replace it, and write() needs it to read the row back.
    if (key >= 0 && !m_values[key].isValid())
        m_values[key] = engine.lastInsertId();
}

namespace {

// A condition that holds while a column still stores `original`, the value
// this workstation read, with the values it binds. A yes/no read as False
// may be stored as Null; a date may be stored without its time; text is
// compared exactly, letter case included.
QString stillHolds(const Column &column, const QVariant &original, QVariantList &binds)
{
    // Appends to `binds` exactly as many values as the condition has question marks: none for
    // Null, two for a date, otherwise one. A date read as midnight on 5 March 2024 is tried as
    // "2024-03-05 00:00:00" and as "2024-03-05".
    const QString name = quoteName(column.originColumn);
    if (!original.isValid() || original.isNull())
        return name + QStringLiteral(" is null");
    binds.append(original);
    switch (original.typeId()) {
    case QMetaType::Bool:
        return QStringLiteral("coalesce(%1 <> 0, 0) = ?").arg(name);
    case QMetaType::QDateTime:
        binds.append(original.toDateTime().toString(QStringLiteral("yyyy-MM-dd")));
        return QStringLiteral("(%1 = ? or %1 = ?)").arg(name);
    case QMetaType::QString:
        return name + QStringLiteral(" = ? collate binary");
    default:
        return name + QStringLiteral(" = ?");
    }
}

QString columnNames(const std::vector<Column> &all, const std::vector<int> &columns)
{
    QStringList names;
    for (int c : columns)
        names.append(all[c].name);
    return names.join(QStringLiteral(", "));
}

} // namespace

// Only the columns this workstation changed are written, and only while
// they still hold what it read: another workstation's save of the same
// field in between is never overwritten unseen, while its save of other
// fields of the row stays and shows when the row is read back.
void EditBuffer::updateIn(Engine &engine, const QString &table, const std::vector<int> &columns, int key,
                          const Row &original)
{
    // Without the key the where clause could not single out the row.
    if (key < 0)
        throw Error(QStringLiteral("Impossibile salvare: la tabella \"%1\" non ha una chiave nella query.").arg(table));
    QStringList sets, checks;
    QVariantList checked;
    for (int c : columns) {
        sets.append(quoteName(m_columns[c].originColumn) + QStringLiteral(" = ?"));
        checks.append(stillHolds(m_columns[c], original[c], checked));
    }
    const QString keyName = quoteName(m_columns[key].originColumn);
    Statement update(engine, QStringLiteral("update %1 set %2 where %3 = ? and %4")
                                 .arg(quoteName(table), sets.join(QStringLiteral(", ")), keyName,
                                      checks.join(QStringLiteral(" and "))));
    // Binding follows the order of the marks in the text: new values, key, old values. With a text
    // and a date changed, the new values take 1 and 2, the key 3, the old text 4 and the old date
    // 5 and 6.
    int position = 1;
    for (int c : columns)
        update.bind(position++, m_values[c]);
    // The key as read, since an edited key is not in the table yet.
    update.bind(position++, original[key]);
    for (const QVariant &value : std::as_const(checked))
        update.bind(position++, value);
    update.run();
    if (engine.changes() > 0)
        return;
    // No row matched: either the key is gone, or the row is there and a checked column holds
    // something else. This query tells the two apart for the message.
    Statement exists(engine, QStringLiteral("select 1 from %1 where %2 = ?").arg(quoteName(table), keyName));
    exists.bind(1, original[key]);
    if (!exists.step())
        throw Error(QStringLiteral("il record è stato eliminato da un'altra postazione."));
    throw Error(QStringLiteral("Il record è stato modificato da un'altra postazione (%1). I valori scritti restano "
                               "nella scheda: annullare e ricaricare per leggere quelli attuali.")
                    .arg(columnNames(m_columns, columns)));
}

void EditBuffer::remove(Engine &engine, const Row &row) const
{
    // The same table that would receive a new row loses this one; rows of joined tables stay.
    const int key = keyColumnOf(insertTable());
    if (key < 0)
        throw Error(QStringLiteral("Impossibile eliminare: la query non è aggiornabile."));
    Statement statement(engine, QStringLiteral("delete from %1 where %2 = ?")
                                    .arg(quoteName(m_columns[key].originTable), quoteName(m_columns[key].originColumn)));
    // Matches by key alone, without comparing the other fields, and a row already gone raises no
    // error.
    statement.bind(1, row[key]);
    statement.run();
}

} // namespace db
