/*
 * Checks how grid layouts are saved to and restored from the table griglie, one row per grid and
 * computer. A row holds two layouts, the user's and the designed one, each as lists of fields,
 * widths and titles with a bar after every entry. The tests build a grid from its design, restore
 * or save it through one shared dataset, and then compare both the grid and the stored row, which
 * they read by SQL and not through that dataset. A new DBGrid object plays the part of the next
 * program start. The database, the connection and the dataset live for the whole run, while init
 * puts the table back before each test.
 */
#include "TestDatabase.h"

#include "core/pattern/GridLayouts.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/ItalianLocale.h"

#include <QtTest>

using db::Dataset;

namespace {

const QString Computer = QStringLiteral("UFFICIO'1"); // an apostrophe must not break the filter
const QString Key = QStringLiteral("frmGrigliaPazienti");

// The grid as the program designs it; a later version may add a column.
void design(ui::DBGrid &grid, bool withNewColumn = false)
{
    // Starts from no columns, so the result does not depend on what the grid held. Nome is given
    // no title and falls back to its field name, while Giacenza is titled Scorta, so that a mix-up
    // of field and title would show.
    grid.Columns().Clear();
    grid.Columns().Add(QStringLiteral("Cognome"), 120, QStringLiteral("Cognome"));
    grid.Columns().Add(QStringLiteral("Nome"), 80);
    grid.Columns().Add(QStringLiteral("Giacenza"), 50, QStringLiteral("Scorta"));
    if (withNewColumn)
        grid.Columns().Add(QStringLiteral("Telefono"), 100);
}

// Folds each column into "field width title", so that one comparison covers number, order and
// content. An empty title leaves a trailing blank, as in "Nome 80 ".
QStringList describe(const ui::DBGrid &grid)
{
    QStringList columns;
    for (int i = 0; i < grid.Columns().Count(); ++i) {
        const ui::DBGridColumn &column = grid.Columns().Items(i);
        columns.append(QStringLiteral("%1 %2 %3").arg(column.FieldName()).arg(column.Width()).arg(column.TitleCaption()));
    }
    return columns;
}

// Has to follow design() without the extra column; the tests take single entries from it by index.
const QStringList Designed = {QStringLiteral("Cognome 120 Cognome"), QStringLiteral("Nome 80 Nome"),
                              QStringLiteral("Giacenza 50 Scorta")};

} // namespace

class TestGridLayouts : public QObject {
    Q_OBJECT

private:
    // Declared in the order of dependence: the dataset uses the connection, which comes from the
    // database. Destruction runs the other way round.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<db::Connection> m_connection;
    std::unique_ptr<Dataset> m_layouts; // this workstation's rows, as the data module reads them

    QString stored(const char *column, const QString &key = Key) const
    {
        // The apostrophe of the computer name is doubled inside the SQL literal. A row that does
        // not exist reads as an empty string, which the startup test relies on.
        return m_db->scalar(QStringLiteral("select %1 from griglie where NomeGriglia = '%2' and NomeComputer = 'UFFICIO''1'")
                                .arg(QLatin1String(column), key));
    }
    void store(const char *column, const QString &value) const
    {
        // The value goes into the statement as SQL text, so callers pass null or a literal with
        // its own quotes, such as '120|'. The condition names only the grid, so the row of
        // computer ALTRO changes as well.
        m_db->exec(QStringLiteral("update griglie set %1 = %2 where NomeGriglia = '%3'")
                       .arg(QLatin1String(column), value, Key));
        // The update went past the dataset, which would otherwise still hold the old row.
        m_layouts->Requery();
    }
    // The grid as it comes up at a start: its design, then its stored layout.
    void start(ui::DBGrid &grid, bool withNewColumn = false)
    {
        design(grid, withNewColumn);
        // The two flags ask for no stock colour and no reset.
        RestoreGridLayout(Key, grid, *m_layouts, Computer, false, false);
    }
    void reset(ui::DBGrid &grid)
    {
        // Restoring with the reset flag brings back the stored default layout, and the save that
        // follows records what the grid now shows. After the pair, a width narrowed to 90 is 120
        // again in the grid and in the row.
        RestoreGridLayout(Key, grid, *m_layouts, Computer, false, true);
        SaveGridLayout(Key, grid, *m_layouts, Computer, false);
    }

private Q_SLOTS:
    void initTestCase()
    {
        ui::ItalianLocale::install();
        m_db = std::make_unique<TestDatabase>();
        m_connection = m_db->connect();
        m_layouts = std::make_unique<Dataset>(m_connection.get());
        m_layouts->SQL().Add(QStringLiteral("select * from griglie where NomeComputer = 'UFFICIO''1'"));
        // With filtering on, a filter text counts as soon as it is set, and an empty one shows all
        // rows of this computer.
        m_layouts->setFiltered(true);
        m_layouts->Open();
    }
    void init()
    {
        // The trigger goes first: left behind by a failed test, it would abort the insert at the
        // end of this script. The row of ALTRO describes the same grid with other values, so that
        // a layout taken from the wrong computer would be noticed.
        m_db->exec(QStringLiteral("drop trigger if exists rifiuta; delete from griglie;"
                                  " insert into griglie (NomeComputer, NomeGriglia, CampiUtente, WidthUtente,"
                                  " CaptionUtente, CampiPredefiniti, WidthPredefiniti, CaptionPredefiniti,"
                                  " TotaleCampiPredefiniti) values ('ALTRO', 'frmGrigliaPazienti', 'Nome|', '10|',"
                                  " 'Nome|', 'Nome|', '10|', 'Nome|', 1)"));
        m_layouts->Requery();
    }
    void cleanupTestCase()
    {
        // Released in reverse order of creation, as the dataset needs its connection and the
        // connection its database.
        m_layouts.reset();
        m_connection.reset();
        m_db.reset();
    }

    void firstStartStoresTheDesignAsBothLayouts()
    {
        ui::DBGrid grid;
        // This computer has no row for the grid yet, so the restore itself writes one.
        start(grid);

        QCOMPARE(describe(grid), Designed);
        QCOMPARE(stored("CampiUtente"), QStringLiteral("Cognome|Nome|Giacenza|"));
        QCOMPARE(stored("WidthUtente"), QStringLiteral("120|80|50|"));
        QCOMPARE(stored("CaptionUtente"), QStringLiteral("Cognome|Nome|Scorta|"));
        QCOMPARE(stored("CampiPredefiniti"), QStringLiteral("Cognome|Nome|Giacenza|"));
        QCOMPARE(stored("WidthPredefiniti"), QStringLiteral("120|80|50|"));
        QCOMPARE(stored("CaptionPredefiniti"), QStringLiteral("Cognome|Nome|Scorta|"));
        QCOMPARE(stored("TotaleCampiPredefiniti"), QStringLiteral("3"));
        // Another workstation's layout of the same grid is its own.
        QCOMPARE(m_db->scalar(QStringLiteral("select WidthUtente from griglie where NomeComputer = 'ALTRO'")),
                 QStringLiteral("10|"));
        // The dataset serves all grids, so a filter left on it would hide the rows of the others.
        QCOMPARE(m_layouts->Filter(), QString());
    }

    void narrowedColumnIsKeptUntilReset()
    {
        ui::DBGrid grid;
        start(grid);
        grid.Columns().Items(0).setWidth(90);
        SaveGridLayout(Key, grid, *m_layouts, Computer, false);
        QCOMPARE(stored("WidthUtente"), QStringLiteral("90|80|50|"));
        // An ordinary save leaves the default layout alone; it is what a later reset returns to.
        QCOMPARE(stored("WidthPredefiniti"), QStringLiteral("120|80|50|"));

        ui::DBGrid nextStart;
        start(nextStart);
        QCOMPARE(nextStart.Columns().Items(0).Width(), 90);

        reset(nextStart);
        QCOMPARE(describe(nextStart), Designed);
        QCOMPARE(stored("WidthUtente"), QStringLiteral("120|80|50|"));
    }

    void removedColumnStaysAwayUntilTheDesignReturns()
    {
        ui::DBGrid grid;
        start(grid);
        // Index 1 is Nome, the middle column.
        grid.Columns().Delete(1);
        SaveGridLayout(Key, grid, *m_layouts, Computer, false);
        QCOMPARE(stored("CampiUtente"), QStringLiteral("Cognome|Giacenza|"));
        QCOMPARE(stored("CampiPredefiniti"), QStringLiteral("Cognome|Nome|Giacenza|"));

        ui::DBGrid nextStart;
        start(nextStart);
        // The design still equals the stored defaults, so the user's shorter layout applies.
        QCOMPARE(describe(nextStart), (QStringList{Designed.at(0), Designed.at(2)}));

        // A reset of a grid showing fewer columns than its design stores
        // what it shows as both layouts...
        reset(nextStart);
        QCOMPARE(nextStart.Columns().Count(), 2);
        QCOMPARE(stored("CampiPredefiniti"), QStringLiteral("Cognome|Giacenza|"));
        QCOMPARE(stored("TotaleCampiPredefiniti"), QStringLiteral("2"));

        // ...and the following start, seeing the design differ, takes it back.
        ui::DBGrid following;
        start(following);
        QCOMPARE(describe(following), Designed);
        QCOMPARE(stored("CampiUtente"), QStringLiteral("Cognome|Nome|Giacenza|"));
    }

    void newColumnOfALaterVersionReplacesBothLayouts()
    {
        ui::DBGrid grid;
        start(grid);
        grid.Columns().Items(0).setWidth(90);
        SaveGridLayout(Key, grid, *m_layouts, Computer, false);

        ui::DBGrid upgraded;
        start(upgraded, true);
        QCOMPARE(upgraded.Columns().Count(), 4);
        // The design now has four columns against three stored, so the layout is replaced as a
        // whole and not merged: the user's width of 90 gives way to the designed 120.
        QCOMPARE(upgraded.Columns().Items(0).Width(), 120);
        QCOMPARE(stored("CampiUtente"), QStringLiteral("Cognome|Nome|Giacenza|Telefono|"));
        QCOMPARE(stored("WidthPredefiniti"), QStringLiteral("120|80|50|100|"));
        QCOMPARE(stored("TotaleCampiPredefiniti"), QStringLiteral("4"));
    }

    // A broken stored list is mended silently: what the grid then shows
    // becomes both layouts.
    void brokenListsAreMended_data()
    {
        QTest::addColumn<QString>("column");
        // SQL text, handed to store() as it stands.
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("storedFields");
        QTest::addColumn<QString>("storedWidths");

        const QString designedFields = QStringLiteral("Cognome|Nome|Giacenza|");
        // With a whole user list missing, the design is shown in full.
        QTest::newRow("user widths missing") << "WidthUtente" << "null" << Designed << designedFields
                                             << "120|80|50|";
        QTest::newRow("user fields missing") << "CampiUtente" << "null" << Designed << designedFields
                                             << "120|80|50|";
        // The failing column keeps its field, with the default width and
        // the field name as its title.
        const QStringList cutAtNome = {Designed.at(0), QStringLiteral("Nome 64 Nome")};
        // The second width contains the letter o. Reading stops there: Cognome keeps 120, Nome
        // gets the default 64, and Giacenza after it is dropped.
        QTest::newRow("width not a number") << "WidthUtente" << "'120|8o|50|'" << cutAtNome << "Cognome|Nome|"
                                            << "120|64|";
        // One width for three fields ends in the same way, as the second column finds no entry.
        QTest::newRow("width list shorter") << "WidthUtente" << "'120|'" << cutAtNome << "Cognome|Nome|"
                                            << "120|64|";
    }
    void brokenListsAreMended()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QStringList, shown);
        QFETCH(QString, storedFields);
        QFETCH(QString, storedWidths);
        ui::DBGrid grid;
        start(grid);
        // The temporary byte array lives until the end of the statement, so the pointer stays
        // valid during the call.
        store(column.toLatin1().constData(), value);

        ui::DBGrid nextStart;
        start(nextStart);

        QCOMPARE(describe(nextStart), shown);
        // User and default lists must both equal what is shown, so the next start finds nothing
        // left to mend.
        QCOMPARE(stored("CampiUtente"), storedFields);
        QCOMPARE(stored("CampiPredefiniti"), storedFields);
        QCOMPARE(stored("WidthUtente"), storedWidths);
        QCOMPARE(stored("WidthPredefiniti"), storedWidths);
    }

    void shorterCaptionListGivesEmptyTitles()
    {
        ui::DBGrid grid;
        start(grid);
        // Titles are treated more mildly than widths: a missing one leaves the column in place
        // with an empty title, and the short list is stored unchanged.
        store("CaptionUtente", QStringLiteral("'Cognome|'"));

        ui::DBGrid nextStart;
        start(nextStart);

        QCOMPARE(describe(nextStart), (QStringList{Designed.at(0), QStringLiteral("Nome 80 "),
                                                   QStringLiteral("Giacenza 50 ")}));
        QCOMPARE(stored("CaptionUtente"), QStringLiteral("Cognome|"));
    }

    void stockColumnColouredOnlyWhenAsked_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("colourStock");
        QTest::addColumn<bool>("coloured");
        QTest::newRow("Giacenza with stock colour") << "Giacenza" << true << true;
        QTest::newRow("Giacenza without") << "Giacenza" << false << false;
        // The field name is compared with its case, so this column stays plain even with the
        // colour asked for.
        QTest::newRow("giacenza in lower case") << "giacenza" << true << false;
    }
    void stockColumnColouredOnlyWhenAsked()
    {
        QFETCH(QString, field);
        QFETCH(bool, colourStock);
        QFETCH(bool, coloured);
        ui::DBGrid grid;
        grid.Columns().Add(field, 50);
        // Stores a layout first, so that the restore below reads an existing row. The startup test
        // likewise looks for the colour only after a second restore.
        SaveGridLayout(Key, grid, *m_layouts, Computer, true);

        RestoreGridLayout(Key, grid, *m_layouts, Computer, colourStock, false);

        QCOMPARE(grid.Columns().Items(0).Color().has_value(), coloured);
        if (coloured)
            QCOMPARE(*grid.Columns().Items(0).Color(), 0x0FBDF0);
    }

    void refusedWriteLeavesTheSharedDatasetUsable()
    {
        // The grid has no row for this computer yet, so saving has to insert one and runs into the
        // trigger.
        m_db->exec(QStringLiteral("create trigger rifiuta before insert on griglie"
                                  " begin select raise(abort, 'disco pieno'); end"));
        ui::DBGrid grid;
        design(grid);
        QVERIFY_THROWS_EXCEPTION(db::Error, SaveGridLayout(Key, grid, *m_layouts, Computer, false));
        // The failed insert must not stay pending, nor its filter stay set, since the next grid
        // uses the same dataset.
        QCOMPARE(m_layouts->State(), db::DatasetState::Browse);
        QCOMPARE(m_layouts->Filter(), QString());

        m_db->exec(QStringLiteral("drop trigger rifiuta"));
        SaveGridLayout(Key, grid, *m_layouts, Computer, false);
        QCOMPARE(stored("WidthUtente"), QStringLiteral("120|80|50|"));
        // The row of ALTRO and the one just saved; the refused attempt left nothing behind.
        QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from griglie")), QStringLiteral("2"));
    }

    void startupRestoresTheRegisteredGridsThatExist()
    {
        ui::DBGrid patients;
        design(patients);
        ui::DBGrid exams;
        exams.Columns().Add(QStringLiteral("Giacenza"), 50);
        RegisterStartupGrid(QStringLiteral("frmGrigliaPazienti"), &patients);
        RegisterStartupGrid(QStringLiteral("Form2_Griglia"), &exams);
        {
            // The inner block destroys this grid before the restore, so its registration must no
            // longer lead to it. That no row is stored under its name shows it was passed over.
            ui::DBGrid closed;
            closed.Columns().Add(QStringLiteral("Comune"), 50);
            RegisterStartupGrid(QStringLiteral("frmGrigliaComuni_Griglia"), &closed);
        }

        RestoreStartupGridLayouts(*m_layouts, Computer);

        QCOMPARE(stored("CampiUtente"), QStringLiteral("Cognome|Nome|Giacenza|"));
        QCOMPARE(stored("CampiUtente", QStringLiteral("Form2_Griglia")), QStringLiteral("Giacenza|"));
        QCOMPARE(stored("CampiUtente", QStringLiteral("frmGrigliaComuni_Griglia")), QString());
        // Restored once more, the exam grid shows its stock column coloured.
        RestoreStartupGridLayouts(*m_layouts, Computer);
        QVERIFY(exams.Columns().Items(0).Color().has_value());
        // The patients' grid has a Giacenza column too, at index 2, but the startup restore asks
        // for the stock colour only for the exam grid.
        QVERIFY(!patients.Columns().Items(2).Color().has_value());
    }
};

// Supplies the application object that widgets need and runs the test slots in the order they are
// declared, with init and cleanup around each one.
QTEST_MAIN(TestGridLayouts)
#include "tst_gridlayouts.moc"
