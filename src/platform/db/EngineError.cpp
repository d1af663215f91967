/*
 * Turns a SQLite error code and message into an Italian sentence for the user. engineError reads
 * both from the handle, and engineErrorText picks the sentence by code, looking at the message's
 * wording only for plain errors. The engine's own text is always kept in the result.
 */
#include "platform/db/EngineError.h"

#include <QRegularExpression>

namespace db {

namespace {

// The engine words a plain failure (a statement it cannot run) in its
// text alone; the name it complains about follows the colon.
QString statementErrorText(const QString &detail)
{
    // "no such column: Eta" gives "column", which picks the sentence, and "Eta", which fills it.
    static const QRegularExpression missing(QStringLiteral("^no such (table|column): (.+)$"));
    const QRegularExpressionMatch named = missing.match(detail);
    if (named.hasMatch())
        return (named.captured(1) == QLatin1String("table")
                    ? QStringLiteral("La tabella \"%1\" non esiste nel database.")
                    : QStringLiteral("Il campo \"%1\" non esiste nella tabella o nella query."))
            .arg(named.captured(2));
    // The engine puts the offending word first, as in: near "FORM": syntax error. Hence a search
    // inside the text.
    if (detail.contains(QLatin1String("syntax error")) || detail.startsWith(QLatin1String("unrecognized token"))
        || detail == QLatin1String("incomplete input"))
        return QStringLiteral("L'istruzione SQL contiene un errore di sintassi.");
    // Empty tells engineErrorText that no wording fits.
    return {};
}

QString constraintText(int code)
{
    switch (code) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        return QStringLiteral("Esiste già un record con lo stesso valore: i doppioni non sono ammessi.");
    case SQLITE_CONSTRAINT_NOTNULL:
        return QStringLiteral("Un campo obbligatorio è rimasto vuoto.");
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        return QStringLiteral("Il record è legato ad altri dati dell'archivio: l'operazione non è ammessa.");
    case SQLITE_CONSTRAINT_CHECK:
        return QStringLiteral("Un valore non è ammesso per il suo campo.");
    default:
        return QStringLiteral("L'operazione non rispetta un vincolo del database.");
    }
}

} // namespace

QString engineErrorText(int code, const QString &detail)
{
    QString text;
    // Connections report extended codes (SQLITE_READONLY_DBMOVED, ...);
    // their low byte is the condition.
    switch (code & 0xff) {
    case SQLITE_ERROR:
        text = statementErrorText(detail);
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        text = QStringLiteral("Il database è bloccato da un'altra postazione. Riprovare tra poco.");
        break;
    case SQLITE_READONLY:
        text = QStringLiteral("Il database è in sola lettura: impossibile salvare le modifiche.");
        break;
    case SQLITE_CONSTRAINT:
        // Gets the whole code, since the low byte no longer tells constraints apart:
        // SQLITE_CONSTRAINT_UNIQUE is 2067, and 2067 & 0xff is 19, plain SQLITE_CONSTRAINT.
        text = constraintText(code);
        break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        text = QStringLiteral("Il file non è un database valido o è danneggiato.");
        break;
    case SQLITE_CANTOPEN:
        text = QStringLiteral("Impossibile aprire il file del database.");
        break;
    case SQLITE_IOERR:
        text = QStringLiteral("Errore di lettura o scrittura sul file del database.");
        break;
    case SQLITE_FULL:
        text = QStringLiteral("Spazio su disco esaurito: impossibile salvare.");
        break;
    default:
        break;
    }
    // Covers both unlisted codes and plain errors with unfamiliar wording.
    if (text.isEmpty())
        return QStringLiteral("Errore del database: %1").arg(detail);
    return text + QStringLiteral(" (") + detail + QLatin1Char(')');
}

Error engineError(sqlite3 *handle)
{
    // The handle describes its most recent failed call, so this must run before other work on it.
    return Error(engineErrorText(sqlite3_extended_errcode(handle), QString::fromUtf8(sqlite3_errmsg(handle))));
}

} // namespace db
