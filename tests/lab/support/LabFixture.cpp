/*
 * Stores a small exam catalogue, connects the data module and then builds the exam forms, which
 * need that module, and takes the forms down again at the end. The static helpers work on widgets
 * a test has at hand: one clicks rows of a grid, the others sum up a tool bar's buttons as text or
 * as a count of pictures.
 */
#include "LabFixture.h"

#include "LabForms.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/SpeedButton.h"

#include <QImage>
#include <QSet>
#include <QtTest>

LabFixture::LabFixture()
{
    // Apostrophes are doubled for SQL, so 'D''1' is stored as D'1. The rows of group 1 are stored
    // out of order on purpose of Ordine: exam 12 comes first with Ordine 2, exam 7 second with
    // Ordine 1.
    exec(QStringLiteral(
        "insert into Esami (Id, Codice, Descrizione, DescrizioneRicerca, Branca, Branca_id) values"
        " (7, 'A12', 'Emocromo', 'A12 - Emocromo', 'Laboratorio analisi chimico cliniche e microbiologiche', 11),"
        " (9, 'B01', 'Ecografia addome', 'B01 - Ecografia addome',"
        "  'Diagnostica per immagini - Radiologia diagnostica', 8),"
        " (12, 'C05', 'Elettrocardiogramma', 'C05 - Elettrocardiogramma', 'Cardiologia', 2),"
        " (15, 'D''1', 'Radiografia dell''anca', 'D''1 - Radiografia dell''anca', null, 0),"
        " (27, 'e1', 'Glicemia', 'e1 - Glicemia', 'Laboratorio analisi chimico cliniche e microbiologiche', 11);"
        "insert into EsamiRegionali (Codice, Descrizione, Nota, Branca1, Branca, Branca_id) values"
        " ('12.34', 'Visita cardiologica', 'H', 'Cardiologia', 'Cardiologia', 2),"
        " ('12.40', 'Ecocardiogramma', null, 'Cardiologia', 'Cardiologia', 2),"
        " ('90.62', 'Emocromo completo', null, 'Laboratorio', 'Laboratorio analisi chimico cliniche e microbiologiche', 11);"
        "insert into GruppoEsami (Id, Codice, Descrizione) values (1, 'G1', 'Controllo base'), (2, 'G2', 'Cuore');"
        "insert into GruppoEsami_Righe (Id, Gruppo_Esame_ID, Esame_Id, Ordine) values"
        " (1, 1, 12, 2), (2, 1, 7, 1), (3, 1, null, 3);"));
    connectDataModule();
    CreateLabForms(nullptr);
}

LabFixture::~LabFixture()
{
    // Runs before the base class is torn down, so the forms go while the program folder and
    // database of ProgramFixture still stand.
    DeleteLabForms();
}

void LabFixture::locateExam(int id) const
{
    // QFAIL returns from this method only: the test is marked failed, but the caller's next lines
    // still run.
    if (!exams().Locate(QStringLiteral("Id"), id))
        QFAIL("fixture exam missing");
}

void LabFixture::ctrlClickRows(ui::DBGrid *grid, const QList<int> &rows)
{
    for (const int row : rows) {
        // visualRect answers in viewport coordinates, which is why the click goes to the viewport
        // and not to the grid.
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, cell.center());
    }
}

QStringList LabFixture::buttonLooks(const QWidget *toolbar)
{
    QStringList looks;
    for (const auto *button : toolbar->findChildren<ui::SpeedButton *>()) {
        QString look = button->text();
        if (!button->icon().isNull() && button->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
            look += QStringLiteral("+picture");
        if (button->autoRaise())
            look += QStringLiteral(" flat");
        looks.append(look);
    }
    return looks;
}

int LabFixture::differentPictures(const QWidget *toolbar)
{
    QSet<QByteArray> pictures;
    for (const auto *button : toolbar->findChildren<ui::SpeedButton *>()) {
        const QImage image = button->icon().pixmap(32).toImage();
        // The pixels are compared, not the icon objects: two buttons with equal images count once,
        // and buttons without an icon share one empty entry.
        pictures.insert(QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()));
    }
    return int(pictures.size());
}
