#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace scan {

// What the scanner offers and what the user chose in the scan dialog. A
// scanner without a mode or resolution setting has empty lists there.
struct ScanSettings {
    QStringList modes;
    QString mode;
    QList<int> resolutions; // dots per inch
    int resolution = 0;
};

// The small dialog of one acquisition: the scanner's name, its mode and
// resolution, "Acquisisci" and "Annulla". "Acquisisci" runs `acquire` with
// the chosen settings, which reports its progress in percent; the dialog
// is accepted when it succeeds and rejected when it fails.
class ScanDialog : public QDialog {
    Q_OBJECT
public:
    using Acquire = std::function<bool(const ScanSettings &chosen, const std::function<void(int)> &progress)>;

    ScanDialog(const QString &scanner, const ScanSettings &offered, Acquire acquire, QWidget *parent = nullptr);

    QComboBox *cmbModalita;
    QComboBox *cmbRisoluzione;
    QProgressBar *barAvanzamento;
    QLabel *lblStato;
    QPushButton *btnAcquisisci;
    QPushButton *btnAnnulla;

private:
    void btnAcquisisciClick();
    ScanSettings chosen() const;

    ScanSettings m_offered;
    Acquire m_acquire;
};

} // namespace scan
