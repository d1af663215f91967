#pragma once

#include "platform/db/Dataset.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Form.h"

#include <QList>

class QAction;
class QMenu;
class QPainter;
class Toolbar;

namespace ui {
class CheckListBox;
class SpeedButton;
} // namespace ui

// The last step of a notice campaign: the chosen patients in a check list,
// and the letters printed for the ticked ones. Each entry is the patient's
// display name followed by "|" and the patient's key; the list shows the
// name only.
class TfrmAvvisiPazienti_Griglia : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmAvvisiPazienti_Griglia(QWidget *parent = nullptr);

    // Runs the query of the patients (display name and key) and lists
    // every patient that has a display name, ticked. Throws db::Error.
    void LoadPatients(const QString &sql);
    // The key of an entry: the number after its last "|".
    static int PatientKey(const QString &entry);

    db::Dataset TableTempPazienti;
    ui::DataSource SourceTempPazienti{&TableTempPazienti};

    Toolbar *ToolBar1;
    ui::SpeedButton *spdHelp;
    ui::SpeedButton *spdIndietro;
    ui::SpeedButton *btnStampa;
    ui::CheckListBox *CheckListBox1;
    QMenu *PopupMenu1;
    QAction *SelezionaTutti;
    QAction *NessunaSelezione;

public Q_SLOTS:
    void spdHelpClick();
    void spdIndietroClick();
    void btnStampaClick();
    void SelezionaTuttiClick();
    void NessunaSelezioneClick();

private:
    void CheckListBox1DrawItem(QPainter &canvas, int index, const QRect &rect);
    QList<int> tickedPatients() const;
    bool recordTickedPatients(const QList<int> &patients);
    void startPrint();
};

extern TfrmAvvisiPazienti_Griglia *frmAvvisiPazienti_Griglia;
