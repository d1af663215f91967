/*
 * Drives the logo page of the options form the way a user would: a test scripts the answers to the
 * coming dialogs, clicks a button, leaves the form and then reads the company row straight from
 * the database. The fixture f holds the database, the program folder and the dialog script, and is
 * built anew for each test. Answers must be scripted before the click that needs them, and the
 * database is compared after leave(), once pending edits have been dealt with. The test pictures
 * differ in size, so a size is enough to tell which picture ended up where.
 */
#include "core/support/CompanyFixture.h"

#include "SaneTestScanners.h"
#include "core/Opzioni.h"
#include "platform/db/Dataset.h"
#include "platform/scan/Scan.h"
#include "platform/system/Workstation.h"
#include "platform/ui/DBImage.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/SpeedButton.h"
#include "printer/support/RealStampa.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

// The logo tab of the options form: pictures loaded from files, scanned,
// saved and cleared, stored as BMP in the company row, and printed in the
// header of a report.
class TestLogo : public QObject {
    Q_OBJECT

private:
    // Lives from init() to cleanup(), so dialogs, messages and stored logos of one test never
    // reach the next.
    std::unique_ptr<CompanyFixture> f;
    // Goes through the global at each call, so no reference to a form is kept from one test to
    // another.
    TfrmOpzioni &form() { return *frmOpzioni; }

    // Left half red, right half blue.
    static QImage twoColours(const QSize &size = QSize(60, 40))
    {
        // The blue half starts at width / 2: with 60 x 40, columns 0 to 29 are red and 30 to 59
        // blue. Two different halves reveal a mirrored picture or swapped colour channels, which a
        // single colour would hide.
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::red);
        for (int y = 0; y < size.height(); ++y)
            for (int x = size.width() / 2; x < size.width(); ++x)
                picture.setPixel(x, y, qRgb(0, 0, 255));
        return picture;
    }
    void showForm()
    {
        // The form has to be on screen before a test clicks its buttons or measures the image box,
        // so this waits for the window to be exposed.
        form().show();
        QVERIFY(QTest::qWaitForWindowExposed(&form()));
        form().PageControl1->setActivePageIndex(1);
    }
    void leave()
    {
        // Leaving must close the form without a message. A test that expects a message has to
        // check it and clear the script first, or the next check fails.
        form().spdIndietro->click();
        QVERIFY2(f->script().messages().isEmpty(), qPrintable(f->shownMessages().join('\n')));
        QVERIFY(!form().isVisible());
    }
    QByteArray storedLogo() const
    {
        // The blob travels as hex text because scalar() hands back a string. A NULL logo and an
        // empty one both come back as an empty array, so a test that must tell them apart has to
        // ask the database itself.
        return QByteArray::fromHex(f->scalar(QStringLiteral("select coalesce(hex(Logo), '') from ditta")).toLatin1());
    }
    void storeLogo(const QImage &picture) const
    {
        // The picture is encoded as BMP in memory and written as an SQL blob literal, x'...'. This
        // goes past the form's dataset, hence the reread afterwards: a form already open has to
        // see the new logo too.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "BMP");
        f->exec(QStringLiteral("update ditta set Logo = x'%1'").arg(QString::fromLatin1(bytes.toHex())));
        f->reread();
    }
    static QByteArray format(const QByteArray &bytes)
    {
        // The format is recognised from the bytes, with no file name to lean on, and comes back in
        // lower case, such as "bmp". The buffer must be open for reading before it is examined.
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        return QImageReader::imageFormat(&buffer);
    }

private Q_SLOTS:
    void init() { f = std::make_unique<CompanyFixture>(); }
    void cleanup() { f.reset(); }

    // Every picture is stored as a BMP of its own size; the extension
    // decides how the file is read, whatever its letter case.
    void loadFromFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("writtenAs");
        QTest::newRow("bmp") << "logo.bmp" << QByteArray("BMP");
        QTest::newRow("png") << "logo.png" << QByteArray("PNG");
        QTest::newRow("jpg") << "logo.jpg" << QByteArray("JPG");
        QTest::newRow("JPEG upper case") << "LOGO.JPEG" << QByteArray("JPG");
    }
    void loadFromFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, writtenAs);
        const QString path = f->program().file(name);
        // The format is passed explicitly, so the content does not depend on how Qt would read the
        // extension.
        QVERIFY(twoColours().save(path, writtenAs.constData()));
        showForm();
        f->script().chooseFile(path);
        form().Button6->click();
        QCOMPARE(f->script().dialogs().first().kind, ui::DialogKind::OpenPicture);
        QVERIFY(f->script().dialogs().first().options.filter.startsWith(
            QLatin1String("Immagini (*.png;*.jpg;*.jpeg;*.bmp;)|")));
        leave();
        const QByteArray stored = storedLogo();
        QCOMPARE(format(stored), QByteArray("bmp"));
        QImage logo;
        QVERIFY(logo.loadFromData(stored, "BMP"));
        QCOMPARE(logo.size(), QSize(60, 40));
        // Both points lie well inside their halves, 25 columns from the border at x = 30. The
        // limits of 200 and 60 leave room for the small colour changes JPEG compression brings, so
        // the same check serves all rows.
        const QColor left = logo.pixelColor(5, 20), right = logo.pixelColor(55, 20);
        QVERIFY2(left.red() > 200 && left.blue() < 60, qPrintable(left.name()));
        QVERIFY2(right.blue() > 200 && right.red() < 60, qPrintable(right.name()));
    }

    // A name of another kind loads nothing: the logo there was stays. A
    // cancelled dialog changes nothing either; an unreadable picture is
    // said and changes nothing.
    void otherFilesLoadNothing()
    {
        // A 10 x 10 logo is stored first; had one of the 60 x 40 files been loaded, the stored
        // bytes would differ.
        storeLogo(twoColours(QSize(10, 10)));
        const QByteArray before = storedLogo();
        const QString gif = f->program().file(QStringLiteral("logo.gif"));
        // The file holds valid PNG data under a .gif name. The picture itself is readable, so it
        // can be turned down only because of its name.
        QVERIFY(twoColours().save(gif, "PNG"));
        const QString broken = f->program().file(QStringLiteral("rotto.png"));
        f->program().write(QStringLiteral("rotto.png"), "non è un'immagine");
        showForm();
        f->script().chooseFile(gif);
        form().Button6->click();
        // Choosing the file has already put the company row into edit, although no picture was
        // loaded. The comparison after leave() therefore also shows that ending this edit keeps
        // the old logo.
        QCOMPARE(form_DB->Table12.State(), db::DatasetState::Edit);
        f->script().cancelDialog();
        form().Button6->click();
        f->script().chooseFile(broken);
        form().Button6->click();
        // One message after three clicks: the .gif file and the cancelled dialog were silent, and
        // only the unreadable picture was reported.
        QCOMPARE(f->script().messages().size(), 1);
        QVERIFY(f->script().messages().first().text.contains(QLatin1String("rotto.png")));
        // The message was expected, and leave() accepts none.
        f->script().clear();
        leave();
        QCOMPARE(storedLogo(), before);
    }

    // A name ending in "jpg" receives JPEG data, any other BMP data; with
    // no logo nothing is asked.
    void saveAsPicture_data()
    {
        // The second column holds format names as QImageReader reports them, which is why a .jpg
        // name is paired with "jpeg".
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("jpg") << "uscita.jpg" << QByteArray("jpeg");
        QTest::newRow("JPG upper case") << "USCITA.JPG" << QByteArray("jpeg");
        QTest::newRow("bmp") << "uscita.bmp" << QByteArray("bmp");
    }
    void saveAsPicture()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, written);
        showForm();
        // The company has no logo yet, so this click must not open a dialog.
        form().Button8->click();
        QVERIFY(f->script().dialogs().isEmpty());
        // The logo is stored while the form is open and reaches it through the reread. The single
        // dialog counted below belongs to the second click.
        storeLogo(twoColours());
        const QString path = f->program().file(name);
        f->script().chooseFile(path);
        form().Button8->click();
        QCOMPARE(f->script().dialogs().size(), 1);
        QCOMPARE(f->script().dialogs().first().kind, ui::DialogKind::SavePicture);
        QCOMPARE(f->script().dialogs().first().options.defaultExt, QStringLiteral("JPG"));
        // The file is judged by reading it back: its format must follow the chosen name and its
        // size must still be that of the stored logo.
        QImageReader reader(path);
        QCOMPARE(reader.format(), written);
        QCOMPARE(reader.size(), QSize(60, 40));
        QVERIFY(f->script().messages().isEmpty());
    }

    void clearedLogoIsStoredNull()
    {
        storeLogo(twoColours());
        showForm();
        // Checked first, because an empty picture after the click proves nothing unless one was
        // shown before it.
        QVERIFY(!form().DBImage1->Picture().isNull());
        form().Button9->click();
        QVERIFY(form().DBImage1->Picture().isNull());
        leave();
        // Asked in SQL because storedLogo() turns NULL into an empty array. A blob of zero bytes
        // would give 0 here.
        QCOMPARE(f->scalar(QStringLiteral("select Logo is null from ditta")), QStringLiteral("1"));
    }

    // The logo loaded here is the one the report printer prints in the
    // company header of a report.
    void loadedLogoIsPrintedInTheReportHeader()
    {
        // The size 64 x 48 appears nowhere else in this class and is looked for again in the PDF.
        const QString path = f->program().file(QStringLiteral("logo.png"));
        QVERIFY(twoColours(QSize(64, 48)).save(path, "PNG"));
        f->exec(QStringLiteral("update ditta set RagSoc = 'Centro Analisi Tolve'"));
        f->reread();
        showForm();
        f->script().chooseFile(path);
        form().Button6->click();
        leave();

        const ProgramFolderFixture &program = f->program();
        program.installStandInPrinter();
        // The printer is a process of its own and is given only the program folder, so the path of
        // the database has to be in a file there.
        program.write(QStringLiteral("percorso.txt"), f->database().path().toUtf8() + "\r\n");
        copyShippedTemplates(program.folder());
        TipoStampa = StampaPazienti;
        form_DB->Button2Click();
        QTRY_VERIFY(QFile::exists(program.stampaMarker()));
        QVERIFY(QFile::remove(program.file(QStringLiteral("Stampa"))));
        const QString pdf = program.file(QStringLiteral("pazienti.pdf"));
        // Filter and setup are switched off together with the change to an export, so that the run
        // needs no one to answer it. The workstation name is written again because requests are
        // kept by workstation.
        f->exec(QStringLiteral("update TempStampa set Esportazione = 1, TipoEsportazione = 3, FileEsportazione = %1,"
                               " Filtro = 0, Setup = 0, NomeComputer = %2")
                    .arg(sqliteText(pdf), sqliteText(sys::WorkstationName())));
        QCOMPARE(runStampa(program.folder()), 0);
        QVERIFY(pdfText(pdf).contains(QLatin1String("Centro Analisi Tolve")));

        QProcess images;
        images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        QVERIFY(images.waitForFinished(30000));
        const QStringList lines = QString::fromUtf8(images.readAllStandardOutput()).split(QLatin1Char('\n'));
        QVERIFY2(lines.size() > 2, "no image in the PDF");
        // pdfimages -list prints a line of titles and a line of dashes, then a line for each
        // image, so index 2 is the first image. Its columns begin with page, num, type, width and
        // height, which puts the size at 3 and 4. Finding 64 and 48 there means that the picture
        // went into the PDF with its own pixels, not scaled.
        const QStringList columns = lines.at(2).simplified().split(QLatin1Char(' '));
        QCOMPARE(columns.mid(3, 2), QStringList({"64", "48"})); // width, height
    }

    // A scan is fitted into the image box keeping its proportions: a page
    // of 200 x 100 mm at 300 dpi (2362 x 1181) into 400 x 300 becomes
    // 400 x 200.
    void scannedLogoIsFittedIntoTheBox()
    {
        // One scanner is set up, and the two settings give its page size in millimetres: 200 /
        // 25.4 x 300 is about 2362 pixels, 100 / 25.4 x 300 about 1181.
        SaneTestScanners scanners(1, "br_x 200.0\nbr_y 100.0\n");
        scan::ForgetChosenSource();
        storeLogo(twoColours());
        showForm();
        // The expected result rests on this box. The width allows a factor of 400 / 2362 = 0.169
        // and the height 300 / 1181 = 0.254; the smaller one applies, and 1181 x 0.169 gives 200.
        QCOMPARE(form().DBImage1->contentsRect().size(), QSize(400, 300));
        // Must exist before the click, since it answers the scan dialog that opens during it and
        // records what it saw.
        ScanDialogAnswers answers;
        answers.resolution = 300;
        form().Button7->click();
        QCOMPARE(answers.seen, QStringList{"ScanDialog test:0"});
        leave();
        QImage logo;
        QVERIFY(logo.loadFromData(storedLogo(), "BMP"));
        QCOMPARE(logo.size(), QSize(400, 200));
        QCOMPARE(qGray(logo.pixel(200, 100)), 0); // the backend's black page
    }

    // A cancelled scan, and a scanner that fails, change nothing and say
    // nothing.
    void cancelledOrFailedScanChangesNothing_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QByteArray>("settings");
        QTest::newRow("cancelled") << true << QByteArray();
        // The dialog is accepted here and the failure comes later, while the page is being read.
        // This takes another path than the cancelled row, which never gets that far.
        QTest::newRow("read error") << false << QByteArray("read-status-code \"SANE_STATUS_JAMMED\"\n");
    }
    void cancelledOrFailedScanChangesNothing()
    {
        QFETCH(bool, cancel);
        QFETCH(QByteArray, settings);
        SaneTestScanners scanners(1, settings);
        scan::ForgetChosenSource();
        storeLogo(twoColours());
        const QByteArray before = storedLogo();
        showForm();
        ScanDialogAnswers answers;
        answers.scan = !cancel;
        form().Button7->click();
        QCOMPARE(answers.seen, QStringList{"ScanDialog test:0"});
        // Checked before leaving: the row must not even have been put into edit, unlike after
        // choosing a file of the wrong kind.
        QCOMPARE(form_DB->Table12.State(), db::DatasetState::Browse);
        leave();
        QCOMPARE(storedLogo(), before);
    }

    // The image editor opens the logo file of the program folder: a file
    // already there as it is, a missing one written from the stored logo
    // first; with neither, the user is told and nothing opens.
    void editorOpensTheLogoFile_data()
    {
        QTest::addColumn<bool>("fileThere");
        QTest::addColumn<bool>("logoStored");
        QTest::newRow("the file there") << true << true;
        QTest::newRow("the file written from the stored logo") << false << true;
        QTest::newRow("no file, no logo") << false << false;
    }
    void editorOpensTheLogoFile()
    {
        QFETCH(bool, fileThere);
        QFETCH(bool, logoStored);
        const QString file = f->program().file(QStringLiteral("LogoDorn.bmp"));
        if (fileThere)
            QVERIFY(twoColours(QSize(10, 10)).save(file, "BMP"));
        if (logoStored)
            storeLogo(twoColours());
        showForm();
        // The click runs inside the helper, which returns what the desktop was asked to open, or
        // "(not opened)".
        const QString opened = f->openedByDesktop([&] { form().Button1->click(); });
        // In the data above, a row without a stored logo is also one without a file, so this
        // branch stands for "neither". A row with a file but no logo would need its own
        // expectations.
        if (!logoStored) {
            QCOMPARE(opened, QStringLiteral("(not opened)"));
            QCOMPARE(f->shownMessages().size(), 1);
            QVERIFY(f->shownMessages().constFirst().contains(QStringLiteral("Manca il file")));
            QVERIFY(!QFile::exists(file));
            return;
        }
        QCOMPARE(opened, file);
        QVERIFY(f->script().messages().isEmpty());
        const QImage written(file);
        QCOMPARE(written.size(), fileThere ? QSize(10, 10) : QSize(60, 40)); // a file there is not replaced
        // The top right pixel belongs to the blue half. BMP loses nothing, so the colour can be
        // compared exactly.
        QCOMPARE(written.pixel(written.width() - 1, 0), qRgb(0, 0, 255));
    }
};

// The form and its widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestLogo)
#include "tst_logo.moc"
