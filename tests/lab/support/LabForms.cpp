#include "LabForms.h"

#include "lab/GrigliaGruppiEsami.h"
#include "lab/GruppiEsami_Dettaglio.h"
#include "lab/Modifica_GruppoLavoro_Righe_Esami.h"
#include "lab/TrovaEsame.h"
#include "lab/articoli.h"
#include "lab/articoliDettaglio.h"

namespace {

template <typename TForm>
void destroy(TForm *&form)
{
    delete form;
    form = nullptr;
}

} // namespace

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
    destroy(frmModifica_GruppoLavoro_Righe_Esami);
    destroy(frmGruppiEsami_Dettaglio);
    destroy(frmGrigliaGruppiEsami);
    destroy(frmTrovaEsami);
    destroy(Form3);
    destroy(Form2);
}
