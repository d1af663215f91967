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

// The pictures of the document image list: the row buttons of the
// exam-group and work-plan editors.
enum class IconaDocumento {
    Elimina,
    Aggiungi,
    Modifica,
    Trova,
    Etichetta,
    Etichette,
    Stampa,
};

QIcon DisegnaIconaDocumento(IconaDocumento icona);

// The data module's image list lstIconeDocumenti, read by picture.
struct ListaIconeDocumenti {
    QIcon operator[](IconaDocumento icona) const { return DisegnaIconaDocumento(icona); }
};

// The picture of the splash form and of the about box.
QPixmap DisegnaLogo(const QSize &size);
