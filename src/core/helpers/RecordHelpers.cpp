#include "core/helpers/RecordHelpers.h"

#include "core/helpers/HelperError.h"
#include "core/helpers/TextHelpers.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"

#include <QLocale>

namespace {

// Narrows the defaults dataset to one table's rows while they are applied
// and shows every row again afterwards, also when a default fails, so the
// next reader of the shared dataset never inherits a stale filter.
class DefaultsOfTable {
public:
    DefaultsOfTable(db::Dataset &defaults, const QString &tableName) : m_defaults(defaults)
    {
        m_defaults.setFilter(QStringLiteral("NomeTabella = '%1'").arg(QuoteSqlText(tableName)));
        m_defaults.setFiltered(true);
    }
    ~DefaultsOfTable() { m_defaults.setFilter(QString()); }
    DefaultsOfTable(const DefaultsOfTable &) = delete;
    DefaultsOfTable &operator=(const DefaultsOfTable &) = delete;

private:
    db::Dataset &m_defaults;
};

HelperError badDefault(const QString &column, const QString &value, const char *what)
{
    return HelperError(QStringLiteral("Il valore predefinito \"%1\" del campo \"%2\" non è %3.")
                           .arg(value, column, QLatin1String(what)));
}

bool isKnownDefaultType(const QString &type)
{
    return type == QLatin1String("t") || type == QLatin1String("n") || type == QLatin1String("f");
}

void applyDefault(db::Field &column, const QString &type, const QString &value)
{
    bool ok = true;
    if (type == QLatin1String("t")) {
        column.SetValue(value);
    } else if (type == QLatin1String("n")) {
        const int number = value.toInt(&ok, 10);
        if (!ok)
            throw badDefault(column.FieldName(), value, "un numero intero");
        column.SetValue(qint64(number));
    } else if (type == QLatin1String("f")) {
        const double number = QLocale().toDouble(value, &ok);
        if (!ok)
            throw badDefault(column.FieldName(), value, "un numero");
        column.SetValue(number);
    }
}

// The key of the current record; 0 when it has none (null, or no record).
qint64 currentKey(const db::Dataset &dataset, const QString &keyField)
{
    return dataset.FieldByName(keyField)->AsLargeInt();
}

// True when the record of that key is current afterwards.
bool locateUnlessCurrent(db::Dataset &dataset, const QString &keyField, qint64 key)
{
    return currentKey(dataset, keyField) == key || dataset.Locate(keyField, key);
}

// The write itself. A refusal comes back as the database's reason; the
// dataset keeps the record in edit with what the user typed. A value a
// bound control refused is thrown on: that control has told the user, and
// the caller must stop as it stops on a failed check.
SaveResult writeCurrentRecord(db::Dataset &dataset)
{
    try {
        dataset.Edit();
        dataset.Post();
    } catch (const db::PendingValueError &) {
        throw;
    } catch (const db::Error &error) {
        return {false, error.message()};
    }
    return {};
}

// The counter of the last insert on the dataset's own connection: the key
// of a new record whose write did not read its key back.
qint64 lastCounter(db::Dataset &dataset)
{
    db::Command identity(dataset.connection());
    identity.CommandText = QStringLiteral("SELECT @@IDENTITY as ID;");
    return identity.Execute()->FieldByName(QStringLiteral("ID"))->AsLargeInt();
}

} // namespace

QString FieldText(const db::Dataset &dataset, const char *field)
{
    return dataset.FieldByName(QLatin1String(field))->AsString();
}

void ApplyFieldDefaults(const QString &tableName, db::Dataset &target, db::Dataset &defaults)
{
    const DefaultsOfTable rows(defaults, tableName);
    target.Edit();
    defaults.First();
    while (!defaults.Eof()) {
        const QString type = defaults.FieldByName(QStringLiteral("Tipo"))->AsString();
        // A row of another type is ignored whole: its column is not even
        // looked up, so a row left for a column the table no longer has
        // does no harm.
        if (isKnownDefaultType(type))
            applyDefault(*target.FieldByName(defaults.FieldByName(QStringLiteral("NomeCampo"))->AsString()),
                         type, defaults.FieldByName(QStringLiteral("Valore"))->AsString());
        defaults.Next();
    }
}

SaveResult PostAndReposition(db::Dataset &dataset)
{
    SaveResult result = writeCurrentRecord(dataset);
    if (result) {
        dataset.Edit();
        dataset.UpdateRecord();
    }
    return result;
}

SaveResult PostAndLocate(db::Dataset &dataset, const QString &keyField)
{
    const bool isNew = dataset.FieldByName(keyField)->IsNull();
    qint64 key = currentKey(dataset, keyField);
    SaveResult result = writeCurrentRecord(dataset);
    if (!result)
        return result;
    if (isNew) {
        key = currentKey(dataset, keyField);
        if (key <= 0)
            key = lastCounter(dataset);
    }
    dataset.Requery();
    result.located = locateUnlessCurrent(dataset, keyField, key);
    return result;
}

void DeleteAndReposition(db::Dataset &dataset, const QString &keyField)
{
    if (dataset.RecordCount() == 0)
        return;
    const qint64 deletedKey = currentKey(dataset, keyField);
    dataset.Prior();
    const qint64 previousKey = currentKey(dataset, keyField);
    if (previousKey != deletedKey)
        dataset.Next();
    dataset.Delete();
    // When the first record went, its predecessor is itself: the search
    // finds nothing and the cursor stays on the record that followed.
    locateUnlessCurrent(dataset, keyField, previousKey);
}

void RequeryAndLocate(db::Dataset &dataset, const QString &keyField)
{
    const qint64 key = currentKey(dataset, keyField);
    if (key <= 0)
        return;
    dataset.Requery();
    locateUnlessCurrent(dataset, keyField, key);
}
