#pragma once

#include "platform/db/FieldKind.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace db {

struct ColumnDef {
    QString name;
    FieldKind kind;
    int textSize = 255; // only for FieldKind::Text
};

// One table of a database catalogue. Column order is part of the contract
// (forms address fields by position, export definitions store positions).
struct TableDef {
    QString name;
    QList<ColumnDef> columns;
    QString key;                // the column rows are written back by
    QList<QStringList> indexes; // columns the lists sort and search by

    const ColumnDef *column(const QString &name) const; // case-insensitive
};

// The CREATE TABLE statement of a table: declared types name the field
// kinds, text compares without regard to case (NOCASE), yes/no columns
// are never null, counters are never reused.
QString createTableSql(const TableDef &table);

// A database being made: its statements run inside the transaction that
// creates it, with bound values (null, integers, doubles, texts).
class SeedWriter {
public:
    virtual ~SeedWriter() = default;
    virtual void exec(const QString &sql) = 0;
    virtual void run(const QString &sql, const QVariantList &values) = 0;
    // One statement prepared once and run for each row: bulk loads.
    virtual void runForEach(const QString &sql, const QList<QVariantList> &rows) = 0;
};

// Makes a new database file at `path` with the tables and indexes of the
// catalogue, then lets `seed` write its rows, all in one transaction; the
// file is built under another name and renamed when complete, so a failure
// never leaves a half-made database. A plain SQLite file with a rollback
// journal. An existing file is never touched. Throws db::Error.
void createDatabase(const QString &path, const QList<TableDef> &tables,
                    const std::function<void(SeedWriter &)> &seed);

} // namespace db
