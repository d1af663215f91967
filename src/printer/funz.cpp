#include "printer/funz.h"

#include "core/helpers/FilterBounds.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"

#include <QListWidget>

namespace stampa::funz {

std::unique_ptr<db::Connection> DbConnection;
QString PrintQuery;
QString PrintFilter;
bool FilterConfirmed = false;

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
            if (!IsKeyLikeColumn(name))
                list.addItem(name);
        }
    } catch (const db::Error &) {
        // A query that cannot run offers nothing to filter on; the user can
        // still confirm and print it unfiltered, and the runner then says
        // what is wrong with it.
    }
}

} // namespace stampa::funz
