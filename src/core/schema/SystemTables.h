#pragma once

#include <QList>
#include <QString>

namespace db {
struct TableDef;
}

// Every table of the system's database, in a fixed order. Column order is
// part of the contract: forms address fields by position and export
// definitions store positions.
const QList<db::TableDef> &SystemTables();

// The table of that name without regard to letter case, or nullptr.
const db::TableDef *FindSystemTable(const QString &name);

// Whether a new database gets the Italian municipalities, provinces,
// regions and countries. Every installation does; test fixtures that
// bring their own few rows leave them out.
enum class ReferenceData { Included, Omitted };

// Makes a new database file at `path` with every table and index, the one
// options row, the one company row and the reference rows a new
// installation needs, all in one transaction. An existing file is never
// touched. Throws db::Error.
void CreateSystemDatabase(const QString &path, ReferenceData data = ReferenceData::Included);
