/*
 * Builds small reports and row sources for tests, and turns exported PDF files back into text or a
 * page count. The reading is done by the external programs pdftotext and pdfinfo, which must be
 * found on the search path.
 */
#include "ReportFixture.h"

#include "platform/report/TemplateReader.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

std::shared_ptr<report::TableRowSource> rowsOf(std::vector<report::Column> columns,
                                               std::vector<std::vector<QVariant>> rows)
{
    auto source = std::make_shared<report::TableRowSource>(std::move(columns));
    for (auto &row : rows)
        source->addRow(std::move(row));
    return source;
}

std::shared_ptr<report::Report> reportOf(const QByteArray &xml)
{
    return std::make_shared<report::Report>(report::readTemplate(xml, QStringLiteral("prova.rpt")),
                                            QStringLiteral("prova.rpt"));
}

QString pdfTextOfFile(const QString &path, bool layout)
{
    QProcess pdftotext;
    QStringList arguments;
    if (layout)
        arguments << QStringLiteral("-layout");
    // The dash makes pdftotext write to standard output, where the result is collected, instead of
    // to a file.
    arguments << path << QStringLiteral("-");
    pdftotext.start(QStringLiteral("pdftotext"), arguments);
    // A failure only prints a warning; the caller still gets whatever was written, possibly
    // nothing.
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0)
        qWarning("pdftotext failed: %s", pdftotext.readAllStandardError().constData());
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

int pdfPageCount(const QString &path)
{
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {path});
    pdfinfo.waitForFinished(60000);
    const QString info = QString::fromUtf8(pdfinfo.readAllStandardOutput());
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    // -1 stands for no count found, for instance when pdfinfo did not run, and cannot be mistaken
    // for a number of pages.
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QString pdfTextOf(report::Report &report, bool layout)
{
    QTemporaryDir folder;
    // A copy, since the lines below change the report's own settings; it is put back after the
    // export so that the caller finds them as before.
    const report::ExportSettings saved = report.ExportOptions();
    report.ExportOptions().DiskFileName = folder.filePath(QStringLiteral("prova.pdf"));
    report.ExportOptions().FormatType = report::ExportPdf;
    report.Export();
    report.ExportOptions() = saved;
    // The file must be read before returning, because the folder and the PDF in it are deleted
    // with the local variable.
    return pdfTextOfFile(folder.filePath(QStringLiteral("prova.pdf")), layout);
}

// Returns the first match in section order, or null if there is none. Subreports inside other
// subreports are not searched.
report::Subreport *subreportNamed(report::Report &report, const QString &name)
{
    for (auto &section : report.Sections()) {
        for (auto &object : section.ReportObjects()) {
            if (object.Kind() == 5 && object.Name() == name)
                return object.OpenSubreport();
        }
    }
    return nullptr;
}
