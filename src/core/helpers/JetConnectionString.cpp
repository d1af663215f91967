#include "core/helpers/JetConnectionString.h"

#include <algorithm>

namespace {

// A value as the connection string carries it: as it is, or in double
// quotes (a quote inside doubled) when it holds a ";", begins with a quote
// or has blanks at its ends, which would otherwise end or change it.
QString connectionValue(const QString &value)
{
    const bool plain = !value.contains(u';') && !value.startsWith(u'"') && !value.startsWith(u'\'')
        && value.trimmed() == value;
    if (plain)
        return value;
    QString quoted = value;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Provider, account, data source and workgroup file: the part every
// program's string shares.
QString connectionHead(const QString &databasePath, const QString &account)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;User ID=") + connectionValue(account)
        + QStringLiteral(";Data Source=") + connectionValue(databasePath)
        + QStringLiteral(";Password=") + connectionValue(account)
        + QStringLiteral(";Mode=Share Deny None;Extended Properties='';Jet OLEDB:System database=")
        + connectionValue(DatabaseFolder(databasePath) + QStringLiteral("zor.mdw"));
}

} // namespace

QString DatabaseFolder(const QString &databasePath)
{
    const qsizetype last = std::max(databasePath.lastIndexOf(u'/'), databasePath.lastIndexOf(u'\\'));
    return databasePath.left(last + 1);
}

QString JetConnectionString(const QString &databasePath, const QString &account)
{
    return connectionHead(databasePath, account)
        + QStringLiteral(";Jet OLEDB:Registry Path='';Jet OLEDB:Database Password='';"
                         "Jet OLEDB:Engine Type=5;Jet OLEDB:Database Locking Mode=1;"
                         "Jet OLEDB:Global Partial Bulk Ops=2;Jet OLEDB:Global Bulk Transactions=1;"
                         "Jet OLEDB:New Database Password='';Jet OLEDB:Create System Database=False;"
                         "Jet OLEDB:Encrypt Database=False;Jet OLEDB:Don't Copy Locale on Compact=False;"
                         "Jet OLEDB:Compact Without Replica Repair=False;Jet OLEDB:SFP=False");
}

QString PrinterJetConnectionString(const QString &databasePath, const QString &account)
{
    return connectionHead(databasePath, account);
}
