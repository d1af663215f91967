#pragma once

#include "platform/ui/Form.h"

class QLabel;
class QVBoxLayout;

namespace ui {
class SpeedButton;
}

// The maker's addresses: the about box shows them and the video help is
// fetched from the maker's site.
inline QString MakerWebAddress() { return QStringLiteral("https://www.tolvanera.example"); }
inline QString MakerEmail() { return QStringLiteral("assistenza@tolvanera.example"); }

// The about box, shown modeless: who made the program and how to reach them.
class TfrmRealizzazione : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmRealizzazione(QWidget *parent = nullptr);

    ui::SpeedButton *spdHelp;
    ui::SpeedButton *spdIndietro;
    QLabel *Image1;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label5;
    QLabel *Label8;

    void spdHelpClick();
    void spdIndietroClick();
    void Label2Click();
    void Label8Click();

private:
    void openAddress(const QString &address);
    QLabel *addLabel(QVBoxLayout *labels, const QString &name, const QString &caption, bool bold = false);
    QLabel *addLink(QVBoxLayout *labels, const QString &name, const QString &caption, void (TfrmRealizzazione::*onClick)());
};

extern TfrmRealizzazione *frmRealizzazione;
