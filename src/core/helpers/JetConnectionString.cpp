#include "core/helpers/JetConnectionString.h"

#include <algorithm>

namespace {

// Provider, account, data source and workgroup file: the part every
// program's string shares.
QString connectionHead(const QString &databasePath, const QString &account)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;User ID=") + account
        + QStringLiteral(";Data Source=") + databasePath
        + QStringLiteral(";Password=") + account
        + QStringLiteral(";Mode=Share Deny None;Extended Properties='';Jet OLEDB:System database=")
        + DatabaseFolder(databasePath) + QStringLiteral("zor.mdw");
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
