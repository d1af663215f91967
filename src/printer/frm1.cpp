/*
 * Runs one print job: Form_Load finds the database and runJob reads this computer's request row
 * from TempStampa, lets the user filter if asked, opens the report template, binds its data and
 * then shows or exports it. The request's values live in members that the later steps read, while
 * the connection, query and filter are shared with frmFiltro through funz. Errors from any step
 * end in showError, which reports them and unloads the form. Every way out goes through
 * releaseJob, which may run more than once.
 */
#include "printer/frm1.h"

#include "core/helpers/HelperError.h"
#include "core/helpers/JetConnectionString.h"
#include "core/helpers/ProgramSettings.h"
#include "core/helpers/TextHelpers.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportViewer.h"
#include "platform/system/Windows.h"
#include "platform/system/Workstation.h"
#include "platform/ui/MessageService.h"
#include "printer/Filtro.h"
#include "printer/funz.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

namespace stampa {

namespace {

const QString CompanySql = QStringLiteral(
    "SELECT ditta.RagSoc, ditta.Via, ditta.Numero, ditta.Comune, ditta.Cap, ditta.Tel, ditta.Fax, "
    "ditta.PIva, ditta.CodFisc, ditta.Provincia, ditta.Email, ditta.Cell, ditta.Internet, ditta.Logo, "
    "ditta.Pec, ditta.AltriDati, ditta.CodiceSdi FROM ditta");

// Compared with the parameter's whole name, braces and question mark included.
const QString DataParameter = QStringLiteral("{?Data}");
const QString CompanyHeaderPrefix = QStringLiteral("Subreportx");
constexpr int SubreportObjectKind = 5;
// Counts the request's columns QuerySottoreport1 to QuerySottoreport7 and limits the index into
// m_subreportRows and m_subreports.
constexpr int OrdinarySubreports = 7;

// Where the viewer sits in the window and what of the window it leaves
// free, in twips.
constexpr int ViewerOffset = 120;
// At 96 dpi these margins are 30 and 10 pixels, and the offset is 8.
constexpr int ViewerHeightMargin = 450;
constexpr int ViewerWidthMargin = 150;

// The empty choice is the engine's name for the print system's default
// printer, looked up when the report prints.
void selectDefaultPrinter(report::Report &report)
{
    report.SelectPrinter(QString(), QString(), QString());
}

// The value of a column of the current row, when it holds one.
const db::Field *nonNull(const db::Dataset &row, const QString &column)
{
    // A column that is not found and one that is Null both give nullptr, so readRequestRow needs a
    // single test.
    const db::Field *field = row.FindField(column);
    return field && !field->IsNull() ? field : nullptr;
}

} // namespace

Form1::Form1(QWidget *parent)
    : ui::Form(parent), CRViewer1(new report::ReportViewer(this))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Stampa"));
    CRViewer1->setObjectName(QStringLiteral("CRViewer1"));
    CRViewer1->move(twipsToPixels(ViewerOffset), twipsToPixels(ViewerOffset));
    // Lets Qt count this window among those whose closing ends the application.
    setAttribute(Qt::WA_QuitOnClose);
}

// Form_Unload may already have run from closeEvent or unload; resetting empty pointers again does
// nothing.
Form1::~Form1()
{
    Form_Unload();
}

QString Form1::NameComputer() const
{
    return sys::WorkstationName();
}

void Form1::Form_Load()
{
    // These values have to be set before runJob, since they stand in for request columns that are
    // Null.
    m_export = false;
    m_exportFile = QStringLiteral("c:\\prova");
    m_exportFormat = 3;
    m_computerName = NameComputer();

    // A missing, empty or unreadable "percorso.txt" means no installation
    // to print from: nothing to say, nothing to show.
    const QString databasePath = ReadDatabasePath(ProgramFolder());
    if (databasePath.isEmpty()) {
        unload();
        return;
    }
    // The std::exception handler comes last, because placed earlier it would also take those of
    // the other errors that derive from it.
    try {
        runJob(databasePath);
    } catch (const db::Error &error) {
        showError(DatabaseErrorNumber, error.message());
    } catch (const report::Error &error) {
        showError(ReportErrorNumber, error.message());
    } catch (const HelperError &error) {
        showError(SettingsErrorNumber, error.message());
    } catch (const std::exception &error) {
        showError(UnexpectedErrorNumber, QString::fromLocal8Bit(error.what()));
    }
}

void Form1::runJob(const QString &databasePath)
{
    setBusy(true);
    openConnection(databasePath);
    m_companyRows = readRows(CompanySql);
    // Requests are told apart by workstation name, which goes through QuoteSqlText because it sits
    // inside a quoted literal.
    m_job = openRecordset(QStringLiteral("SELECT * FROM TempStampa where NomeComputer = '")
                          + QuoteSqlText(m_computerName) + QLatin1Char('\''));
    // No request for this computer is not an error: the form unloads without a message.
    if (m_job->RecordCount() == 0) {
        unload();
        return;
    }
    readRequestRow();
    // The request has been copied into members, so its recordset is closed before the report's
    // queries run.
    m_job.reset();
    funz::FilterConfirmed = true;
    if (m_filter && !askFilter()) {
        unload();
        return;
    }
    // The filter follows the closing parenthesis, so it applies to the query's result and can name
    // only columns the query returns.
    const std::shared_ptr<const report::RowSource> rows =
        readRows(QStringLiteral("Select * from (") + funz::PrintQuery + QLatin1Char(')') + funz::PrintFilter);

    m_engine = std::make_unique<report::Application>();
    m_report = m_engine->OpenReport(m_portraitTemplate);
    // An export runs without drawing the user's attention to the window.
    if (!m_export)
        sys::BringToFront(this);
    // The orientation is known only after the printer choice, and applyOrientation may replace
    // m_report. The parameter, data source and sub-reports are therefore bound after both calls;
    // bound earlier, they would be lost with the first report.
    choosePrinter();
    applyOrientation();
    setDataParameter();
    m_report->Database().SetDataSource(rows);
    if (m_subreportQueries || m_companyHeader)
        bindSubreports();

    CRViewer1->setReportSource(m_report);
    setBusy(false);
    // An export writes the file directly, and commonEnd then unloads the form; otherwise the
    // viewer shows the report.
    if (m_export)
        exportReport();
    else
        CRViewer1->ViewReport();
    // The window takes its final size before the zoom is set, and resizeEvent fits the viewer to
    // it.
    maximize();
    CRViewer1->Zoom(100);
    commonEnd();
}

void Form1::openConnection(const QString &databasePath)
{
    // Kept in funz and not in the form, because frmFiltro runs its own queries on the same
    // connection.
    funz::DbConnection = std::make_unique<db::Connection>();
    funz::DbConnection->setConnectionString(
        PrinterJetConnectionString(databasePath, WorkgroupAccount(ProgramFolder())));
    funz::DbConnection->Open();
}

// The dataset works on the shared connection, so the caller has to drop it before that connection
// is reset.
std::unique_ptr<db::Dataset> Form1::openRecordset(const QString &sql) const
{
    auto recordset = std::make_unique<db::Dataset>(funz::DbConnection.get());
    recordset->SQL().Add(sql);
    recordset->Open();
    return recordset;
}

// The rows of a query, read once and kept by the report alone.
std::shared_ptr<const report::RowSource> Form1::readRows(const QString &sql) const
{
    db::Dataset query(funz::DbConnection.get());
    query.SQL().Add(sql);
    return report::rowsOfQuery(query);
}

// The columns in the order the request defines them; a Null column keeps
// what the member held at the start of the job.
void Form1::readRequestRow()
{
    // Needs m_job open on a row, which runJob has checked; only the current row is read, even if
    // there are more.
    const db::Dataset &row = *m_job;
    if (const db::Field *f = nonNull(row, QStringLiteral("Esportazione")))
        m_export = f->AsBoolean();
    if (const db::Field *f = nonNull(row, QStringLiteral("FileEsportazione")))
        m_exportFile = f->AsString();
    // The number is narrowed to 16 bits, so only -32768 to 32767 come through unchanged.
    if (const db::Field *f = nonNull(row, QStringLiteral("TipoEsportazione")))
        m_exportFormat = qint16(f->AsInteger());
    if (const db::Field *f = nonNull(row, QStringLiteral("PresenzaTestata")))
        m_companyHeader = f->AsBoolean();
    if (const db::Field *f = nonNull(row, QStringLiteral("NomeReport")))
        m_portraitTemplate = f->AsString();
    if (const db::Field *f = nonNull(row, QStringLiteral("query")))
        funz::PrintQuery = f->AsString();
    if (const db::Field *f = nonNull(row, QStringLiteral("Filtro")))
        m_filter = f->AsBoolean();
    if (const db::Field *f = nonNull(row, QStringLiteral("Setup")))
        m_setup = f->AsBoolean();
    if (const db::Field *f = nonNull(row, QStringLiteral("NomeReportLandscape")))
        m_landscapeTemplate = f->AsString();
    if (const db::Field *f = nonNull(row, QStringLiteral("Parametro")))
        m_parameter = f->AsString();
    for (int k = 1; k <= OrdinarySubreports; ++k) {
        const db::Field *f = nonNull(row, QStringLiteral("QuerySottoreport%1").arg(k));
        if (!f || f->AsString().isEmpty())
            continue;
        // Query k goes to slot k - 1 and an empty column leaves its slot null, so the later
        // queries keep their own numbers.
        m_subreportRows[k - 1] = readRows(f->AsString());
        if (k == 1)
            m_subreportQueries = true;
    }
}

// False when the user left the dialog without confirming.
bool Form1::askFilter()
{
    // The normal cursor comes back before the user has to work in the dialog.
    setBusy(false);
    frmFiltro dialog;
    dialog.ShowModal();
    // The answer comes from the global: frmFiltro clears it on activation and sets it only on
    // Conferma.
    return funz::FilterConfirmed;
}

void Form1::choosePrinter()
{
    if (!m_setup) {
        selectDefaultPrinter(*m_report);
        return;
    }
    m_report->PrinterSetup(this);
    // The choice is copied out of the report because applyOrientation may discard that report and
    // has to apply the same printer and paper to the next one.
    m_saved = SavedSetup{true, m_report->DriverName(), m_report->PrinterName(), m_report->PortName(),
                         m_report->PaperSource(), m_report->PaperSize()};
}

// A landscape choice, or a landscape portrait template, prints from the
// landscape template: on the printer and paper the user chose, or, without
// the set-up dialog, on the default printer with the template's own paper.
void Form1::applyOrientation()
{
    // A report that is not landscape stays as opened, with the printer already selected.
    if (m_report->PaperOrientation() != report::LandscapeOrientation)
        return;
    m_report.reset();
    m_report = m_engine->OpenReport(m_landscapeTemplate);
    if (m_saved.shown)
        m_report->SelectPrinter(m_saved.driver, m_saved.printer, m_saved.port);
    else
        selectDefaultPrinter(*m_report);
    m_report->setPaperOrientation(report::LandscapeOrientation);
    if (m_saved.shown) {
        m_report->setPaperSource(m_saved.paperSource);
        m_report->setPaperSize(m_saved.paperSize);
    }
}

void Form1::setDataParameter()
{
    // Only the first parameter with that name is set; a template without one prints without the
    // value.
    for (report::ParameterField &parameter : m_report->ParameterFields()) {
        if (parameter.Name() == DataParameter) {
            parameter.SetCurrentValue(m_parameter);
            return;
        }
    }
}

// Company headers ("Subreportx...", letter case counting) get the company
// record; the other sub-reports, in the order met, the rows of the
// request's sub-report queries, as many as there are.
void Form1::bindSubreports()
{
    // Counts ordinary sub-reports across all sections. With objects Subreportx1, Righe and Totali
    // in that order, Righe gets slot 0 and Totali slot 1, as the company header takes no number.
    int ordinary = 0;
    for (report::ReportSection &section : m_report->Sections()) {
        for (report::ReportObject &object : section.ReportObjects()) {
            if (object.Kind() != SubreportObjectKind)
                continue;
            if (object.Name().left(CompanyHeaderPrefix.size()) == CompanyHeaderPrefix) {
                m_companySubreport = object.OpenSubreport();
                m_companySubreport->Database().SetDataSource(m_companyRows);
                // Sub-reports follow the main report's paper, which is final by now because the
                // orientation has been applied.
                m_companySubreport->setPaperSize(m_report->PaperSize());
            } else if (ordinary < OrdinarySubreports) {
                report::Subreport *subreport = object.OpenSubreport();
                m_subreports[ordinary] = subreport;
                // A sub-report without a query keeps the rows it has.
                if (const std::shared_ptr<const report::RowSource> &rows = m_subreportRows[ordinary])
                    subreport->Database().SetDataSource(rows);
                subreport->setPaperSize(m_report->PaperSize());
                ++ordinary;
            }
        }
    }
}

void Form1::exportReport()
{
    report::ExportSettings &options = m_report->ExportOptions();
    options.DestinationType = report::DiskFileDestination;
    // File and format come from the request, or from the defaults in Form_Load where its columns
    // are Null.
    options.DiskFileName = m_exportFile;
    options.FormatType = m_exportFormat;
    options.ColumnHeadings = true;
    options.FieldSeparator = QStringLiteral("|");
    options.TextDelimiter = QStringLiteral("|");
    m_report->Export();
}

// The job's objects go; the viewer keeps the report it shows.
void Form1::commonEnd()
{
    releaseJob();
    if (m_export)
        unload();
}

void Form1::releaseJob()
{
    m_engine.reset();
    m_report.reset();
    // These pointers refer to sub-reports opened through the report, so they are cleared along
    // with it and not deleted here.
    m_subreports.fill(nullptr);
    m_companySubreport = nullptr;
    m_job.reset();
    for (std::shared_ptr<const report::RowSource> &rows : m_subreportRows)
        rows.reset();
    m_companyRows.reset();
}

void Form1::Form_Unload()
{
    // The job's datasets go before the connection they were opened on.
    releaseJob();
    funz::DbConnection.reset();
}

// Ends the job without closing the window itself; m_unloaded records that it happened.
void Form1::unload()
{
    setBusy(false);
    Form_Unload();
    m_unloaded = true;
}

void Form1::setBusy(bool busy)
{
    // Qt stacks override cursors, so each set needs exactly one restore; ignoring a repeated state
    // keeps them paired and lets callers ask for false at any time.
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void Form1::showError(int number, const QString &description)
{
    // The wait cursor goes first, so that it does not stay over the message box.
    setBusy(false);
    // The description is inserted last, so a "%1" inside an engine message stays as it is.
    ui::MessageService::messageBox(this, QStringLiteral("Errore n. %1\n%2").arg(number).arg(description),
                                   QStringLiteral("Messaggio di Errore"), ui::MessageButtons::Ok,
                                   ui::MessageIcon::Error);
    m_failed = true;
    unload();
}

// The whole screen even where no window manager maximises windows.
void Form1::maximize()
{
    if (const QScreen *display = screen())
        setGeometry(display->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
}

int Form1::twipsToPixels(int twips) const
{
    // A twip is 1/1440 inch: 120 twips at 96 dpi give 120 * 96 / 1440 = 8 pixels. The division
    // drops any fraction.
    return twips * logicalDpiX() / 1440;
}

void Form1::Form_Resize()
{
    // Measured from the outer frame, title bar included: at 96 dpi a 1000 by 700 window gives a
    // viewer of 990 by 670.
    const QRect outer = frameGeometry();
    CRViewer1->resize(outer.width() - twipsToPixels(ViewerWidthMargin),
                      outer.height() - twipsToPixels(ViewerHeightMargin));
}

void Form1::resizeEvent(QResizeEvent *event)
{
    ui::Form::resizeEvent(event);
    Form_Resize();
}

void Form1::closeEvent(QCloseEvent *event)
{
    ui::Form::closeEvent(event);
    // A close that was refused leaves the window open, so its job and connection have to stay.
    if (event->isAccepted())
        Form_Unload();
}

} // namespace stampa
