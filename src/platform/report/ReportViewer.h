#pragma once

#include "platform/report/PreRenderer.h"
#include "platform/report/RenderedPages.h"

#include <QWidget>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QScrollArea;

namespace report {

class Report;
class PageView;

// The preview window's content: the report's pages one at a time, with
// page navigation, zoom, printing through the print dialog and saving as
// PDF. What it shows is exactly what it prints and saves.
class ReportViewer : public QWidget {
    Q_OBJECT
public:
    explicit ReportViewer(QWidget *parent = nullptr);
    ~ReportViewer() override;

    void setReportSource(std::shared_ptr<Report> report);
    std::shared_ptr<Report> reportSource() const { return m_report; }
    // Lays the report out and shows its first page; throws report::Error.
    void ViewReport();
    void Zoom(int percent);

    int zoom() const { return m_zoom; }
    int pageCount() const { return m_laidOut ? m_laidOut->pageCount() : 0; }
    int currentPage() const { return m_page + 1; }
    void showPage(int page);

public Q_SLOTS:
    void firstPage() { showPage(1); }
    void previousPage() { showPage(currentPage() - 1); }
    void nextPage() { showPage(currentPage() + 1); }
    void lastPage() { showPage(pageCount()); }
    void printReport();
    void saveAsPdf();

private Q_SLOTS:
    void zoomChosen(int index);

private:
    void showError(const QString &message);
    void updateControls();
    // Lays the current page out when it is not the one drawn already.
    const RenderedPage *currentPageItems();

    std::shared_ptr<Report> m_report;
    // The page breaks of the report being shown; only the page on screen
    // is held laid out.
    std::optional<LaidOutReport> m_laidOut;
    int m_page = 0;
    RenderedPage m_shown;
    int m_shownIndex = -1;
    int m_zoom = 100;
    QScrollArea *m_scroll;
    PageView *m_view;
    QLabel *m_pageLabel;
    QComboBox *m_zoomBox;
    QList<QAction *> m_navigation;
};

} // namespace report
