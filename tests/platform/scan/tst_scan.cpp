#include "platform/scan/Scan.h"

#include "SaneTestScanners.h"

#include <QtTest>

// Acquisitions through the real SANE library and its "test" backend.
class TestScan : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<SaneTestScanners> m_scanners;

    // The page as scanimage reads it at 150 dpi. On a loaded machine
    // scanimage has been seen, once in many runs, never to finish a page;
    // such a run is ended and the page asked for again.
    static QByteArray scanWithSaneFrontEnd(const QString &mode)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            QProcess scanimage;
            scanimage.start(QStringLiteral("scanimage"),
                            {"-d", "test:0", "--mode", mode, "--resolution", "150", "--format=pnm"});
            if (scanimage.waitForFinished(20000) && scanimage.exitCode() == 0)
                return scanimage.readAllStandardOutput();
            qWarning() << "scanimage did not finish its page:" << scanimage.readAllStandardError();
            scanimage.kill();
            scanimage.waitForFinished();
        }
        return {};
    }


private Q_SLOTS:
    void initTestCase()
    {
        m_scanners = std::make_unique<SaneTestScanners>(2);
        QVERIFY(scan::TwainLoadManager());
        QVERIFY(scan::TwainLoadManager()); // loaded once, found again
    }
    void init() { scan::ForgetChosenSource(); }

    void fitsIntoTheBox_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("fitted");
        QTest::newRow("wider") << QSize(2000, 1000) << QSize(400, 300) << QSize(400, 200);
        QTest::newRow("taller") << QSize(1000, 2000) << QSize(400, 300) << QSize(150, 300);
        QTest::newRow("same proportions") << QSize(800, 600) << QSize(400, 300) << QSize(400, 300);
        QTest::newRow("smaller, enlarged") << QSize(40, 10) << QSize(400, 300) << QSize(400, 100);
        QTest::newRow("truncated") << QSize(3, 7) << QSize(400, 300) << QSize(128, 300);
        QTest::newRow("no picture size") << QSize(0, 10) << QSize(400, 300) << QSize(0, 10);
    }
    void fitsIntoTheBox()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, box);
        QTEST(scan::FitInto(picture, box), "fitted");
    }

    // One scanner: no choice, the scan dialog and one grey picture of the
    // backend's page, 80 x 100 mm, at the lowest usual resolution, 75 dpi
    // (the backend reports less than 1 dpi).
    void oneScannerScansWithoutAChoice()
    {
        m_scanners->configure(1);
        ScanDialogAnswers answers;
        const QImage picture = scan::TwainAcquireImage(nullptr);
        QCOMPARE(answers.seen, QStringList{"ScanDialog test:0"});
        QCOMPARE(answers.modesShown, QStringList({"Scala di grigi", "Colori"}));
        QCOMPARE(picture.size(), QSize(236, 295));
        QCOMPARE(picture.format(), QImage::Format_Grayscale8);
        QCOMPARE(qGray(picture.pixel(10, 10)), 0); // "Solid black"
    }

    // Two scanners: the first acquisition of the run asks which one, the
    // next ones use it without asking.
    void twoScannersAskOncePerRun()
    {
        m_scanners->configure(2);
        ScanDialogAnswers answers;
        answers.scannerRow = 1;
        QVERIFY(!scan::TwainAcquireImage(nullptr).isNull());
        QVERIFY(!scan::TwainAcquireImage(nullptr).isNull());
        QCOMPARE(answers.seen, QStringList({"ScanSourceDialog", "ScanDialog test:1", "ScanDialog test:1"}));
    }

    // A cancelled choice gives no picture, and is not asked again: the
    // first scanner serves from then on.
    void cancelledChoiceIsNotAskedAgain()
    {
        m_scanners->configure(2);
        ScanDialogAnswers answers;
        answers.scannerRow = -1;
        QVERIFY(scan::TwainAcquireImage(nullptr).isNull());
        QVERIFY(!scan::TwainAcquireImage(nullptr).isNull());
        QCOMPARE(answers.seen, QStringList({"ScanSourceDialog", "ScanDialog test:0"}));
    }

    void cancelledScanGivesNoPicture()
    {
        m_scanners->configure(1);
        ScanDialogAnswers answers;
        answers.scan = false;
        QVERIFY(scan::TwainAcquireImage(nullptr).isNull());
        QCOMPARE(answers.seen, QStringList{"ScanDialog test:0"});
        // The scanner was closed: the next acquisition opens it again.
        answers.scan = true;
        QVERIFY(!scan::TwainAcquireImage(nullptr).isNull());
    }

    void noScannerGivesNoPicture()
    {
        m_scanners->configure(0);
        ScanDialogAnswers answers;
        QVERIFY(scan::TwainAcquireImage(nullptr).isNull());
        QVERIFY(answers.seen.isEmpty());
    }

    // A scanner that fails while reading gives no picture and no message.
    void failedReadGivesNoPicture()
    {
        m_scanners->configure(1, "read-status-code \"SANE_STATUS_IO_ERROR\"\n");
        ScanDialogAnswers answers;
        QVERIFY(scan::TwainAcquireImage(nullptr).isNull());
        QCOMPARE(answers.seen, QStringList{"ScanDialog test:0"});
    }

    // Colour in one pass and in three, in 8 and 16 bits, line art and
    // grey, picked in the dialog by their Italian names, give the picture
    // SANE's own command-line front end reads from
    // the same scanner, at the resolution chosen in the dialog.
    void pictureFormats_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("mode");
        QTest::newRow("colour") << QByteArray() << "Color";
        QTest::newRow("colour, 16 bits") << QByteArray("depth 16\n") << "Color";
        QTest::newRow("three-pass colour") << QByteArray("three-pass true\n") << "Color";
        QTest::newRow("line art") << QByteArray("depth 1\n") << "Gray";
        QTest::newRow("grey, 16 bits") << QByteArray("depth 16\n") << "Gray";
    }
    void pictureFormats()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QString, mode);
        m_scanners->configure(1, "test-picture \"Color pattern\"\n" + settings);
        ScanDialogAnswers answers;
        answers.mode = mode;
        answers.resolution = 150;
        const QImage picture = scan::TwainAcquireImage(nullptr).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(picture.size(), QSize(472, 590));

        QImage reference;
        QVERIFY(reference.loadFromData(scanWithSaneFrontEnd(mode), "PNM"));
        reference = reference.convertToFormat(QImage::Format_RGB32);
        QCOMPARE(reference.size(), picture.size());
        int differing = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb a = picture.pixel(x, y), b = reference.pixel(x, y);
                if (qAbs(qRed(a) - qRed(b)) > 1 || qAbs(qGreen(a) - qGreen(b)) > 1 || qAbs(qBlue(a) - qBlue(b)) > 1)
                    ++differing;
            }
        QCOMPARE(differing, 0);
        QSet<QRgb> colours; // a pattern, not a plain page
        for (int y = 0; y < picture.height(); y += 7)
            for (int x = 0; x < picture.width(); x += 7)
                colours.insert(picture.pixel(x, y));
        QVERIFY(colours.size() > 1);
    }
};

QTEST_MAIN(TestScan)
#include "tst_scan.moc"
