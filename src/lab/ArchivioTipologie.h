#pragma once

#include "platform/ui/Form.h"

class Toolbar;

namespace ui {
class BitBtn;
class SpeedButton;
} // namespace ui

// "Tipologie - Categorie": the small archive of the two short lists, the
// calendar types and the patient categories, open beside the main window.
class TfrmArchivioTipologie : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmArchivioTipologie(QWidget *parent = nullptr);

    Toolbar *ToolBar1;
    ui::SpeedButton *spdIndietro;
    ui::BitBtn *btnArchivioTipologieCalendario;
    // "Categorie Pazienti": opens the patient categories (BitBtn5Click).
    ui::BitBtn *BitBtn5;

public Q_SLOTS:
    void btnArchivioTipologieCalendarioClick();
    void spdIndietroClick();
};

extern TfrmArchivioTipologie *frmArchivioTipologie;
