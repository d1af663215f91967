#pragma once

#include <QDialog>

class QComboBox;
class QPrinter;
class QRadioButton;

namespace ui {

// The step before a report's preview: which printer, which paper and which
// orientation. Its accept button says what comes next, the preview; the
// preview's own "Stampa" is what prints.
class PrintSetupDialog : public QDialog {
    Q_OBJECT
public:
    PrintSetupDialog(QPrinter &printer, QWidget *owner);

    QComboBox *cboStampante;
    QComboBox *cboFormato;
    QRadioButton *optVerticale;
    QRadioButton *optOrizzontale;

    // The choice onto the printer; on accepting.
    void accept() override;

private:
    QPrinter &m_printer;
};

} // namespace ui
