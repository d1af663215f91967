#pragma once

#include "platform/ui/Form.h"

class QLabel;

// The form shown while the program loads; its activation checks that the
// computer has a printer, without which nothing can be printed.
class TSplashForm : public ui::Form {
    Q_OBJECT
public:
    explicit TSplashForm(QWidget *parent = nullptr);

    QLabel *Image1;
    QLabel *Label1;
    QLabel *Label2;

    void FormActivate();
};

extern TSplashForm *SplashForm;
