/*
 * Lets the user choose printer, paper and orientation for a QPrinter owned by the caller. The
 * constructor copies the printer's present settings into the controls, and accept() writes the
 * choice back; cancelling leaves the printer untouched. The printer is held by reference and must
 * outlive the dialog.
 */
#include "platform/ui/PrintSetupDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ui {

namespace {

// The papers offered, in the order of the list.
const QList<QPageSize::PageSizeId> Papers{QPageSize::A4, QPageSize::A3, QPageSize::A5, QPageSize::Letter,
                                          QPageSize::Legal};

} // namespace

PrintSetupDialog::PrintSetupDialog(QPrinter &printer, QWidget *owner)
    : QDialog(owner), cboStampante(new QComboBox(this)), cboFormato(new QComboBox(this)),
      optVerticale(new QRadioButton(QStringLiteral("&Verticale"), this)),
      optOrizzontale(new QRadioButton(QStringLiteral("&Orizzontale"), this)), m_printer(printer)
{
    setObjectName(QStringLiteral("PrintSetupDialog"));
    setWindowTitle(QStringLiteral("Imposta stampa"));
    cboStampante->setObjectName(QStringLiteral("cboStampante"));
    cboFormato->setObjectName(QStringLiteral("cboFormato"));
    optVerticale->setObjectName(QStringLiteral("optVerticale"));
    optOrizzontale->setObjectName(QStringLiteral("optOrizzontale"));

    cboStampante->addItems(QPrinterInfo::availablePrinterNames());
    // findText() gives -1 for a printer that is not listed, and qMax turns that into the first
    // entry.
    cboStampante->setCurrentIndex(qMax(0, cboStampante->findText(printer.printerName())));
    const QPageSize::PageSizeId current = printer.pageLayout().pageSize().id();
    for (const QPageSize::PageSizeId paper : Papers) {
        cboFormato->addItem(QPageSize::name(paper), int(paper));
        // A paper outside the list matches nothing, so the first entry, A4, stays selected and is
        // what accepting will set.
        if (paper == current)
            cboFormato->setCurrentIndex(cboFormato->count() - 1);
    }
    (printer.pageLayout().orientation() == QPageLayout::Landscape ? optOrizzontale : optVerticale)->setChecked(true);

    auto *orientation = new QHBoxLayout;
    orientation->addWidget(optVerticale);
    orientation->addWidget(optOrizzontale);
    orientation->addStretch();
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Stampante:"), cboStampante);
    form->addRow(QStringLiteral("&Formato carta:"), cboFormato);
    form->addRow(QStringLiteral("Orientamento:"), orientation);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *preview = buttons->addButton(QStringLiteral("&Mostra anteprima"), QDialogButtonBox::AcceptRole);
    preview->setObjectName(QStringLiteral("btnAnteprima"));
    preview->setDefault(true);
    buttons->addButton(QStringLiteral("&Annulla"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("btnAnnulla"));
    // accept() is virtual, so this connection reaches the override below, which stores the choice
    // before closing.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(420);
    // Without printers the box is empty and disabled, but paper and orientation can still be
    // chosen and accepted.
    cboStampante->setEnabled(cboStampante->count() > 0);
}

void PrintSetupDialog::accept()
{
    // With no printer to choose, the name already set is kept.
    if (!cboStampante->currentText().isEmpty())
        m_printer.setPrinterName(cboStampante->currentText());
    // Replaces the whole layout, not just size and orientation: the margins asked for are zero,
    // whatever they were before. It follows the printer's name so that it is applied to the
    // printer just chosen.
    m_printer.setPageLayout(QPageLayout(QPageSize(QPageSize::PageSizeId(cboFormato->currentData().toInt())),
                                        optOrizzontale->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait,
                                        QMarginsF()));
    QDialog::accept();
}

} // namespace ui
