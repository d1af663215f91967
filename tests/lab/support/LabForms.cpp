#include "LabForms.h"

#include "core/support/CoreFixture.h"
#include "lab/GrigliaGruppiEsami.h"
#include "lab/GruppiEsami_Dettaglio.h"
#include "lab/Modifica_GruppoLavoro_Righe_Esami.h"
#include "lab/TrovaEsame.h"
#include "lab/articoli.h"
#include "lab/articoliDettaglio.h"

void CreateLabForms(QWidget *owner)
{
    Form2 = new TForm2(owner);
    Form3 = new TForm3(owner);
    frmTrovaEsami = new TfrmTrovaEsami(owner);
    frmGrigliaGruppiEsami = new TfrmGrigliaGruppiEsami(owner);
    frmGruppiEsami_Dettaglio = new TfrmGruppiEsami_Dettaglio(owner);
    frmModifica_GruppoLavoro_Righe_Esami = new TfrmModifica_GruppoLavoro_Righe_Esami(owner);
}

void DeleteLabForms()
{
    DeleteForm(frmModifica_GruppoLavoro_Righe_Esami);
    DeleteForm(frmGruppiEsami_Dettaglio);
    DeleteForm(frmGrigliaGruppiEsami);
    DeleteForm(frmTrovaEsami);
    DeleteForm(Form3);
    DeleteForm(Form2);
}
