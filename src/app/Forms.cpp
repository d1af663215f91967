#include "app/Forms.h"

#include "core/Application.h"
#include "core/DB.h"
#include "app/Pass.h"
#include "app/Realizzazione.h"
#include "app/frm1.h"
#include "patients/Avvisi.h"
#include "patients/AvvisiPazienti_Campi.h"
#include "patients/AvvisiPazienti_Filtri.h"
#include "patients/AvvisiPazienti_Griglia.h"
#include "patients/GrigliaAvvisi.h"
#include "patients/GrigliaPazienti.h"
#include "patients/IndirizziEmail.h"
#include "patients/InsEmail.h"
#include "patients/PazientiDettaglio.h"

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
    forms.CreateForm(frmAvvisi);
    forms.CreateForm(frmAvvisiPazienti_Campi);
    forms.CreateForm(frmAvvisiPazienti_Filtri);
    forms.CreateForm(frmAvvisiPazienti_Griglia);
    forms.CreateForm(frmGrigliaAvvisi);
}
