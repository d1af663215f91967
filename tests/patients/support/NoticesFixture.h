#pragma once

#include "core/support/CoreFixture.h"

#include "core/DB.h"
#include "platform/ui/MessageService.h"

#include <QStringList>

// A program folder and a database for the notice forms: the data module
// connected to it as this workstation (testWorkstation()) and the notice
// forms built over it.
//
// Patients (key, display name, what the criteria look at):
//   1 Rossi Anna - 01/02/1980     Adulti   Roma (RM)         F  1980-02-01  "allergica"
//   2 Bianchi Luca                Bambini  Milano (MI)       M  1975-06-30 10:30  "dell'anca"
//   3 D'Amico Marta               Adulti   Milano (MI)       F  1990-12-31  "diabete tipo 2"
//   4 Romano Mario                Adulti   Roma (RM)         M  1990-01-01
//   5 Verdi Ugo                   cancelled, otherwise as Rossi Anna
//   6 Neri | Gino - 01/01/1960    Bambini  Sant'Angelo (SA)  M  1960-01-01  "dia bete"
//   7 (empty display name)        Adulti   Roma (RM)         F
//   8 (no display name)           Adulti   Roma (RM)         F
// Notice types: "Promemoria" (a text of 453 characters), "Richiamo"
// (richiamoText(): accents and line breaks).
// Scratch rows: this workstation's last print chose patient 2; the
// workstation otherWorkstation() has its own campaign text and chose
// patients 1 and 4.
class NoticesFixture : public ProgramFixture {
public:
    NoticesFixture();
    ~NoticesFixture();

    static QString richiamoText();
    static QString promemoriaText();

    // The patients a workstation's rows choose, in the order written: "2,5".
    QString chosenPatients(const QString &workstation) const;
};
