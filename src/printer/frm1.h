#pragma once

#include "platform/ui/Form.h"

#include <QString>
#include <array>
#include <memory>

namespace db {
class Dataset;
}
namespace report {
class Application;
class Report;
class ReportViewer;
class RowSource;
class Subreport;
} // namespace report

// The report printer: one print job per run, taken from this workstation's
// print request in the shared database.
namespace stampa {

class Form1 : public ui::Form {
    Q_OBJECT
public:
    explicit Form1(QWidget *parent = nullptr);
    ~Form1() override;

    report::ReportViewer *CRViewer1;

    QString NameComputer() const;

    // Runs the job before the window is first shown: either the preview is
    // ready to be shown, or the window has been unloaded (see Unloaded).
    void Form_Load();
    void Form_Resize();
    void Form_Unload();

    // True when the job ended without a preview: the program ends.
    bool Unloaded() const { return m_unloaded; }
    // 0, or 1 after a failure the user was shown.
    int exitCode() const { return m_failed ? 1 : 0; }

    // Numbers of the generic error box, by where the failure came from.
    static constexpr int DatabaseErrorNumber = 1;
    static constexpr int ReportErrorNumber = 2;
    static constexpr int SettingsErrorNumber = 3;
    static constexpr int UnexpectedErrorNumber = 4;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // What the printer set-up dialog chose, for the landscape template.
    struct SavedSetup {
        bool shown = false;
        QString driver, printer, port;
        int paperSource = 0; // page setting B
        int paperSize = 0;   // page setting A
    };

    void runJob(const QString &databasePath);
    void openConnection(const QString &databasePath);
    std::unique_ptr<db::Dataset> openRecordset(const QString &sql) const;
    std::shared_ptr<const report::RowSource> readRows(const QString &sql) const;
    void readRequestRow();
    bool askFilter();
    void choosePrinter();
    void applyOrientation();
    void setDataParameter();
    void bindSubreports();
    void exportReport();
    void commonEnd();
    void releaseJob();
    void unload();
    void setBusy(bool busy);
    void maximize();
    void showError(int number, const QString &description);
    int twipsToPixels(int twips) const;

    std::shared_ptr<report::Report> m_report;
    std::unique_ptr<db::Dataset> m_job;
    std::shared_ptr<const report::RowSource> m_companyRows;
    bool m_subreportQueries = false;
    bool m_companyHeader = false;
    std::array<report::Subreport *, 7> m_subreports{};
    report::Subreport *m_companySubreport = nullptr;
    std::unique_ptr<report::Application> m_engine;
    bool m_filter = false;
    bool m_setup = false;
    QString m_landscapeTemplate;
    bool m_export = false;
    QString m_exportFile;
    qint16 m_exportFormat = 3;
    QString m_portraitTemplate;
    QString m_computerName;
    std::array<std::shared_ptr<const report::RowSource>, 7> m_subreportRows;
    QString m_parameter;
    SavedSetup m_saved;

    bool m_unloaded = false;
    bool m_failed = false;
    bool m_busy = false;
};

} // namespace stampa
