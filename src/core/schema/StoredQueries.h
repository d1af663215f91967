#pragma once

#include <QList>
#include <QString>

namespace db {
class SeedWriter;
}

// A named SELECT of QueryCreazioneStampe, in Jet SQL: what the export
// designer offers to choose from.
struct StoredQuery {
    QString descrizione;
    QString query;
};

// The stored queries a new database starts with, over the system's own
// tables, in the order they are written.
const QList<StoredQuery> &ShippedStoredQueries();

// Writes them into a new database.
void SeedStoredQueries(db::SeedWriter &database);
