#include "app/Forms.h"

#include "core/Application.h"
#include "core/DB.h"
#include "app/Pass.h"
#include "app/Realizzazione.h"
#include "app/frm1.h"
#include "patients/CategoriePazienti.h"
#include "patients/CategoriePazienti_Griglia.h"
#include "patients/ComuniDett.h"
#include "patients/GrigliaComuni.h"
#include "patients/GrigliaPazienti.h"
#include "patients/IndirizziEmail.h"
#include "patients/InsEmail.h"
#include "patients/PazientiDettaglio.h"
#include "patients/TrovaCap.h"

void CreateProgramForms(ApplicationForms &forms)
{
    forms.CreateForm(Form1);
    forms.CreateForm(form_DB);
    forms.CreateForm(frmRealizzazione);
    forms.CreateForm(frmGrigliaComuni);
    forms.CreateForm(frmComuniDett);
    forms.CreateForm(frmInsEmail);
    forms.CreateForm(frmPass);
    forms.CreateForm(frmTrovaCap);
    forms.CreateForm(frmIndirizziEmail);
    forms.CreateForm(frmCategoriePazienti_Griglia);
    forms.CreateForm(frmCategoriePazienti);
    forms.CreateForm(frmGrigliaPazienti);
    forms.CreateForm(frmPazientiDettaglio);
}
