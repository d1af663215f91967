#pragma once

#include <QString>

// The two names a patient is shown by: in documents (surname, a blank,
// name) and in lists and lookups (that name followed by the fiscal code,
// or else by the birth date as the card shows it).
struct PatientDisplayNames {
    QString NominativoDocumenti;
    QString NominativoVisualizzato;
};

PatientDisplayNames BuildPatientDisplayNames(const QString &surname, const QString &name,
                                             const QString &fiscalCode, const QString &birthDate);
