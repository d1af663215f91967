#include "app/Forms.h"

#include "core/Application.h"
#include "core/DB.h"
#include "app/Pass.h"
#include "app/Realizzazione.h"
#include "app/frm1.h"
#include "patients/GrigliaPazienti.h"
#include "patients/IndirizziEmail.h"
#include "patients/InsEmail.h"
#include "patients/PazientiDettaglio.h"
#include "lab/ArchivioTipologie.h"
#include "lab/Calendario.h"
#include "lab/GrigliaCalendario.h"
#include "lab/GrigliaTipologieCalendario.h"
#include "lab/TipologiaCalendario.h"

void CreateProgramForms(ApplicationForms &forms)
{
    forms.CreateForm(Form1);
    forms.CreateForm(form_DB);
    forms.CreateForm(frmRealizzazione);
    forms.CreateForm(frmInsEmail);
    forms.CreateForm(frmPass);
    forms.CreateForm(frmIndirizziEmail);
    forms.CreateForm(frmGrigliaPazienti);
    forms.CreateForm(frmPazientiDettaglio);
    forms.CreateForm(frmGrigliaTipologieCalendario);
    forms.CreateForm(frmTipologiaCalendario);
    forms.CreateForm(frmArchivioTipologie);
    forms.CreateForm(frmGrigliaCalendario);
    forms.CreateForm(frmCalendario);
}
