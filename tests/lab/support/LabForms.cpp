/*
 * Creates the exam, exam-group and work-plan forms under one owner and takes them down again.
 * CreateLabForms fills the program's global form pointers, through which the fixtures and tests
 * reach the forms, and DeleteLabForms goes through the same pointers backwards. The two lists
 * mirror each other, so a form added to one needs its counterpart at the mirrored place in the
 * other.
 */
#include "LabForms.h"

#include "core/support/CoreFixture.h"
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
    // The last form built goes first, so each form is deleted while those built before it still
    // exist.
    DeleteForm(frmPiano_Lavoro_Dettaglio);
    DeleteForm(frmModifica_PianoLavoro_Esami);
    DeleteForm(frmModifica_PianoLavoro_Pazienti);
    DeleteForm(frmGrigliaPianoLavoro);
    DeleteForm(frmModifica_GruppoLavoro_Righe_Esami);
    DeleteForm(frmGruppiEsami_Dettaglio);
    DeleteForm(frmGrigliaGruppiEsami);
    DeleteForm(frmTrovaEsami);
    DeleteForm(frmModificaEtichette);
    DeleteForm(Form3);
    DeleteForm(Form2);
}
