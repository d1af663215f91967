/*
 * Compares the fiscal code that Button2 puts in the patient card with the one from
 * reference::FiscalCode, for births in Italy and abroad. One fixture serves all the rows, so each
 * row first replaces the whole patient table with its own patient 1. The card is then opened from
 * the grid, the birthplace chosen in the lookup, the code computed and read, and the card saved.
 */
#include "support/PatientsFixture.h"
#include "support/ReferenceFiscalCode.h"

#include "patients/GrigliaPazienti.h"
#include "patients/PazientiDettaglio.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBComboBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/ItalianLocale.h"
#include "platform/ui/SpeedButton.h"

#include <QPushButton>
#include <QtTest>

// "Calcola" on the patient card of a new installation, whose municipalities
// are the shipped reference data, against a second calculation.
class TestCodiceFiscaleComuni : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<PatientsFixture> f;
    TfrmPazientiDettaglio &card() const { return *frmPazientiDettaglio; }

private Q_SLOTS:
    void initTestCase()
    {
        ui::ItalianLocale::install();
        // The rows change patients alone, so the municipalities loaded here serve them all.
        f = std::make_unique<PatientsFixture>(PatientsFixture::Contents::ReferenceData);
    }
    void cleanupTestCase() { f.reset(); }

    void calcolaFindsTheBirthplacesCode_data()
    {
        QTest::addColumn<QString>("surname");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QDate>("birth");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QString>("birthplace");
        QTest::addColumn<QString>("cadastralCode");
        // The birthplace has to be spelled as the lookup lists it, words in brackets included. The
        // cadastral code goes to the reference calculation alone.
        QTest::newRow("Roma") << "Rossi" << "Mario" << QDate(1980, 1, 1) << "M" << "Roma" << "H501";
        QTest::newRow("a suppressed municipality")
            << "Bianchi" << "Anna" << QDate(1955, 7, 15) << "F" << "Sovizzo (VI, soppresso)" << "I879";
        QTest::newRow("abroad") << "Dupont" << "Jean" << QDate(1990, 3, 5) << "M" << "Francia" << "Z110";
        QTest::newRow("a state that no longer exists")
            << "Kovač" << "Ivana" << QDate(1970, 11, 30) << "F" << "Repubblica Socialista Federale di Jugoslavia (cessato)" << "Z118";
    }
    void calcolaFindsTheBirthplacesCode()
    {
        QFETCH(QString, surname);
        QFETCH(QString, name);
        QFETCH(QDate, birth);
        QFETCH(QString, sex);
        QFETCH(QString, birthplace);
        QFETCH(QString, cadastralCode);
        // The values stand between SQL quotes just as they come, so a row's names must hold no
        // apostrophe. With the other patients deleted, no duplicate code can cause a warning.
        f->exec(QStringLiteral("delete from Pazienti; insert into Pazienti (Id, Cognome, Nome, DataNascita, Sesso, "
                               "Annullato) values (1, '%1', '%2', '%3 00:00:00', '%4', 0)")
                    .arg(surname, name, birth.toString(Qt::ISODate), sex));
        f->patients().Requery();
        f->locatePatient(1);
        QString computed;
        const bool shown = PatientsFixture::whileShown(
            &card(), [] { frmGrigliaPazienti->SpeedButton3->click(); }, [&] {
                PatientsFixture::chooseInLookup(card().DBLookupComboBox2, birthplace);
                card().Button2->click();
                computed = card().DBEdit11->text();
                card().spdIndietro->click();
            });
        QVERIFY(shown);
        QVERIFY2(f->shownMessages().isEmpty(), qPrintable(f->shownMessages().join(QLatin1Char('\n'))));
        QCOMPARE(computed, reference::FiscalCode(surname, name, birth, sex == QLatin1String("F"), cadastralCode));
        // Indietro has saved the card, so the table must hold the very code the box showed.
        QCOMPARE(f->scalar(QStringLiteral("select CodFiscale from Pazienti where Id = 1")), computed);
    }
};

QTEST_MAIN(TestCodiceFiscaleComuni)
#include "tst_codicefiscalecomuni.moc"
