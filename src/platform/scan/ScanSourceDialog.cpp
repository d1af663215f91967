/*
 * Lets the user pick one scanner from a list of descriptions. OK or a double click accepts the
 * dialog, and the caller then reads the row, which is an index into the list it passed in.
 */
#include "platform/scan/ScanSourceDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace scan {

ScanSourceDialog::ScanSourceDialog(const QStringList &scanners, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ScanSourceDialog"));
    setWindowTitle(QStringLiteral("Scelta dello scanner"));
    lstScanner = new QListWidget(this);
    lstScanner->setObjectName(QStringLiteral("lstScanner"));
    lstScanner->addItems(scanners);
    // Selects the first scanner beforehand, so that OK pressed at once already has a row to
    // return.
    lstScanner->setCurrentRow(0);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annulla"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Scanner da utilizzare:"), this));
    layout->addWidget(lstScanner);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(lstScanner, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    resize(420, 260);
}

// The row is also there after a cancel, so the caller must check the dialog's result first.
int ScanSourceDialog::chosenRow() const
{
    return lstScanner->currentRow();
}

} // namespace scan
