#pragma once

#include <QTabWidget>

namespace ui {

// Pages with tabs. The tabs scroll when they do not fit on one row.
class PageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit PageControl(QWidget *parent = nullptr);

    // Adds an empty page and returns it, for the page's controls.
    QWidget *addPage(const QString &caption, const QString &objectName = QString());

    int ActivePageIndex() const { return currentIndex(); }
    void setActivePageIndex(int index) { setCurrentIndex(index); }
};

} // namespace ui
