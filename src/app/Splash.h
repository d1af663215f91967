#pragma once

#include "platform/ui/Form.h"

class QLabel;

// The form shown while the program loads; its activation checks that the
// computer has a printer, without which nothing can be printed. The check
// waits for the form to be drawn: asking the print system may take a
// while, and the splash must not stay blank meanwhile.
class TSplashForm : public ui::Form {
    Q_OBJECT
public:
    explicit TSplashForm(QWidget *parent = nullptr);

    QLabel *Image1;
    QLabel *Label1;
    QLabel *Label2;

    // Shows the splash, waits (a few seconds at most) until it is on the
    // screen, then runs the printer check of its activation.
    void ShowDrawn();
    bool Drawn() const { return m_painted; }

    void FormActivate();

Q_SIGNALS:
    void painted();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void checkPrinters();

    bool m_painted = false;
    bool m_checkPending = false;
};

extern TSplashForm *SplashForm;
