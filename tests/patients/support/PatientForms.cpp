#include "PatientForms.h"

#include "patients/GrigliaPazienti.h"
#include "patients/IndirizziEmail.h"
#include "patients/InsEmail.h"
#include "patients/PazientiDettaglio.h"

void CreatePatientForms(QWidget *owner)
{
    frmInsEmail = new TfrmInsEmail(owner);
    frmIndirizziEmail = new TfrmIndirizziEmail(owner);
    frmGrigliaPazienti = new TfrmGrigliaPazienti(owner);
    frmPazientiDettaglio = new TfrmPazientiDettaglio(owner);
}
