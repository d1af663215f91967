#pragma once

#include "core/support/CoreFixture.h"

#include "core/DB.h"
#include "platform/ui/MessageService.h"

#include <QStringList>

namespace ui {
class DBGrid;
}

// A program folder and a database holding a small exam catalogue, the data
// module connected to it as this workstation, and the exam forms built over
// it, none shown.
//
// Exams, in the list's order (by search text):
//   row 0  Id 7   A12  Emocromo                 Laboratorio analisi ...
//   row 1  Id 9   B01  Ecografia addome         Diagnostica per immagini ...
//   row 2  Id 12  C05  Elettrocardiogramma      Cardiologia
//   row 3  Id 15  D'1  Radiografia dell'anca    (no branch)
//   row 4  Id 27  e1   Glicemia                 Laboratorio analisi ...
// Regional catalogue: 12.34 Visita cardiologica, 12.40 Ecocardiogramma,
// 90.62 Emocromo completo.
// Groups: 1 G1 "Controllo base" with Emocromo (Ordine 1), Elettrocardiogramma
// (Ordine 2) and a row without exam; 2 G2 "Cuore", without rows.
class LabFixture : public ProgramFixture {
public:
    LabFixture();
    ~LabFixture();

    static QList<int> examsInOrder() { return {7, 9, 12, 15, 27}; }


    db::Dataset &exams() const { return form_DB->Table1; }
    void locateExam(int id) const;
    // Marks rows of the grid as a Ctrl+click on each does.
    static void ctrlClickRows(ui::DBGrid *grid, const QList<int> &rows);
    // The buttons of a tool bar, in the order they were made, as they
    // look: "caption+picture" or "caption" each, "flat" after one drawn
    // without a frame; and how many different pictures they show.
    static QStringList buttonLooks(const QWidget *toolbar);
    static int differentPictures(const QWidget *toolbar);
};
