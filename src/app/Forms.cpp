/*
 * Hands the program's forms one after another to ApplicationForms, each through the global pointer
 * by which the rest of the code reaches it. WinMain calls it while the splash is showing and asks
 * for the main form only once the whole list has run, so no form is shown before all the others
 * have been created. The handlers in frm1.cpp use these pointers without testing them, so a form
 * they open has to be in this list.
 */
#include "app/Forms.h"

#include "core/Application.h"
#include "core/DB.h"
#include "core/Ditta.h"
#include "core/Opzioni.h"
#include "app/Pass.h"
#include "app/Realizzazione.h"
#include "app/frm1.h"
#include "lab/GrigliaGruppiEsami.h"
#include "lab/GruppiEsami_Dettaglio.h"
#include "lab/Modifica_GruppoLavoro_Righe_Esami.h"
#include "lab/TrovaEsame.h"
#include "lab/articoli.h"
#include "lab/articoliDettaglio.h"
#include "patients/Avvisi.h"
#include "patients/AvvisiPazienti_Campi.h"
#include "patients/AvvisiPazienti_Filtri.h"
#include "patients/AvvisiPazienti_Griglia.h"
#include "patients/GrigliaAvvisi.h"
#include "patients/CategoriePazienti.h"
#include "patients/CategoriePazienti_Griglia.h"
#include "patients/ComuniDett.h"
#include "patients/GrigliaComuni.h"
#include "patients/GrigliaPazienti.h"
#include "patients/IndirizziEmail.h"
#include "patients/InsEmail.h"
#include "patients/PazientiDettaglio.h"
#include "lab/GrigliaPianoLavoro.h"
#include "lab/ModificaEtichette.h"
#include "lab/Modifica_PianoLavoro_Esami.h"
#include "lab/Modifica_PianoLavoro_Pazienti.h"
#include "lab/Piano_Lavoro_Dettaglio.h"
#include "lab/ArchivioTipologie.h"
#include "lab/Calendario.h"
#include "lab/GrigliaCalendario.h"
#include "lab/GrigliaTipologieCalendario.h"
#include "lab/TipologiaCalendario.h"
#include "patients/TrovaCap.h"

void CreateProgramForms(ApplicationForms &forms)
{
    // WinMain shows what MainForm() returns, and this entry has to be the one it gets, so nothing
    // may be put ahead of it.
    forms.CreateForm(Form1);
    // Comes after Form1, so the main window's constructor can't use form_DB. That is why
    // TForm1::avvio() waits until the first activation to bind to it.
    forms.CreateForm(form_DB);
    forms.CreateForm(frmDitta);
    forms.CreateForm(frmRealizzazione);
    forms.CreateForm(Form2);
    forms.CreateForm(Form3);
    forms.CreateForm(frmOpzioni);
    forms.CreateForm(frmGrigliaComuni);
    forms.CreateForm(frmComuniDett);
    forms.CreateForm(frmInsEmail);
    // Needed by the main window's first activation, whose password callback clears frmPass->Edit1
    // and shows the form.
    forms.CreateForm(frmPass);
    forms.CreateForm(frmTrovaCap);
    forms.CreateForm(frmIndirizziEmail);
    forms.CreateForm(frmModificaEtichette);
    forms.CreateForm(frmCategoriePazienti_Griglia);
    forms.CreateForm(frmCategoriePazienti);
    forms.CreateForm(frmGrigliaPazienti);
    forms.CreateForm(frmPazientiDettaglio);
    forms.CreateForm(frmGrigliaTipologieCalendario);
    forms.CreateForm(frmTipologiaCalendario);
    forms.CreateForm(frmArchivioTipologie);
    forms.CreateForm(frmGrigliaCalendario);
    forms.CreateForm(frmCalendario);
    forms.CreateForm(frmTrovaEsami);
    forms.CreateForm(frmGrigliaPianoLavoro);
    forms.CreateForm(frmModifica_PianoLavoro_Pazienti);
    forms.CreateForm(frmModifica_PianoLavoro_Esami);
    forms.CreateForm(frmGrigliaGruppiEsami);
    forms.CreateForm(frmGruppiEsami_Dettaglio);
    forms.CreateForm(frmModifica_GruppoLavoro_Righe_Esami);
    forms.CreateForm(frmAvvisi);
    forms.CreateForm(frmAvvisiPazienti_Campi);
    forms.CreateForm(frmAvvisiPazienti_Filtri);
    forms.CreateForm(frmAvvisiPazienti_Griglia);
    forms.CreateForm(frmGrigliaAvvisi);
    forms.CreateForm(frmPiano_Lavoro_Dettaglio);
}
