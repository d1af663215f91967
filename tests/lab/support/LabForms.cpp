#include "LabForms.h"

#include "lab/GrigliaGruppiEsami.h"
#include "lab/GrigliaPianoLavoro.h"
#include "lab/GruppiEsami_Dettaglio.h"
#include "lab/ModificaEtichette.h"
#include "lab/Modifica_GruppoLavoro_Righe_Esami.h"
#include "lab/Modifica_PianoLavoro_Esami.h"
#include "lab/Modifica_PianoLavoro_Pazienti.h"
#include "lab/Piano_Lavoro_Dettaglio.h"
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
    frmModificaEtichette = new TfrmModificaEtichette(owner);
    frmTrovaEsami = new TfrmTrovaEsami(owner);
    frmGrigliaGruppiEsami = new TfrmGrigliaGruppiEsami(owner);
    frmGruppiEsami_Dettaglio = new TfrmGruppiEsami_Dettaglio(owner);
    frmModifica_GruppoLavoro_Righe_Esami = new TfrmModifica_GruppoLavoro_Righe_Esami(owner);
    frmGrigliaPianoLavoro = new TfrmGrigliaPianoLavoro(owner);
    frmModifica_PianoLavoro_Pazienti = new TfrmModifica_PianoLavoro_Pazienti(owner);
    frmModifica_PianoLavoro_Esami = new TfrmModifica_PianoLavoro_Esami(owner);
    frmPiano_Lavoro_Dettaglio = new TfrmPiano_Lavoro_Dettaglio(owner);
}

void DeleteLabForms()
{
    destroy(frmPiano_Lavoro_Dettaglio);
    destroy(frmModifica_PianoLavoro_Esami);
    destroy(frmModifica_PianoLavoro_Pazienti);
    destroy(frmGrigliaPianoLavoro);
    destroy(frmModifica_GruppoLavoro_Righe_Esami);
    destroy(frmGruppiEsami_Dettaglio);
    destroy(frmGrigliaGruppiEsami);
    destroy(frmTrovaEsami);
    destroy(frmModificaEtichette);
    destroy(Form3);
    destroy(Form2);
}
