/*
 * Fills the Branche table from a fixed list of names, all in one runForEach call.
 */
#include "core/schema/Branche.h"

#include "platform/db/Schema.h"

#include <QVariantList>

namespace {

// The place in the list is the Id: "Anestesia" gets 1, "Cardiologia" 2 and "Altre prestazioni" 26.
// A name put in the middle would shift every Id after it, and Esami.Branca_id refers to these Ids.
const char *const Branches[] = {
    "Anestesia",
    "Cardiologia",
    "Chirurgia generale",
    "Chirurgia plastica",
    "Chirurgia vascolare - Angiologia",
    "Dermosifilopatia",
    "Diagnostica per immagini - Medicina nucleare",
    "Diagnostica per immagini - Radiologia diagnostica",
    "Endocrinologia",
    "Gastroenterologia - Chirurgia ed endoscopia digestiva",
    "Laboratorio analisi chimico cliniche e microbiologiche",
    "Medicina fisica e riabilitazione",
    "Nefrologia",
    "Neurochirurgia",
    "Neurologia",
    "Oculistica",
    "Odontostomatologia - Chirurgia maxillo-facciale",
    "Oncologia",
    "Ortopedia e traumatologia",
    "Ostetricia e ginecologia",
    "Otorinolaringoiatria",
    "Pneumologia",
    "Psichiatria",
    "Radioterapia",
    "Urologia",
    "Altre prestazioni",
};

} // namespace

void SeedBranche(db::SeedWriter &database)
{
    QList<QVariantList> rows;
    int number = 0;
    // The number is raised before it is used, so the first row gets 1.
    for (const char *branch : Branches)
        rows.append({++number, QString::fromUtf8(branch)});
    database.runForEach(QStringLiteral("INSERT INTO Branche (Id, Descrizione) VALUES (?, ?)"), rows);
}
