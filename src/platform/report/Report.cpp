/*
 * Holds a report's settings (printer, paper, rows, parameters, export options) and turns them into
 * pages, a print job or an export file. Rows and parameters set through the database, sub-report
 * and parameter objects all land in the one Binding the Report owns, keyed by definition or by
 * name. Nothing is laid out while settings change: render, layOut, print and Export each take a
 * fresh snapshot through renderInput and pass it to the pre-renderer. Settings must therefore be
 * complete before one of these is called, and a printer has to go through configure before print.
 */
#include "platform/report/Report.h"

#include "platform/report/PagePainter.h"
#include "platform/report/PreRenderer.h"
#include "platform/report/ReportError.h"
#include "platform/report/TemplateReader.h"
#include "platform/report/TextExport.h"
#include "platform/ui/MessageService.h"

#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>

namespace report {

namespace {

QString effectivePrinter(const QString &name)
{
    return name.isEmpty() ? QPrinterInfo::defaultPrinterName() : name;
}

// The print system tells a queue's device only through its own tool.
QString deviceOf(const QString &printer)
{
    if (printer.isEmpty())
        return {};
    QProcess lpstat;
    lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-v"), printer});
    if (!lpstat.waitForFinished(3000) || lpstat.exitCode() != 0)
        return {};
    const QString line = QString::fromLocal8Bit(lpstat.readAllStandardOutput()).trimmed();
    // The reply reads like "device for Q1: usb:/dev/lp0". The search is for a colon followed by a
    // blank, so the colon inside the device itself does not match, and skipping two characters
    // leaves "usb:/dev/lp0".
    const qsizetype colon = line.indexOf(QLatin1String(": "));
    return colon < 0 ? QString() : line.mid(colon + 2);
}

int orientationOf(const QPageLayout &layout)
{
    return layout.orientation() == QPageLayout::Landscape ? LandscapeOrientation : PortraitOrientation;
}

} // namespace

void ReportDatabase::SetDataSource(std::shared_ptr<const RowSource> rows, int dataTag, int tableNumber)
{
    if (dataTag != RowSourceDataTag || tableNumber != 1)
        throw Error(QStringLiteral("Origine dati non gestita (tipo %1, tabella %2): il report riceve solo righe "
                                   "(tipo 3) per la sua prima tabella.")
                        .arg(dataTag)
                        .arg(tableNumber));
    // The key is the definition's address, the same one the pre-renderer looks up, so the main
    // report and each sub-report keep separate rows. Setting rows again replaces the earlier ones.
    if (rows)
        m_binding.rows.insert(&m_definition, std::move(rows));
    else
        m_binding.rows.remove(&m_definition);
}

ReportObject::ReportObject(Binding &binding, const ObjectDef &object) : m_object(object)
{
    if (object.subreport)
        m_subreport = std::make_unique<Subreport>(binding, *object.subreport);
}

// The object keeps ownership of the result, which must not be deleted or used after the report is
// gone.
Subreport *ReportObject::OpenSubreport()
{
    if (!m_subreport)
        throw Error(QStringLiteral("L'oggetto \"%1\" del report non è un sottoreport.").arg(m_object.name));
    return m_subreport.get();
}

ReportSection::ReportSection(Binding &binding, const SectionDef &section) : m_section(section)
{
    for (const ObjectDef &object : section.objects)
        m_objects.emplace_back(binding, object);
}

// The initialisers rely on the member order in the class: m_definition comes first because the
// later ones read it, and the parameter is null once moved from. The database, parameters and
// sections keep references to m_binding and into the definition.
Report::Report(std::shared_ptr<const ReportDefinition> definition, const QString &fileName)
    : m_definition(std::move(definition)),
      m_fileName(fileName),
      m_database(m_binding, *m_definition),
      m_paper(m_definition->page.paper),
      m_orientation(m_definition->page.orientation)
{
    for (const QString &name : m_definition->parameters)
        m_parameters.emplace_back(m_binding, name);
    for (const SectionDef &section : m_definition->sections)
        m_sections.emplace_back(m_binding, section);
}

// Throws before the dialog opens if the chosen printer is not installed, since configure checks
// it. Cancelling leaves every setting untouched.
bool Report::PrinterSetup(QWidget *owner)
{
    QPrinter printer(QPrinter::HighResolution);
    configure(printer);
    if (!ui::MessageService::previewSetup(owner, printer))
        return false;
    const QString name = printer.printerName();
    // The name is stored even if the default printer was accepted, so from here on the report
    // stays with that queue when the system default changes.
    m_printer = PrinterChoice{QPrinterInfo::printerInfo(name).makeAndModel(), name, deviceOf(name)};
    m_orientation = orientationOf(printer.pageLayout());
    // A custom size has no id that could be kept in m_paper, so the previous paper stays.
    if (printer.pageLayout().pageSize().id() != QPageSize::Custom)
        m_paper = printer.pageLayout().pageSize().id();
    // Shifted by one to keep 0 free for the printer's own choice: tray 0 is stored as 1, and
    // configure subtracts the one again.
    m_paperSource = int(printer.paperSource()) + 1;
    return true;
}

// With no printer name the stored driver is ignored and the current default printer is asked;
// PortName treats the port the same way.
QString Report::DriverName() const
{
    return m_printer.name.isEmpty() ? QPrinterInfo::defaultPrinter().makeAndModel() : m_printer.driver;
}

QString Report::PrinterName() const
{
    return effectivePrinter(m_printer.name);
}

QString Report::PortName() const
{
    return m_printer.name.isEmpty() ? deviceOf(PrinterName()) : m_printer.port;
}

void Report::SelectPrinter(const QString &driver, const QString &printer, const QString &port)
{
    m_printer = PrinterChoice{driver, printer, port};
}

void Report::setPaperOrientation(int orientation)
{
    if (orientation != PortraitOrientation && orientation != LandscapeOrientation)
        throw Error(QStringLiteral("Orientamento della carta %1 non valido (1 verticale, 2 orizzontale).")
                        .arg(orientation));
    m_orientation = orientation;
}

int Report::PaperSize() const
{
    return QPageSize::windowsId(m_paper);
}

void Report::setPaperSize(int code)
{
    if (code == 0)
        return;
    // Custom is what Qt returns for a number it does not know, so it serves as the failure value
    // here.
    const QPageSize::PageSizeId paper = QPageSize::id(code);
    if (paper == QPageSize::Custom)
        throw Error(QStringLiteral("Formato carta %1 sconosciuto.").arg(code));
    m_paper = paper;
}

RenderInput Report::renderInput() const
{
    // A point is 20 twips: A4, 595 x 842 points, becomes 11900 x 16840, and landscape swaps the
    // two.
    QSizeF paper = QPageSize(m_paper).size(QPageSize::Point) * 20;
    if (m_orientation == LandscapeOrientation)
        paper.transpose();
    // The rows and parameters are copies of the hashes, so a LaidOutReport already made does not
    // see values bound later. Without a print date, today is taken at each call.
    return RenderInput{paper, m_binding.rows, m_binding.parameters,
                       m_printDate.isValid() ? m_printDate : QDate::currentDate()};
}

RenderedReport Report::render() const
{
    return preRender(*m_definition, renderInput());
}

LaidOutReport Report::layOut() const
{
    return LaidOutReport(m_definition, renderInput());
}

void Report::writePages(PageWriter &writer) const
{
    // The qualifier is needed because the member layOut hides the free function of that name. If
    // laying out throws, finish is not reached.
    report::layOut(*m_definition, renderInput(), writer.sink());
    writer.finish();
}

void Report::configure(QPrinter &printer) const
{
    const QString name = PrinterName();
    // Only a printer chosen by name is checked. With neither a choice nor a system default, the
    // name is empty and the printer object keeps its own.
    if (!m_printer.name.isEmpty() && !QPrinterInfo::availablePrinterNames().contains(name))
        throw Error(QStringLiteral("La stampante \"%1\" non è installata su questo computer.").arg(name));
    if (!name.isEmpty())
        printer.setPrinterName(name);
    // Margins are zero because page items are already measured from the paper's corner.
    printer.setPageLayout(QPageLayout(QPageSize(m_paper),
                                      m_orientation == LandscapeOrientation ? QPageLayout::Landscape
                                                                            : QPageLayout::Portrait,
                                      QMarginsF()));
    if (m_paperSource > 0)
        printer.setPaperSource(QPrinter::PaperSource(m_paperSource - 1));
    // Only the last suffix is dropped: "labels.v2.rpt" gives the job name "labels.v2".
    printer.setDocName(QFileInfo(m_fileName).completeBaseName());
}

void Report::print(QPrinter &printer) const
{
    writePages(*PageWriter::printer(printer));
}

// Destination and file name are checked before any layout work. The two text formats hold the
// whole rendered report in memory, while PDF writes page by page.
void Report::Export() const
{
    if (m_export.DestinationType != DiskFileDestination)
        throw Error(QStringLiteral("Destinazione di esportazione %1 non gestita: si esporta solo su file (1).")
                        .arg(m_export.DestinationType));
    if (m_export.DiskFileName.isEmpty())
        throw Error(QStringLiteral("Manca il nome del file di esportazione."));
    switch (m_export.FormatType) {
    case ExportText:
        writeTextFile(m_export.DiskFileName, pagesAsText(render()));
        return;
    case ExportSeparatedText:
        writeTextFile(m_export.DiskFileName, recordsAsSeparatedText(render(), m_export.ColumnHeadings,
                                                                   m_export.FieldSeparator, m_export.TextDelimiter));
        return;
    case ExportPdf:
        writePages(*PageWriter::pdf(m_export.DiskFileName, renderInput().paper));
        return;
    }
    throw Error(QStringLiteral("Formato di esportazione %1 non gestito (1 testo, 2 testo separato, 3 PDF).")
                    .arg(m_export.FormatType));
}

std::shared_ptr<Report> Application::OpenReport(const QString &path) const
{
    return std::make_shared<Report>(readTemplateFile(path), path);
}

} // namespace report
