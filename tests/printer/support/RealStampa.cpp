/*
 * Runs the built Stampa and the pdftotext tool as child processes, each with a time limit, and
 * finds the build's folder through PROGRAM_FOLDER.
 */
#include "RealStampa.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <stdexcept>

namespace {

QString buildProgramFolder()
{
    return qEnvironmentVariable("PROGRAM_FOLDER") + QLatin1Char('/');
}

} // namespace

void copyShippedTemplates(const QString &folder)
{
    const QDir shipped(buildProgramFolder());
    const QDir target(folder);
    // QFile::copy does not overwrite, so a template already in the folder stays.
    for (const QString &name : shipped.entryList({QStringLiteral("*.rpt")}, QDir::Files))
        QFile::copy(shipped.filePath(name), target.filePath(name));
}

int runStampa(const QString &folder)
{
    QProcess stampa;
    stampa.setWorkingDirectory(folder);
    stampa.start(buildProgramFolder() + QStringLiteral("Stampa"), {});
    if (!stampa.waitForStarted())
        throw std::runtime_error("Stampa did not start");
    if (!stampa.waitForFinished(60000)) {
        stampa.kill();
        // Waits for the killed process to be gone before its QProcess is destroyed.
        stampa.waitForFinished();
        return -1;
    }
    // A crash gives -1 too.
    return stampa.exitStatus() == QProcess::NormalExit ? stampa.exitCode() : -1;
}

namespace {

QString pdftotext(const QString &path, const QString &mode)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {mode, path, QStringLiteral("-")});
    // A missing tool or a timeout also gives empty text.
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
        return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

} // namespace

QString pdfText(const QString &path)
{
    return pdftotext(path, QStringLiteral("-layout"));
}

QString pdfDrawnText(const QString &path)
{
    // Compatibility normalization turns the single character ﬁ into f and i.
    return pdftotext(path, QStringLiteral("-raw")).normalized(QString::NormalizationForm_KC);
}
