#pragma once

#include "core/schema/SystemTables.h"
#include "platform/db/Connection.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

// A temporary folder holding a new database of the full schema and its
// workgroup file, with a test account; opens connections to it. Without
// the reference data unless asked: fixtures add the few municipalities
// they need.
class TestDatabase {
public:
    explicit TestDatabase(ReferenceData data = ReferenceData::Omitted);

    QString folder() const { return m_dir.path() + QLatin1Char('/'); }
    QString path() const { return folder() + QStringLiteral("archivio.mdb"); }
    static QString account() { return QStringLiteral("account di prova"); }
    QString connectionString() const;

    std::unique_ptr<db::Connection> connect() const;
    // Runs SQLite SQL directly on the file (fixture rows, checks).
    void exec(const QString &sql) const;
    QString scalar(const QString &sql) const;

private:
    QTemporaryDir m_dir;
};
