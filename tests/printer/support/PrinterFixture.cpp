/*
 * Sets up a temporary program folder, names it in an environment variable for the life of the
 * object, and writes rows to TempStampa. A row comes either from given columns, through
 * addRequest, or from the main program's own form, which requestPdfOfKind drives before it turns
 * the row into a PDF export. runStampa then runs the report printer on the same folder, so the
 * request has to be written before it.
 */
#include "PrinterFixture.h"

#include "core/DB.h"
#include "platform/system/Workstation.h"

#include <QFile>
#include <stdexcept>

PrinterFixture::PrinterFixture()
{
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder");
    write(QStringLiteral("Tolvanera.ini"), "[Database]\nAccount=" + TestDatabase::account().toUtf8() + "\n");
    write(QStringLiteral("percorso.txt"), m_database.path().toUtf8() + "\r\n");
    copyShippedTemplates(folder());
    m_database.exec(QStringLiteral(
        "update ditta set RagSoc = 'Laboratorio Ventura', Via = 'Via Roma', Numero = '12', "
        "Comune = 'Torino', Cap = '10100', Provincia = 'TO', PIva = '01234567897', Tel = '011 555123'"));
    qputenv("TOLVANERA_PROGRAM_FOLDER", folder().toUtf8());
}

PrinterFixture::~PrinterFixture()
{
    qunsetenv("TOLVANERA_PROGRAM_FOLDER");
}

void PrinterFixture::write(const QString &name, const QByteArray &bytes) const
{
    QFile f(file(name));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write fixture file");
}

// Names and values go into the statement as they stand, so text has to come through literal(),
// while a number such as 1 is passed bare.
void PrinterFixture::addRequest(const Columns &columns, const QString &computer) const
{
    QStringList names{QStringLiteral("NomeComputer")};
    QStringList values{literal(computer)};
    for (const auto &[name, value] : columns) {
        names << name;
        values << value;
    }
    m_database.exec(QStringLiteral("insert into TempStampa (%1) values (%2)")
                        .arg(names.join(QLatin1Char(',')), values.join(QLatin1Char(','))));
}

void PrinterFixture::addRequest(const Columns &columns) const
{
    addRequest(columns, sys::WorkstationName());
}

void PrinterFixture::requestPdfOfKind(int kind, int patient, int plan, const QString &pdf, bool landscape) const
{
    // The program starts the printer beside it: a stand-in that does nothing.
    const QString startedPrinter = file(QStringLiteral("Stampa"));
    write(QStringLiteral("Stampa"), "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(startedPrinter, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    Tform_DB data;
    NomeComputer = sys::WorkstationName();
    data.Connessione.setConnectionString(m_database.connectionString());
    data.Connessione.Open();
    data.cmdConnessioneClick();
    if (!data.TablePazienti.Locate(QStringLiteral("Id"), patient)
        || !data.TablePianoLavoro_Testata.Locate(QStringLiteral("Id"), plan))
        throw std::runtime_error("no such patient or work plan");
    TipoStampa = kind;
    data.Button2Click();
    QFile::remove(startedPrinter);
    // There is no where clause: every row of TempStampa is changed, also one an earlier addRequest
    // wrote.
    m_database.exec(
        QStringLiteral("update TempStampa set Esportazione = 1, FileEsportazione = %1, Filtro = 0, Setup = 0%2")
            .arg(literal(pdf), landscape ? QStringLiteral(", NomeReport = NomeReportLandscape") : QString()));
}

int PrinterFixture::runStampa() const
{
    // The leading :: reaches the free function; without it the name would mean this member, which
    // takes no folder.
    return ::runStampa(folder());
}

// Each apostrophe inside is doubled: D'Amico becomes 'D''Amico'.
QString literal(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}
