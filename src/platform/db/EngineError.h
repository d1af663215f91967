#pragma once

#include "platform/db/DbError.h"

#include <sqlite3.h>

namespace db {

// The engine's last failure on a connection as the error users see: the
// common conditions in Italian, the engine's own words kept after them.
inline Error engineError(sqlite3 *handle)
{
    const QString detail = QString::fromUtf8(sqlite3_errmsg(handle));
    QString text;
    switch (sqlite3_errcode(handle)) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        text = QStringLiteral("Il database è bloccato da un'altra postazione. Riprovare tra poco.");
        break;
    case SQLITE_READONLY:
        text = QStringLiteral("Il database è in sola lettura: impossibile salvare le modifiche.");
        break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        text = QStringLiteral("Il file non è un database valido o è danneggiato.");
        break;
    case SQLITE_CANTOPEN:
        text = QStringLiteral("Impossibile aprire il file del database.");
        break;
    case SQLITE_FULL:
        text = QStringLiteral("Spazio su disco esaurito: impossibile salvare.");
        break;
    default:
        return Error(QStringLiteral("Errore del database: %1").arg(detail));
    }
    return Error(text + QStringLiteral(" (") + detail + QLatin1Char(')'));
}

} // namespace db
