#pragma once

#include "platform/db/FieldKind.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace db {

struct ColumnDef {
    QString name;
    FieldKind kind;
    int textSize = 255; // only for FieldKind::Text
};

// One table of the system's database. Column order is part of the contract
// (forms address fields by position, export definitions store positions).
struct TableDef {
    QString name;
    QList<ColumnDef> columns;
    QString key;                // the column rows are written back by
    QList<QStringList> indexes; // columns the lists sort and search by

    const ColumnDef *column(const QString &name) const; // case-insensitive
};

// Every table, in a fixed order.
const QList<TableDef> &schemaTables();

// The table of that name without regard to letter case, or nullptr.
const TableDef *findTable(const QString &name);

// The CREATE TABLE statement of a table: declared types name the field
// kinds, text compares without regard to case (NOCASE), yes/no columns
// are never null, counters are never reused.
QString createTableSql(const TableDef &table);

// Makes a new database file at `path` with every table and index, the one
// options row, the one company row and the small reference tables a new
// installation needs. The file is a plain SQLite database with a rollback
// journal. An existing file is never touched. Throws db::Error.
void createDatabase(const QString &path);

} // namespace db
