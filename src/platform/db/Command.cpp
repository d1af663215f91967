/*
 * Compiles the translated text once to see what kind of statement it is, then either runs it and
 * reports the changed rows, or hands back an open Dataset.
 */
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Engine.h"

namespace db {

std::unique_ptr<Dataset> Command::Execute(int *rowsAffected)
{
    if (!m_connection || !m_connection->Connected())
        throw Error(QStringLiteral("Connessione al database non aperta."));
    const QString translated = m_connection->translated(CommandText);
    bool returnsRows;
    {
        // A statement that returns columns but also writes, such as an insert with a returning
        // clause, counts as not returning rows.
        const Statement probe(*m_connection->engine(), translated);
        returnsRows = probe.columnCount() > 0 && sqlite3_stmt_readonly(probe.get());
    }
    if (!returnsRows) {
        const int changed = m_connection->executeNative(translated);
        if (rowsAffected)
            *rowsAffected = changed;
        return nullptr;
    }
    auto dataset = std::make_unique<Dataset>(m_connection);
    dataset->SQL().Add(CommandText);
    dataset->Open();
    if (rowsAffected)
        *rowsAffected = 0;
    return dataset;
}

} // namespace db
