/*
 * Checks the grid over a live dataset: the cells, titles and widths it shows, the cursor it shares
 * with the dataset, and the rows marked in it. GridFixture adds a shown grid to the form fixture,
 * and its helpers turn row numbers into mouse positions, cell texts and bookmarks. A row number
 * means the present position under the current sort and filter, while a bookmark stays with its
 * record; the marking tests rest on that difference. In table order the rows are Rossi, Bianchi,
 * Verdi and Neri.
 */
#include "support/FormFixture.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/ItalianLocale.h"

#include <QHeaderView>
#include <QPainter>
#include <QtTest>

using namespace ui;

namespace {

// The grid over the people, with three designed columns.
struct GridFixture : FormFixture {
    // The fixture with the datasets is the base class, so it is built before the grid and
    // destroyed after it.
    DBGrid grid;
    GridFixture()
    {
        // The three calls cover the three title cases: given, left out, and given but empty.
        grid.Columns().Add(QStringLiteral("Cognome"), 120, QStringLiteral("Paziente"));
        grid.Columns().Add(QStringLiteral("Nome"), 80);
        grid.Columns().Add(QStringLiteral("DataNascita"), 90, QString());
        grid.setDataSource(&personsSource);
        grid.setMultiSelect(true);
        grid.resize(500, 300);
        grid.show();
        // Mouse positions come from the laid-out cells, so the window has to be on screen before a
        // slot clicks.
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
    }
    // The point is in viewport coordinates, which is why click() sends its events to the viewport
    // and not to the grid.
    QPoint cell(int row, int column = 0) const
    {
        return grid.visualRect(grid.model()->index(row, column)).center();
    }
    void click(int row, Qt::KeyboardModifiers modifiers = {}, int column = 0)
    {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers, cell(row, column));
    }
    QString text(int row, int column) const { return grid.model()->index(row, column).data().toString(); }
    // Looks the bookmarks up at the time of the call, under the sort and filter then in force.
    // Give the rows in ascending order, as SelectedRows() lists marks in dataset order.
    QList<qint64> bookmarksOfRows(std::initializer_list<int> rows) const
    {
        QList<qint64> result;
        for (int row : rows)
            result << persons.bookmarkAt(row);
        return result;
    }
};

} // namespace

class TestDBGrid : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ItalianLocale::install(); }

    void showsTheRowsByItsColumns()
    {
        GridFixture f;
        QCOMPARE(f.grid.model()->rowCount(), 4);
        QCOMPARE(f.text(0, 0), QStringLiteral("Rossi"));
        QCOMPARE(f.text(1, 2), QStringLiteral("31/12/1975"));
        QCOMPARE(f.text(3, 2), QStringLiteral("non è una data")); // junk shows as it is
        QCOMPARE(f.grid.horizontalHeader()->sectionSize(0), 120);
        const DBGridColumns &columns = f.grid.Columns();
        QCOMPARE(columns.Items(0).TitleCaption(), QStringLiteral("Paziente"));
        QCOMPARE(columns.Items(1).TitleCaption(), QStringLiteral("Nome")); // no title: the field name
        QCOMPARE(columns.Items(2).TitleCaption(), QString());              // an empty title stays empty
        QCOMPARE(f.grid.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Paziente"));
        // The filter and the sort of the dataset are the grid's rows.
        f.persons.setSort(QStringLiteral("Cognome ASC"));
        QCOMPARE(f.text(0, 0), QStringLiteral("Bianchi"));
        f.persons.setFiltered(true);
        f.persons.setFilter(QStringLiteral("Cognome like 'R*'"));
        QCOMPARE(f.grid.model()->rowCount(), 1);
    }

    // The cursor stays on row 0 while rows 1 and 2 are read, so the handler has to be given the
    // values of the row asked for and not of the current one.
    void displayHandlerSeesThePaintedRow()
    {
        GridFixture f;
        // The text is passed by reference, and what the handler leaves in it is shown: Bianchi
        // becomes Bia.
        f.persons.FieldByName(QStringLiteral("Cognome"))->OnGetText = [](db::Field &, QString &text, bool) {
            text = text.left(3);
        };
        QCOMPARE(f.text(1, 0), QStringLiteral("Bia"));
        QCOMPARE(f.text(2, 0), QStringLiteral("Ver"));
    }

    void columnsRebuiltAtRunTime()
    {
        GridFixture f;
        DBGridColumns &columns = f.grid.Columns();
        columns.Clear();
        DBGridColumn &column = columns.Add();
        column.setFieldName(QStringLiteral("Nome"));
        column.setWidth(55);
        column.setTitleCaption(QStringLiteral("Nome di battesimo"));
        columns.Add(QStringLiteral("Inesistente"), 40);
        QCOMPARE(f.grid.model()->columnCount(), 2);
        QCOMPARE(f.text(0, 0), QStringLiteral("Anna"));
        QCOMPARE(f.text(0, 1), QString()); // a field the dataset lacks: empty cells
        QCOMPARE(f.grid.horizontalHeader()->sectionSize(0), 55);
        // The user drags a width and moves a column: the columns say so.
        f.grid.horizontalHeader()->resizeSection(0, 77);
        // Moves the second column in front of the first. Items() follows the order on screen, so
        // Nome is now item 1 and takes its dragged width of 77 along.
        f.grid.horizontalHeader()->moveSection(1, 0);
        QCOMPARE(columns.Items(0).FieldName(), QStringLiteral("Inesistente"));
        QCOMPARE(columns.Items(1).Width(), 77);
        columns.Delete(0);
        QCOMPARE(columns.Count(), 1);
        QCOMPARE(columns.Items(0).FieldName(), QStringLiteral("Nome"));
        // After the deletion Nome is the only column left, and the header must still hold 77, not
        // the 55 set in code.
        QCOMPARE(f.grid.horizontalHeader()->sectionSize(0), 77);
    }

    // Covers three routes: a click moves the dataset, moveTo() moves the grid, and an arrow key
    // starts from where moveTo() left it.
    void cursorFollowsBothWays()
    {
        GridFixture f;
        f.click(2);
        QCOMPARE(f.persons.currentIndex(), 2);
        f.persons.moveTo(1);
        QCOMPARE(f.grid.currentIndex().row(), 1);
        QTest::keyClick(&f.grid, Qt::Key_Down);
        QCOMPARE(f.persons.currentIndex(), 2);
    }

    void titleClickReportsTheField()
    {
        GridFixture f;
        QStringList clicked;
        connect(&f.grid, &DBGrid::titleClick, &f.grid, [&](const DBGridColumn &column) { clicked << column.FieldName(); });
        QHeaderView *header = f.grid.horizontalHeader();
        // Aims 10 pixels inside the second title, clear of the border where a press would start a
        // resize.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(1) + 10, header->height() / 2));
        QCOMPARE(clicked, QStringList{QStringLiteral("Nome")});
    }

    void marksRowsWithTheMouseInDatasetOrder()
    {
        GridFixture f;
        f.click(2);
        f.click(0, Qt::ControlModifier);
        // Row 2 was clicked first, yet row 0 is listed first: the order is the dataset's, not that
        // of the clicks.
        QCOMPARE(f.grid.SelectedRows(), f.bookmarksOfRows({0, 2}));
        f.click(2, Qt::ControlModifier); // toggles off
        QCOMPARE(f.grid.SelectedRows(), f.bookmarksOfRows({0}));
        // Row 2 still counts as clicked last although that click unmarked it. The range 2 to 3 is
        // added, and row 0 keeps its mark.
        f.click(3, Qt::ShiftModifier); // the range from the row clicked last
        QCOMPARE(f.grid.SelectedRows(), f.bookmarksOfRows({0, 2, 3}));
        f.click(1); // a plain click: that row alone
        QCOMPARE(f.grid.SelectedRows(), f.bookmarksOfRows({1}));
        QTest::keyClick(&f.grid, Qt::Key_Down); // the keyboard alone marks nothing
        QCOMPARE(f.grid.SelectedCount(), 0);
        // A sort changes the order of the list, not its rows.
        f.click(0);
        f.click(1, Qt::ControlModifier);
        // A copy taken before the sort, holding Rossi and then Bianchi; afterwards the same two
        // bookmarks must come back swapped.
        const QList<qint64> marked = f.grid.SelectedRows();
        f.persons.setSort(QStringLiteral("Cognome ASC")); // Bianchi before Rossi
        QCOMPARE(f.grid.SelectedRows(), (QList<qint64>{marked.at(1), marked.at(0)}));
    }

    // The range runs from the record clicked last, wherever a new sort or
    // filter has put it, not from the line it stood on before.
    void shiftRangeStartsFromTheRecordClickedLast()
    {
        GridFixture f;
        // Walks the dataset through the marked records to collect their names. This moves the
        // cursor, so each part below starts with a plain click that sets a new start for the
        // range.
        const auto surnames = [&f] {
            QStringList names;
            for (const qint64 bookmark : f.grid.SelectedRows()) {
                f.persons.GotoBookmark(bookmark);
                names << f.persons.FieldByName(QStringLiteral("Cognome"))->AsString();
            }
            return names;
        };
        f.click(3); // Neri
        f.persons.setSort(QStringLiteral("Cognome ASC")); // Bianchi, Neri, Rossi, Verdi
        f.click(2, Qt::ShiftModifier);
        QCOMPARE(surnames(), (QStringList{"Neri", "Rossi"}));

        f.click(3); // Verdi
        f.persons.setFilter(QStringLiteral("Cognome <> 'Rossi'")); // Bianchi, Neri, Verdi
        f.persons.setFiltered(true);
        f.click(0, Qt::ShiftModifier);
        QCOMPARE(surnames(), (QStringList{"Bianchi", "Neri", "Verdi"}));

        f.click(0); // Bianchi, then hidden: the range has no start but the row clicked
        f.persons.setFilter(QStringLiteral("Cognome <> 'Bianchi'")); // Neri, Rossi, Verdi
        f.click(1, Qt::ShiftModifier);
        QCOMPARE(surnames(), (QStringList{"Rossi"}));
    }

    // Marks each record in a loop with the controls disabled. Neither the moves of the cursor nor
    // the refresh by EnableControls() may clear the marks; closing the dataset does.
    void selectAllLoopKeepsItsMarks()
    {
        GridFixture f;
        f.persons.DisableControls();
        f.persons.First();
        while (!f.persons.Eof()) {
            f.grid.setCurrentRowSelected(true);
            f.persons.Next();
        }
        f.persons.EnableControls();
        QCOMPARE(f.grid.SelectedRows(), f.bookmarksOfRows({0, 1, 2, 3}));
        f.persons.Close();
        QCOMPARE(f.grid.SelectedCount(), 0);
    }

    void cellPainterColoursRows()
    {
        GridFixture f;
        f.grid.OnDrawColumnCell = [](DrawCell &cell) {
            const int colour = cell.FieldAsInteger(QStringLiteral("Colore"));
            // A colour of zero or less, like white itself, gives a white background.
            const int brush = colour > 0 && colour != clWhite ? colour : clWhite;
            cell.Canvas.fillRect(cell.Rect, toQColor(brush));
            cell.Canvas.setPen(Qt::black);
            cell.Canvas.drawText(cell.Rect.adjusted(2, 2, 0, 0), cell.Text);
        };
        // Moves the current row away from the two rows sampled below.
        f.persons.moveTo(3);
        const QImage image = f.grid.viewport()->grab().toImage();
        // Samples a point 3 pixels in from the top right corner. The text starts at the left of
        // the cell, so the background is read and not a letter.
        const QPoint rossi = f.grid.visualRect(f.grid.model()->index(0, 1)).topRight() - QPoint(3, -3);
        const QPoint bianchi = f.grid.visualRect(f.grid.model()->index(1, 1)).topRight() - QPoint(3, -3);
        QCOMPARE(image.pixelColor(rossi), QColor(255, 0, 0)); // 255 is red, stored blue-green-red
        QCOMPARE(image.pixelColor(bianchi), QColor(255, 255, 255));
    }

    void selectedIndexDoubleClickAndEnabled()
    {
        GridFixture f;
        f.click(1, {}, 2);
        QCOMPARE(f.grid.SelectedIndex(), 2);
        QSignalSpy doubleClicks(&f.grid, &DBGrid::dblClick);
        QTest::mouseDClick(f.grid.viewport(), Qt::LeftButton, {}, f.cell(1));
        QCOMPARE(doubleClicks.count(), 1);
        f.grid.setEnabled(false);
        // A disabled grid ignores the mouse, so the cursor stays on row 1, where the double click
        // left it.
        f.click(3);
        QCOMPARE(f.persons.currentIndex(), 1);
    }

    void emptyAndClosedDatasets()
    {
        GridFixture f;
        f.persons.setFiltered(true);
        f.persons.setFilter(QStringLiteral("Cognome = 'Nessuno'"));
        QCOMPARE(f.grid.model()->rowCount(), 0);
        // Paints the grid with no rows, which has to work although there is no current record.
        f.grid.grab();
        f.persons.Close();
        QCOMPARE(f.grid.model()->rowCount(), 0);
        f.persons.Open();
        QCOMPARE(f.grid.model()->rowCount(), 0); // the filter stays in force
        // Filtering is still switched on; an empty filter text lets all four rows through.
        f.persons.setFilter(QString());
        QCOMPARE(f.grid.model()->rowCount(), 4);
    }
};

QTEST_MAIN(TestDBGrid)
#include "tst_dbgrid.moc"
