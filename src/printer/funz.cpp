#include "printer/funz.h"

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"

#include <QListWidget>

namespace stampa::funz {

std::unique_ptr<db::Connection> DbConnection;
QString PrintQuery;
QString PrintFilter;
bool FilterConfirmed = false;

namespace {

// A column that only links records or marks them cancelled means nothing
// to filter on.
bool isKeyOrCancellationColumn(const QString &name)
{
    const QString upper = name.toUpper();
    return upper == QLatin1String("ID") || upper.contains(QLatin1String("ID_"))
        || upper.contains(QLatin1String("_ID")) || upper == QLatin1String("ANNULLATO")
        || upper.contains(QLatin1String("HYPER_ID"));
}

} // namespace

void LoadFilterFields(QListWidget &list, const QString &query)
{
    list.clear();
    if (query.isEmpty() || !DbConnection)
        return;
    try {
        db::Command command(DbConnection.get());
        command.CommandText = QStringLiteral("SELECT TOP 1 * FROM (") + query + QLatin1Char(')');
        const std::unique_ptr<db::Dataset> firstRow = command.Execute();
        for (int i = 0; firstRow && i < firstRow->FieldCount(); ++i) {
            const QString name = firstRow->Fields(i)->FieldName();
            if (!isKeyOrCancellationColumn(name))
                list.addItem(name);
        }
    } catch (const db::Error &) {
        // A query that cannot run offers nothing to filter on; the user can
        // still confirm and print it unfiltered, and the runner then says
        // what is wrong with it.
    }
}

} // namespace stampa::funz
