#pragma once

#include <QIcon>

// The pictures of the main program's buttons and page tabs, drawn here so
// that the program ships no picture files of its own.
enum class Icona {
    Archivio,
    Attivita,
    Stampe,
    Storico,
    Video,
    Esami,
    Comuni,
    Tipologie,
    Pazienti,
    Avvisi,
    GruppiEsami,
    Opzioni,
    Calendario,
    Esportazioni,
    Realizzazione,
    PianoLavoro,
    Aiuto,
    Rete,
    Esci,
};

QIcon DisegnaIcona(Icona icona);

// The picture of the splash form and of the about box.
QPixmap DisegnaLogo(const QSize &size);
