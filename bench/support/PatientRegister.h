#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

struct sqlite3;

// A temporary database holding a register of generated patients, every
// column of every row filled, with a connection of the layer and a raw
// SQLite handle on the same file.
class PatientRegister {
public:
    explicit PatientRegister(int patients);
    ~PatientRegister();

    db::Connection &connection() { return *m_connection; }
    // The folder of the database ("archivio.mdb") and its workgroup file.
    QString folder() const { return m_dir.path(); }
    static QString account() { return QStringLiteral("account di prova"); }
    // For a second connection, such as a data module's.
    QString connectionString() const { return m_connectionString; }
    sqlite3 *raw() const { return m_raw; }
    // Copies the database and its workgroup file into `folder`; the
    // connection string of the copy, for work that changes the register.
    QString copyInto(const QString &folder) const;

private:
    QTemporaryDir m_dir;
    QString m_path;
    QString m_account;
    QString m_connectionString;
    std::unique_ptr<db::Connection> m_connection;
    sqlite3 *m_raw = nullptr;
};
