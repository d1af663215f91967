/*
 * Changes one exam in its detail window, asks for the catalogue print and searches the text of the
 * resulting PDF. The print button writes a request row and starts a program, here a harmless
 * substitute. The test then redirects that row to a PDF file and runs the report program itself,
 * so the edit must be stored before printing and the request written before the redirection.
 */
#include "support/LabFixture.h"

#include "lab/articoli.h"
#include "lab/articoliDettaglio.h"
#include "patients/support/PatientsFixture.h"
#include "platform/db/Dataset.h"
#include "platform/system/Workstation.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/ItalianLocale.h"
#include "platform/ui/SpeedButton.h"
#include "printer/support/RealStampa.h"

#include <QFile>
#include <QtTest>

// The exam catalogue as the report printer really prints it (print kind 1),
// an exam just saved in the detail included.
class TestStampaEsami : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ui::ItalianLocale::install(); }

    void theCatalogueIsPrintedByDescription()
    {
        LabFixture f;
        const ProgramFolderFixture &program = f.program();
        program.installStandInPrinter(); // the request's own start, not the run below
        program.write(QStringLiteral("percorso.txt"), f.databasePath().toUtf8() + "\r\n");
        copyShippedTemplates(program.folder());

        f.locateExam(27);
        QVERIFY(PatientsFixture::whileShown(Form3, [&] { Form3->ShowModal(); }, [&] {
            // Typing adds to the description already there, which is how the PDF comes to hold
            // "Glicemia a digiuno".
            PatientsFixture::typeInto(Form3->DBEdit2, QStringLiteral(" a digiuno"));
            Form3->spdIndietro->click();
        }));
        // A global that tells the print button which report to request, so it must be set before
        // the click.
        TipoStampa = StampaEsami;
        form_DB->Button2Click();
        QVERIFY(f.shownMessages().isEmpty());
        QTRY_VERIFY(QFile::exists(program.stampaMarker()));
        // The substitute must be gone before runStampa() starts the real program.
        QVERIFY(QFile::remove(program.file(QStringLiteral("Stampa"))));

        const QString pdf = program.file(QStringLiteral("esami.pdf"));
        f.exec(QStringLiteral("update TempStampa set Esportazione = 1, TipoEsportazione = 3, FileEsportazione = %1,"
                              " Filtro = 0, Setup = 0, NomeComputer = %2")
                   .arg(sqliteText(pdf), sqliteText(sys::WorkstationName())));
        QCOMPARE(runStampa(program.folder()), 0);

        const QString text = pdfText(pdf);
        // Checked first, so that a run without output is reported as such and not as a missing
        // word.
        QVERIFY2(!text.isEmpty(), "no PDF written");
        for (const char *printed : {"Elenco esami", "B01", "addome", "C05", "Elettrocardiogramma", "Cardiologia",
                                    "A12", "Emocromo", "e1", "Glicemia a digiuno", "D'1", "dell'anca"})
            QVERIFY2(text.contains(QLatin1String(printed)), qPrintable(printed + QStringLiteral(" missing in:\n") + text));
        // By description, whatever the list's order ("fi" prints as one glyph).
        QVERIFY(text.indexOf(QLatin1String("addome")) < text.indexOf(QLatin1String("Elettrocardiogramma")));
        QVERIFY(text.indexOf(QLatin1String("Emocromo")) < text.indexOf(QLatin1String("Glicemia")));
        QVERIFY(text.indexOf(QLatin1String("Glicemia")) < text.indexOf(QLatin1String("dell'anca")));
    }
};

QTEST_MAIN(TestStampaEsami)
#include "tst_stampaesami.moc"
