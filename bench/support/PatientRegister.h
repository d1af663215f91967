#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

struct sqlite3;

// A temporary database holding a register of generated patients, with a
// connection of the layer and a raw SQLite handle on the same file.
class PatientRegister {
public:
    explicit PatientRegister(int patients);
    ~PatientRegister();

    db::Connection &connection() { return *m_connection; }
    sqlite3 *raw() const { return m_raw; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<db::Connection> m_connection;
    sqlite3 *m_raw = nullptr;
};
