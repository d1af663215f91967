/*
 * Builds both names from the same surname and name text; the longer one gains at most one suffix,
 * so with neither fiscal code nor birth date the two are equal.
 */
#include "patients/logic/Nominativi.h"

PatientDisplayNames BuildPatientDisplayNames(const QString &surname, const QString &name,
                                             const QString &fiscalCode, const QString &birthDate)
{
    PatientDisplayNames names;
    names.NominativoDocumenti = surname + QLatin1Char(' ') + name;
    names.NominativoVisualizzato = names.NominativoDocumenti;
    if (!fiscalCode.isEmpty())
        names.NominativoVisualizzato += QStringLiteral(" - ") + fiscalCode;
    else if (!birthDate.isEmpty())
        names.NominativoVisualizzato += QStringLiteral(" - ") + birthDate;
    return names;
}
