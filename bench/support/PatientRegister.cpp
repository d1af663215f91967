#include "PatientRegister.h"

#include "core/schema/SystemTables.h"
#include "platform/db/Workgroup.h"

#include <sqlite3.h>

PatientRegister::PatientRegister(int patients)
{
    const QString account = QStringLiteral("account di prova");
    const QString path = m_dir.path() + QStringLiteral("/archivio.mdb");
    CreateSystemDatabase(path);
    db::createWorkgroupFile(m_dir.path() + QStringLiteral("/zor.mdw"), account, account);
    sqlite3_open(path.toUtf8().constData(), &m_raw);
    sqlite3_exec(m_raw, "begin", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(m_raw,
                       "insert into Pazienti (Cognome, Nome, Via, Comune, CodFiscale, DataNascita, "
                       "NominativoVisualizzato, Sesso) values (?, ?, 'Via Roma', 'Milano', ?, "
                       "'1980-01-01 00:00:00', ?, 'M')",
                       -1, &insert, nullptr);
    const char *surnames[] = {"Rossi", "Romano", "Bianchi", "Ferrari", "Esposito", "Russo", "Colombo", "Ricci"};
    for (int i = 0; i < patients; ++i) {
        const QByteArray surname = QByteArray(surnames[i % 8]) + QByteArray::number(i);
        const QByteArray name = "Nome" + QByteArray::number(i % 977);
        sqlite3_bind_text(insert, 1, surname.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, "RSSMRA80A01H501U", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 4, (surname + " " + name).constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(m_raw, "commit", nullptr, nullptr, nullptr);
    m_connection = std::make_unique<db::Connection>();
    m_connectionString = QStringLiteral("Data Source=%1;User ID=%2;Password=%2").arg(path, account);
    m_connection->setConnectionString(m_connectionString);
    m_connection->Open();
}

PatientRegister::~PatientRegister()
{
    sqlite3_close(m_raw);
}
