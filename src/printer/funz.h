#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <memory>

class QListWidget;

// What the job runner and the filter dialog share for the one job of a run.
namespace stampa::funz {

// Opened once by the job runner; the filter dialog reads through it too.
extern std::unique_ptr<db::Connection> DbConnection;
// The job's SELECT statement, as the print request gives it.
extern QString PrintQuery;
// Empty, or " Where " followed by the conditions the user added.
extern QString PrintFilter;
// True only when the filter dialog was left with "Conferma".
extern bool FilterConfirmed;

// Fills the list with the columns of the query a user may filter on: every
// column but the keys and the cancellation mark. A query that does not run
// leaves the list with what it holds by then (nothing, usually).
void LoadFilterFields(QListWidget &list, const QString &query);

} // namespace stampa::funz
