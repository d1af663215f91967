/*
 * Creates the nine forms of the patient register in their global pointers and deletes them in the
 * opposite order, so that each form goes before those built earlier.
 */
#include "PatientForms.h"

#include "core/support/CoreFixture.h"
#include "patients/CategoriePazienti.h"
#include "patients/CategoriePazienti_Griglia.h"
#include "patients/ComuniDett.h"
#include "patients/GrigliaComuni.h"
#include "patients/GrigliaPazienti.h"
#include "patients/IndirizziEmail.h"
#include "patients/InsEmail.h"
#include "patients/PazientiDettaglio.h"
#include "patients/TrovaCap.h"

// With a null owner, as PatientsFixture passes, no Qt parent deletes the forms, so
// DeletePatientForms has to be called.
void CreatePatientForms(QWidget *owner)
{
    frmGrigliaComuni = new TfrmGrigliaComuni(owner);
    frmComuniDett = new TfrmComuniDett(owner);
    frmInsEmail = new TfrmInsEmail(owner);
    frmTrovaCap = new TfrmTrovaCap(owner);
    frmIndirizziEmail = new TfrmIndirizziEmail(owner);
    frmCategoriePazienti_Griglia = new TfrmCategoriePazienti_Griglia(owner);
    frmCategoriePazienti = new TfrmCategoriePazienti(owner);
    frmGrigliaPazienti = new TfrmGrigliaPazienti(owner);
    frmPazientiDettaglio = new TfrmPazientiDettaglio(owner);
}

// A form added to CreatePatientForms needs its line here too, at the mirrored place.
void DeletePatientForms()
{
    DeleteForm(frmPazientiDettaglio);
    DeleteForm(frmGrigliaPazienti);
    DeleteForm(frmCategoriePazienti);
    DeleteForm(frmCategoriePazienti_Griglia);
    DeleteForm(frmIndirizziEmail);
    DeleteForm(frmTrovaCap);
    DeleteForm(frmInsEmail);
    DeleteForm(frmComuniDett);
    DeleteForm(frmGrigliaComuni);
}
