// A form with every control of the layer, over the fixture database. Set
// SCREENSHOT_PATH to keep a picture of it (run under xvfb-run to see it as
// a desktop draws it).
#include "support/FormFixture.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/CheckListBox.h"
#include "platform/ui/ColorBox.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBComboBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBImage.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/Form.h"
#include "platform/ui/ItalianLocale.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MonthCalendar.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/SpeedButton.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QtTest>

using namespace ui;

namespace {

// The data controls are given the addresses of the fixture's sources, so the FormFixture must
// outlive the form.
class ShowcaseForm : public Form {
public:
    explicit ShowcaseForm(FormFixture &f)
    {
        setWindowTitle(QStringLiteral("Prova dei controlli"));
        setHelpContext(100);
        auto *top = new QVBoxLayout(this);
        auto *toolbar = new QHBoxLayout;
        for (const char *caption : {"Aiuto", "Ricarica", "Indietro", "Elimina", "Aggiungi", "Avanti"})
            toolbar->addWidget(new SpeedButton(QString::fromUtf8(caption), this));
        // The stretch takes up the spare width and keeps the buttons together on the left; in the
        // bottom row it comes first and pushes the exit button to the right.
        toolbar->addStretch();
        top->addLayout(toolbar);

        auto *pages = new PageControl(this);
        // everyControlOnOneForm finds the pages by this name; changed here alone, its findChild
        // would return null.
        pages->setObjectName(QStringLiteral("PageControl1"));
        top->addWidget(pages);
        // Pages count from zero in the order they are added, so the test reaches the second one,
        // Elenco, with index 1.
        buildRecordPage(pages->addPage(QStringLiteral("  Scheda  ")), f);
        buildListPage(pages->addPage(QStringLiteral("  Elenco  ")), f);

        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        auto *exit = new BitBtn(QStringLiteral("Esci"), this);
        exit->setGlyph(style()->standardIcon(QStyle::SP_DialogCloseButton), QSize(20, 20));
        buttons->addWidget(exit);
        top->addLayout(buttons);
        resize(900, 640);
    }

private:
    // Splits the page into two columns: the form on the left has stretch 1 and takes the spare
    // width, while the side column, added without a stretch, keeps to what its widgets need. The
    // data controls are bound by source and field name, so the names must be columns that the
    // fixture's persons have.
    void buildRecordPage(QWidget *page, FormFixture &f)
    {
        auto *row = new QHBoxLayout(page);
        auto *form = new QFormLayout;
        row->addLayout(form, 1);
        auto *surname = new DBEdit(page);
        surname->setDataSource(&f.personsSource);
        surname->setDataField(QStringLiteral("Cognome"));
        paintFocused(surname);
        form->addRow(QStringLiteral("Cognome"), surname);
        auto *password = new DBEdit(page);
        password->setDataSource(&f.personsSource);
        password->setDataField(QStringLiteral("Nome"));
        // Nome is an ordinary field, bound here to show a value drawn behind asterisks.
        password->setPasswordChar(QLatin1Char('*'));
        form->addRow(QStringLiteral("Password"), password);
        auto *born = new DBEdit(page);
        born->setDataSource(&f.personsSource);
        born->setDataField(QStringLiteral("DataNascita"));
        form->addRow(QStringLiteral("Data di nascita"), born);
        // Two sources meet here: the person's Categoria_ID is looked up in the ID column of the
        // categories, and the matching Descrizione is what the user reads.
        auto *category = new DBLookupComboBox(page);
        category->setDataSource(&f.personsSource);
        category->setDataField(QStringLiteral("Categoria_ID"));
        category->setListSource(&f.categoriesSource);
        category->setKeyField(QStringLiteral("ID"));
        category->setListField(QStringLiteral("Descrizione"));
        form->addRow(QStringLiteral("Categoria"), category);
        auto *sex = new DBComboBox(page);
        sex->addItems({QStringLiteral("M"), QStringLiteral("F")});
        sex->setDataSource(&f.personsSource);
        sex->setDataField(QStringLiteral("Sesso"));
        form->addRow(QStringLiteral("Sesso"), sex);
        auto *privacy = new DBCheckBox(QStringLiteral("Consenso Privacy"), page);
        privacy->setDataSource(&f.personsSource);
        privacy->setDataField(QStringLiteral("Privacy"));
        // The row's label is empty because the check box carries its own caption; it still lines
        // up with the fields above.
        form->addRow(QString(), privacy);
        auto *colour = new ColorBox(page);
        colour->setItemText(9, QStringLiteral("Rosso"));
        colour->setSelected(255);
        form->addRow(QStringLiteral("Colore visualizzazione"), colour);
        auto *from = new MaskEdit(page);
        from->setEditMask(QStringLiteral("!99/99/0000;1;_"));
        // The date is handed over as eight bare digits, 31122024, without the slashes that stand
        // in the mask. The second edit gets no text, so the picture shows the empty mask as well.
        from->SetText(QStringLiteral("3112") + QStringLiteral("2024"));
        auto *to = new MaskEdit(page);
        to->setEditMask(QStringLiteral("!99/99/0000;1;_"));
        form->addRow(QStringLiteral("Dalla data"), from);
        form->addRow(QStringLiteral("Alla data"), to);
        auto *note = new DBMemo(page);
        note->setDataSource(&f.personsSource);
        note->setDataField(QStringLiteral("Note"));
        form->addRow(QStringLiteral("Note"), note);

        auto *side = new QVBoxLayout;
        row->addLayout(side);
        auto *calendar = new MonthCalendar(page);
        // A fixed date keeps the month in the picture the same whenever the test is run.
        calendar->setDate(QDate(2024, 3, 5));
        side->addWidget(calendar);
        auto *logo = new DBImage(page);
        logo->setDataSource(&f.personsSource);
        logo->setDataField(QStringLiteral("Foto"));
        // The picture below is 320 by 120 and this box 160 by 80, so the image has to be fitted:
        // halved it would be 160 by 60, which is not the shape of the box.
        logo->setFixedSize(160, 80);
        logo->setFrameShape(QFrame::Box);
        QImage picture(320, 120, QImage::Format_RGB32);
        picture.fill(QColor(0, 128, 128));
        // The temporary painter is destroyed at the end of the statement, so it has let go of the
        // image before setPicture receives it.
        QPainter(&picture).drawEllipse(10, 10, 300, 100);
        logo->setPicture(picture);
        side->addWidget(logo);
        auto *mails = new RichEdit(page);
        mails->addLine(QStringLiteral("anna.rossi@example.it, "));
        mails->addLine(QStringLiteral("bruno.bianchi@example.it, "));
        side->addWidget(mails);
    }

    // The grid is bound to the persons, while the tick list below it holds entries of its own and
    // draws them through a handler.
    void buildListPage(QWidget *page, FormFixture &f)
    {
        auto *column = new QVBoxLayout(page);
        auto *grid = new DBGrid(page);
        // The third argument is a heading that differs from the field name; Nome goes without one.
        grid->Columns().Add(QStringLiteral("Cognome"), 160, QStringLiteral("Paziente"));
        grid->Columns().Add(QStringLiteral("Nome"), 120);
        grid->Columns().Add(QStringLiteral("DataNascita"), 110, QStringLiteral("Nato il"));
        grid->setDataSource(&f.personsSource);
        grid->setMultiSelect(true);
        column->addWidget(grid);
        auto *ticks = new CheckListBox(page);
        ticks->setColumns(3);
        for (const char *name : {"Rossi Anna|1", "Bianchi Bruno|2", "Verdi Carla|3", "Neri Dario|4"})
            ticks->addEntry(QStringLiteral("   ") + QString::fromUtf8(name));
        // The entries carry a number after a bar that is not meant to be seen: "   Rossi Anna|1"
        // is drawn as "   Rossi Anna". The last bar counts, so a name may contain one itself.
        // Without any bar lastIndexOf gives -1, and left(-1) returns the whole text.
        ticks->OnDrawItem = [ticks](QPainter &canvas, int index, const QRect &rect) {
            const QString text = ticks->entryText(index);
            // Fills the row first, so that text drawn earlier does not show through.
            canvas.fillRect(rect, ticks->palette().base());
            canvas.drawText(rect, Qt::AlignVCenter | Qt::AlignLeft, text.left(text.lastIndexOf(QLatin1Char('|'))));
        };
        ticks->setChecked(0, true);
        ticks->setChecked(2, true);
        column->addWidget(ticks);
    }
};

} // namespace

// Mainly proves that the controls can be built, bound and drawn together; beyond that it counts
// the rows of the grid.
class TestShowcase : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ItalianLocale::install(); }

    void everyControlOnOneForm()
    {
        // Locals are destroyed in reverse order, so declaring the fixture first lets the form and
        // its controls go before the sources they point to.
        FormFixture f;
        ShowcaseForm form(f);
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *pages = form.findChild<PageControl *>(QStringLiteral("PageControl1"));
        QVERIFY(pages);
        save(form, QStringLiteral("scheda"));
        pages->setActivePageIndex(1);
        save(form, QStringLiteral("elenco"));
        // The form has a single grid, so its type is enough to find it. The 4 is the number of
        // persons in the fixture and must follow its data.
        QCOMPARE(form.findChild<DBGrid *>()->model()->rowCount(), 4);
    }

private:
    // Grabs the form on every run, so drawing is exercised even when no picture is kept.
    // SCREENSHOT_PATH is a prefix, not a folder: "/tmp/form" gives "/tmp/form-scheda.png" and
    // "/tmp/form-elenco.png".
    static void save(QWidget &form, const QString &page)
    {
        const QString path = qEnvironmentVariable("SCREENSHOT_PATH");
        // Lets pending layout and paint events, such as those of a page change, take effect before
        // the picture is taken.
        QCoreApplication::processEvents();
        const QPixmap picture = form.grab();
        QVERIFY(!picture.isNull());
        if (!path.isEmpty())
            QVERIFY(picture.save(path + QLatin1Char('-') + page + QStringLiteral(".png")));
    }
};

QTEST_MAIN(TestShowcase)
#include "tst_showcase.moc"
