/*
 * Shows one scanner's settings in a form, runs the read from inside that form and closes with its
 * outcome. The offered modes and resolutions fill two combo boxes whose rows carry the device's
 * own values as item data, and those values, not the captions, go back to the acquire callback.
 * The callback runs synchronously in the click handler and moves the progress bar.
 */
#include "platform/scan/ScanDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace scan {

namespace {

// SANE's standard mode names, and the names some backends use instead,
// as the user reads them; a mode of its own shows the device's word.
QString modeCaption(const QString &mode)
{
    // Several device names share a caption, so the caption can't be turned back into a mode.
    static const QHash<QString, QString> captions{
        {QStringLiteral("Lineart"), QStringLiteral("Bianco e nero")},
        {QStringLiteral("Binary"), QStringLiteral("Bianco e nero")},
        {QStringLiteral("Halftone"), QStringLiteral("Retinato")},
        {QStringLiteral("Gray"), QStringLiteral("Scala di grigi")},
        {QStringLiteral("Grayscale"), QStringLiteral("Scala di grigi")},
        {QStringLiteral("Color"), QStringLiteral("Colori")},
    };
    return captions.value(mode, mode);
}

} // namespace

ScanDialog::ScanDialog(const QString &scanner, const ScanSettings &offered, Acquire acquire, QWidget *parent)
    : QDialog(parent), m_offered(offered), m_acquire(std::move(acquire))
{
    setObjectName(QStringLiteral("ScanDialog"));
    setWindowTitle(QStringLiteral("Acquisizione immagine"));

    cmbModalita = new QComboBox(this);
    cmbModalita->setObjectName(QStringLiteral("cmbModalita"));
    for (const QString &mode : offered.modes)
        cmbModalita->addItem(modeCaption(mode), mode);
    // Looked up by the device's word, not the caption. A mode that isn't among the rows gives -1,
    // which leaves nothing selected.
    cmbModalita->setCurrentIndex(cmbModalita->findData(offered.mode));
    cmbModalita->setEnabled(!offered.modes.isEmpty());
    cmbRisoluzione = new QComboBox(this);
    cmbRisoluzione->setObjectName(QStringLiteral("cmbRisoluzione"));
    for (int dpi : offered.resolutions)
        cmbRisoluzione->addItem(QStringLiteral("%1 dpi").arg(dpi), dpi);
    // Rows stand in list order, so the list index is the row: 300 in {150, 300, 600} selects row
    // 1. An absent value gives -1, no selection.
    cmbRisoluzione->setCurrentIndex(int(offered.resolutions.indexOf(offered.resolution)));
    cmbRisoluzione->setEnabled(!offered.resolutions.isEmpty());
    barAvanzamento = new QProgressBar(this);
    barAvanzamento->setObjectName(QStringLiteral("barAvanzamento"));
    barAvanzamento->setRange(0, 100);
    barAvanzamento->setValue(0);
    lblStato = new QLabel(this);
    lblStato->setObjectName(QStringLiteral("lblStato"));
    btnAcquisisci = new QPushButton(QStringLiteral("Acquisisci"), this);
    btnAcquisisci->setObjectName(QStringLiteral("btnAcquisisci"));
    btnAcquisisci->setDefault(true);
    btnAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    btnAnnulla->setObjectName(QStringLiteral("btnAnnulla"));

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Scanner"), new QLabel(scanner, this));
    fields->addRow(QStringLiteral("Modalità"), cmbModalita);
    fields->addRow(QStringLiteral("Risoluzione"), cmbRisoluzione);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnAcquisisci);
    buttons->addWidget(btnAnnulla);
    // The two inner layouts have no parent until addLayout hands them to this one, which the
    // dialog owns.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(barAvanzamento);
    layout->addWidget(lblStato);
    layout->addLayout(buttons);

    connect(btnAcquisisci, &QPushButton::clicked, this, &ScanDialog::btnAcquisisciClick);
    connect(btnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 200);
}

// Starts from a copy of the offer, so the lists travel along unchanged. A combo box without a
// selection yields an empty mode or a resolution of 0, whatever was offered.
ScanSettings ScanDialog::chosen() const
{
    ScanSettings settings = m_offered;
    settings.mode = cmbModalita->currentData().toString();
    settings.resolution = cmbRisoluzione->currentData().toInt();
    return settings;
}

void ScanDialog::btnAcquisisciClick()
{
    // Both buttons are off before the read starts, so a click handled while it runs can't start a
    // second one or cancel midway.
    btnAcquisisci->setEnabled(false);
    btnAnnulla->setEnabled(false);
    lblStato->setText(QStringLiteral("Acquisizione in corso..."));
    // The progress function captures this dialog, so it must not be called after the dialog is
    // gone. The bar ignores values outside 0 to 100.
    const bool done = m_acquire(chosen(), [this](int percent) { barAvanzamento->setValue(percent); });
    btnAcquisisci->setEnabled(true);
    btnAnnulla->setEnabled(true);
    // A failed read ends the acquisition like a cancel: no picture, and no
    // message, as with every other failure of a scan.
    if (done)
        accept();
    else
        reject();
}

} // namespace scan
