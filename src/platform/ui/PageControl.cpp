/*
 * Creates each page as a child of the control, so Qt frees it along with the control.
 */
#include "platform/ui/PageControl.h"

namespace ui {

PageControl::PageControl(QWidget *parent)
    : QTabWidget(parent)
{
    setUsesScrollButtons(true);
}

QWidget *PageControl::addPage(const QString &caption, const QString &objectName)
{
    auto *page = new QWidget(this);
    page->setObjectName(objectName);
    addTab(page, caption);
    return page;
}

} // namespace ui
