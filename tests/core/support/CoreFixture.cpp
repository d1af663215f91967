/*
 * Gives tests a temporary program folder, announced through an environment variable, and a data
 * module opened on a test database. ProgramFixture makes the module when connectDataModule is
 * called, so rows can be written first, and its destructor drops the module while the database
 * member still exists. The variable is process-wide, so two program folders must not be in use at
 * once.
 */
#include "CoreFixture.h"

#include "core/DB.h"

#include <QFile>
#include <stdexcept>

ProgramFolderFixture::ProgramFolderFixture()
{
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder");
    write(QStringLiteral("Tolvanera.ini"),
          "[Database]\nAccount=" + TestDatabase::account().toUtf8() + "\n");
    qputenv("TOLVANERA_PROGRAM_FOLDER", folder().toUtf8());
}

ProgramFolderFixture::~ProgramFolderFixture()
{
    qunsetenv("TOLVANERA_PROGRAM_FOLDER");
}

QByteArray ProgramFolderFixture::read(const QString &name) const
{
    QFile f(file(name));
    // A file that cannot be opened reads the same as an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void ProgramFolderFixture::write(const QString &name, const QByteArray &bytes) const
{
    QFile f(file(name));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write fixture file");
}

void ProgramFolderFixture::installStandInPrinter() const
{
    const QString name = QStringLiteral("Stampa");
    write(name, "#!/bin/sh\necho $# > \"$(dirname \"$0\")/stampa-avviata\"\n");
    QFile::setPermissions(file(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString sqliteText(const QString &text)
{
    // Doubling the inner apostrophes keeps the literal from ending early: PC D'ANNA becomes 'PC
    // D''ANNA'. The copy is there because replace changes the string it is called on.
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

QStringList MessagesShown(const ui::MessageService::Script &script)
{
    QStringList texts;
    for (const ui::ShownMessage &message : script.messages())
        texts.append(message.title + QStringLiteral(": ") + message.text);
    return texts;
}

ProgramFixture::ProgramFixture(ReferenceData data)
    : m_database(data)
{
}

ProgramFixture::~ProgramFixture()
{
    m_data.reset();
    form_DB = nullptr;
}

void ProgramFixture::connectDataModule()
{
    m_data = std::make_unique<Tform_DB>();
    form_DB = m_data.get();
    NomeComputer = testWorkstation();
    m_data->Connessione.setConnectionString(m_database.connectionString());
    m_data->Connessione.Open();
    m_data->cmdConnessioneClick();
}
