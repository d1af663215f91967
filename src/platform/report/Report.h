#pragma once

#include "platform/report/PreRenderer.h"
#include "platform/report/RenderedPages.h"
#include "platform/report/RowSource.h"
#include "platform/report/Template.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <memory>
#include <vector>

class QPrinter;
class QWidget;

// The report engine's operations for the programs that print: open a
// template, choose printer and page set-up, give parameters and rows to the
// report and its sub-reports, export or hand the report to the viewer.
namespace report {

class PageWriter;

// Export format codes.
enum ExportFormat {
    ExportText = 1,          // the pages as plain text (UTF-8)
    ExportSeparatedText = 2, // one line per details row, fields separated
    ExportPdf = 3,
};

constexpr int DiskFileDestination = 1; // the one export destination
constexpr int RowSourceDataTag = 3;    // data handed over as rows, not queried
constexpr int LandscapeOrientation = 2;
constexpr int PortraitOrientation = 1;

struct ExportSettings {
    int DestinationType = DiskFileDestination;
    QString DiskFileName;
    int FormatType = ExportPdf;
    // Separated text: a first line of column names, the field separator and
    // the delimiter put around a text that holds the separator.
    bool ColumnHeadings = false;
    QString FieldSeparator = QStringLiteral("|");
    QString TextDelimiter;
};

struct Binding {
    QHash<const ReportDefinition *, std::shared_ptr<const RowSource>> rows;
    QHash<QString, QString> parameters;
};

// Where a report or a sub-report takes its rows from.
class ReportDatabase {
public:
    ReportDatabase(Binding &binding, const ReportDefinition &definition)
        : m_binding(binding), m_definition(definition) {}
    // The rows of the report's first (and only) table. Data tag 3 and table
    // 1 are the only ones there are; others throw report::Error. Null rows
    // leave the report without data.
    void SetDataSource(std::shared_ptr<const RowSource> rows, int dataTag = RowSourceDataTag, int tableNumber = 1);

private:
    Binding &m_binding;
    const ReportDefinition &m_definition;
};

class Subreport {
public:
    Subreport(Binding &binding, const ReportDefinition &definition) : m_definition(definition), m_database(binding, definition) {}
    QString Name() const { return m_definition.name; }
    ReportDatabase &Database() { return m_database; }
    // Kept for the caller; a sub-report prints within its object on the
    // main report's paper.
    int PaperSize() const { return m_paperSize; }
    void setPaperSize(int code) { m_paperSize = code; }

private:
    const ReportDefinition &m_definition;
    ReportDatabase m_database;
    int m_paperSize = 0;
};

class ReportObject {
public:
    ReportObject(Binding &binding, const ObjectDef &object);
    int Kind() const { return int(m_object.kind); }
    QString Name() const { return m_object.name; }
    // Throws report::Error for an object that is no sub-report.
    Subreport *OpenSubreport();

private:
    const ObjectDef &m_object;
    std::unique_ptr<Subreport> m_subreport;
};

class ReportSection {
public:
    ReportSection(Binding &binding, const SectionDef &section);
    QString Name() const { return m_section.name; }
    std::vector<ReportObject> &ReportObjects() { return m_objects; }

private:
    const SectionDef &m_section;
    std::vector<ReportObject> m_objects;
};

class ParameterField {
public:
    ParameterField(Binding &binding, const QString &name) : m_binding(binding), m_name(name) {}
    // In formula form: "{?Data}".
    QString Name() const { return QStringLiteral("{?%1}").arg(m_name); }
    void SetCurrentValue(const QString &value) { m_binding.parameters.insert(m_name, value); }

private:
    Binding &m_binding;
    QString m_name;
};

// The printer a report prints on. An empty printer name stands for the
// print system's default printer.
struct PrinterChoice {
    QString driver; // the queue's driver (make and model)
    QString name;   // the print queue
    QString port;   // the queue's device address
};

class Report {
public:
    Report(std::shared_ptr<const ReportDefinition> definition, const QString &fileName);
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    QString fileName() const { return m_fileName; }

    // The set-up dialog on the report's printer, paper and orientation,
    // before the preview; what the user confirms becomes the report's.
    // False when cancelled.
    bool PrinterSetup(QWidget *owner);
    QString DriverName() const;
    QString PrinterName() const;
    QString PortName() const;
    void SelectPrinter(const QString &driver, const QString &printer, const QString &port);

    int PaperOrientation() const { return m_orientation; } // 1 portrait, 2 landscape
    void setPaperOrientation(int orientation);
    // Page setting A: the paper size, by the print system's paper numbers
    // (9 A4, 8 A3, 11 A5, 1 Letter, 5 Legal ...); 0 leaves the size as it is.
    int PaperSize() const;
    void setPaperSize(int code);
    // Page setting B: the paper source, the printer's tray number plus one;
    // 0 lets the printer choose.
    int PaperSource() const { return m_paperSource; }
    void setPaperSource(int code) { m_paperSource = code; }

    std::vector<ParameterField> &ParameterFields() { return m_parameters; }
    ReportDatabase &Database() { return m_database; }
    std::vector<ReportSection> &Sections() { return m_sections; }

    ExportSettings &ExportOptions() { return m_export; }
    // Writes the export file as the export options say, without asking.
    void Export() const;

    // The pages, laid out from the current rows and parameters, all held.
    RenderedReport render() const;
    // The page breaks, for drawing each page when it is shown.
    LaidOutReport layOut() const;
    // The report's printer, paper and orientation onto a printer object.
    void configure(QPrinter &printer) const;
    // Prints on a printer set up by configure (and perhaps a print dialog).
    void print(QPrinter &printer) const;

    void setPrintDate(const QDate &date) { m_printDate = date; }

private:
    RenderInput renderInput() const;
    // Every page onto the writer as soon as it is laid out.
    void writePages(PageWriter &writer) const;

    std::shared_ptr<const ReportDefinition> m_definition;
    QString m_fileName;
    Binding m_binding;
    ReportDatabase m_database;
    std::vector<ParameterField> m_parameters;
    std::vector<ReportSection> m_sections;
    ExportSettings m_export;
    PrinterChoice m_printer;
    QPageSize::PageSizeId m_paper;
    int m_orientation;
    int m_paperSource = 0;
    QDate m_printDate;
};

// Opens templates.
class Application {
public:
    // Throws report::Error when the file is missing or not a valid template.
    std::shared_ptr<Report> OpenReport(const QString &path) const;
};

} // namespace report
