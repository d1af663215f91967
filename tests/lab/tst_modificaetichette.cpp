/*
 * Drives the label rows window with real key presses and clicks, then reads the stored row back by
 * SQL, and calls the check digit function directly on strings. The window test seeds the table,
 * refreshes the shared dataset and then works while the modal window is open, so it checks both
 * the refusal to close and the row left after closing. The check digit tests use no fixture.
 */
#include "support/WorkPlanFixture.h"

#include "core/helpers/HelperError.h"
#include "lab/Bcchksum.h"
#include "lab/ModificaEtichette.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/ItalianLocale.h"
#include "platform/ui/SpeedButton.h"

#include <QtTest>

// This workstation's label rows and the check digit routine beside them.
class TestModificaEtichette : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ui::ItalianLocale::install(); }

    void quantityIsRequired()
    {
        WorkPlanFixture f;
        // Two rows under different computer names, so the count of 1 below shows that the dataset
        // leaves out the other workstation's row.
        f.exec(QStringLiteral("insert into TempoEtichette (NomeComputer, Codice, Descrizione, Um) values"
                              " (%1, 'C1', 'Provette', 4), ('ALTRA', 'C9', 'Altrui', 1)")
                   .arg(sqliteText(testWorkstation())));
        // The rows were inserted by plain SQL, so the dataset must be queried again before its
        // count means anything.
        form_DB->TableTempEtichette.Requery();
        QCOMPARE(form_DB->TableTempEtichette.RecordCount(), 1);
        TfrmModificaEtichette &form = f.labelRows();
        QVERIFY(PatientsFixture::whileShown(&form, [&] { form.ShowModal(); }, [&] {
            form.DBEdit2->setFocus();
            form.DBEdit2->selectAll();
            QTest::keyClick(form.DBEdit2, Qt::Key_Delete);
            form.spdIndietro->click();
            QVERIFY(form.isVisible());
            QCOMPARE(form.focusWidget(), form.DBEdit2);
            QTest::keyClicks(form.DBEdit2, QStringLiteral("12"));
            // Typed with the decimal comma of the Italian locale installed in initTestCase; the
            // query below reads it back as 2.5.
            PatientsFixture::typeInto(form.DBEdit6, QStringLiteral("2,5"));
            form.spdIndietro->click();
            QVERIFY(!form.isVisible());
        }));
        QCOMPARE(f.shownMessages(), QStringList{"Messaggio di Errore: Attenzione manca la Quantità di Etichette"});
        QCOMPARE(f.scalar(QStringLiteral("select Um || ' ' || Prezzo from TempoEtichette where Codice = 'C1'")),
                 QStringLiteral("12 2.5"));
    }

    void checkDigit_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("withCheck");
        // Weights 3 and 1 from the right: 2*3 + 1*1 = 7, and 3 more reach the next ten, so 3 is
        // appended.
        QTest::newRow("12") << "12" << "123";
        QTest::newRow("5") << "5" << "55";
        // A sum of 0 must give the digit 0, not 10 - 0 = 10, which would add two characters.
        QTest::newRow("0") << "0" << "00";
        QTest::newRow("EAN-13 body") << "400638133393" << "4006381333931";
    }
    void checkDigit()
    {
        QFETCH(QString, digits);
        QTEST(CheckSumModulo10(digits), "withCheck");
    }

    void checkDigitOfANonDigitFails()
    {
        QVERIFY_THROWS_EXCEPTION(HelperError, CheckSumModulo10(QStringLiteral("12a")));
    }
};

QTEST_MAIN(TestModificaEtichette)
#include "tst_modificaetichette.moc"
