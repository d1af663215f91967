#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;

namespace scan {

// The choice of the scanner when more than one is present: one line per
// scanner (its description), "OK" and "Annulla".
class ScanSourceDialog : public QDialog {
    Q_OBJECT
public:
    explicit ScanSourceDialog(const QStringList &scanners, QWidget *parent = nullptr);

    QListWidget *lstScanner;

    // The row chosen, -1 when none.
    int chosenRow() const;
};

} // namespace scan
