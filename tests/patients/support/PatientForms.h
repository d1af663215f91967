#pragma once

class QWidget;

// Builds the patient register's forms in their start-up order (the
// municipality list and card, the e-mail edit, the postcode picker, the
// e-mail list, the category list and card, the patient list, the patient
// card) and sets their global pointers; owner is the application's main
// window. The data module (form_DB) must exist already. The main window's
// "Pazienti" opens frmGrigliaPazienti->ShowModal().
void CreatePatientForms(QWidget *owner);

// Deletes them again and empties their global pointers.
void DeletePatientForms();
