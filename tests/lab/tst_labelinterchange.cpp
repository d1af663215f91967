/*
 * Checks the bytes LabelInterchangeBytes builds for a patient's line, then follows the editor's
 * two label buttons from the click to the started program. A shell script takes the label
 * program's place; installStandIn writes it and stores its path, the interchange file's path and
 * the separator in the options table. The script runs as a process of its own and leaves two files
 * in its folder, which the tests wait for and compare. The buttons need an interchange file that
 * already exists, so the tests that expect a handover write one first.
 */
#include "support/WorkPlanFixture.h"

#include "lab/LabelInterchange.h"
#include "lab/Piano_Lavoro_Dettaglio.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ItalianLocale.h"
#include "platform/ui/SpeedButton.h"

#include <QDir>
#include <QtTest>

// The file handed to the label program, and its start from the editor.
class TestLabelInterchange : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<WorkPlanFixture> f;
    QString m_program;
    QString m_file;

    // A stand-in label program in a folder whose name has a blank and an
    // apostrophe: it writes down its arguments, one a line, and copies the
    // interchange file it found.
    void installStandIn()
    {
        const QString folder = f->program().file(QStringLiteral("etichette d'ufficio"));
        QVERIFY(QDir().mkpath(folder));
        m_program = folder + QStringLiteral("/stampa etichette");
        // Only the path is set here. The handover tests create the file themselves, and
        // missingPathsStopWithAMessage needs it absent.
        m_file = folder + QStringLiteral("/interscambio.txt");
        QFile script(m_program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The order of the steps lets a test wait for a single file: the interchange file is
        // copied first, and the arguments go to a .tmp file that is renamed last. Once
        // argomenti.txt exists it is complete, and the copy has been made before it. The quotes
        // round $0 keep the blank in the folder's name from splitting the path.
        script.write("#!/bin/sh\ncd \"$(dirname \"$0\")\"\ncp interscambio.txt visto.txt\n"
                     "for a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\"; done > argomenti.tmp\n"
                     "mv argomenti.tmp argomenti.txt\n");
        script.close();
        QFile::setPermissions(m_program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setOptions(m_program, m_file, QStringLiteral(";"));
    }
    void setOptions(const QString &program, const QString &file, const QString &separator) const
    {
        // One call of arg() fills in the three values, so a % sign in a path is not taken for a
        // placeholder. The apostrophe in the folder's name would end a bare SQL literal, hence
        // sqliteText.
        f->exec(QStringLiteral("update opzioni set MeteorProgramma = %1, MeteorFileTesto = %2, MeteorCarattereDivisorio = %3")
                    .arg(sqliteText(program), sqliteText(file), sqliteText(separator)));
        // The update goes past the open dataset, which has to read the row again before the
        // buttons can see the new options.
        form_DB->TableOpzioni.Requery();
    }
    QByteArray read(const QString &path) const
    {
        // A file that cannot be opened reads as empty, so an empty result does not tell a missing
        // file from an empty one.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString seenBy(const char *name) const
    {
        return QFileInfo(m_program).dir().filePath(QLatin1String(name));
    }
    // A plan whose patients are typed into it straight.
    void openPlan(const QString &patientsSql)
    {
        const qint64 plan = f->newPlan(QDate(2030, 3, 15));
        // PLAN is replaced wherever it occurs: with plan id 7, (PLAN, 1, 'Rossi') becomes (7, 1,
        // 'Rossi'). A patient's text must therefore not contain PLAN in capitals.
        f->exec(QStringLiteral("insert into PianoLavoro_Pazienti (PianoLavoro_Id, Numero, Cognome, Nome, CodFiscale) values ")
                + QString(patientsSql).replace(QStringLiteral("PLAN"), QString::number(plan)));
        f->showEditor();
    }

private Q_SLOTS:
    void initTestCase() { ui::ItalianLocale::install(); }
    void init() { f = std::make_unique<WorkPlanFixture>(); }
    // Without this reset, init would build the next fixture while the old one still lives, because
    // the assignment destroys the old one last.
    void cleanup() { f.reset(); }

    void fileBytes_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("cognome");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QByteArray>("bytes");
        // The separator also follows the last value, and lines end in CR LF. A patient's line
        // holds the number, surname and given name joined by a blank, and the code.
        QTest::newRow("semicolon") << ";" << "A" << "B"
                                   << QByteArray("numero;paziente;codicebarre;c.f.;\r\n3;A B;C;\r\n");
        QTest::newRow("empty separator") << "" << "A" << "B" << QByteArray("numeropazientecodicebarrec.f.\r\n3A BC\r\n");
        QTest::newRow("two characters") << "||" << "A" << "B"
                                        << QByteArray("numero||paziente||codicebarre||c.f.||\r\n3||A B||C||\r\n");
        // The joining blank stays when the given name is empty, so the value is "A" and a blank.
        QTest::newRow("no given name") << ";" << "A" << "" << QByteArray("numero;paziente;codicebarre;c.f.;\r\n3;A ;C;\r\n");
        // One byte a character: ò is F2, ë is EB and the euro sign 80. A \x escape swallows any
        // hex digits after it, so the character behind each of these bytes must not be one.
        QTest::newRow("code page 1252") << ";" << "Niccolò" << "Zoë €"
                                        << QByteArray("numero;paziente;codicebarre;c.f.;\r\n3;Niccol\xF2 Zo\xEB \x80;C;\r\n");
        // CR and LF are replaced one by one: "A\r\nB\nC" gets two blanks after A and one after B.
        QTest::newRow("separator and line breaks as blanks, nothing quoted")
            << ";" << "Rossi;\"x\"" << "A\r\nB\nC"
            << QByteArray("numero;paziente;codicebarre;c.f.;\r\n3;Rossi \"x\" A  B C;C;\r\n");
        // Each character of the separator leaves a blank, so A||B has two between its letters. The
        // single | in C|D is no separator and stays.
        QTest::newRow("a separator of two characters inside a value")
            << "||" << "A||B" << "C|D" << QByteArray("numero||paziente||codicebarre||c.f.||\r\n3||A  B C|D||C||\r\n");
        // The emoji takes two QChars but yields one question mark; the blank behind it is the one
        // that joins the empty given name.
        QTest::newRow("outside the code page: one ? a character")
            << ";" << "Łukasz 😀" << "" << QByteArray("numero;paziente;codicebarre;c.f.;\r\n3;?ukasz ? ;C;\r\n");
    }
    void fileBytes()
    {
        QFETCH(QString, separator);
        QFETCH(QString, cognome);
        QFETCH(QString, nome);
        QTEST(LabelInterchangeBytes({{QStringLiteral("3"), cognome, nome, QStringLiteral("C")}}, separator), "bytes");
    }

    // "Etichette paziente": the current patient's line; the program gets
    // the layout file as its one argument, paths whole.
    void currentPatientHandedToTheLabelProgram()
    {
        installStandIn();
        f->program().write(QStringLiteral("label_Tolvanera.mld"), "size = 50 x 25\n");
        // The old text is missing from the expected bytes, which shows that the file is replaced
        // and not added to.
        f->program().write(QStringLiteral("etichette d'ufficio/interscambio.txt"), "vecchio contenuto molto lungo\r\n");
        openPlan(QStringLiteral("(PLAN, 1, 'Rossi', 'Anna', 'RSSNNA80A41H501X'), (PLAN, 2, 'Città', 'Niccolò', 'X')"));
        f->goToPatient(2);
        f->editor().SpeedButton1->click();
        QVERIFY(f->shownMessages().isEmpty());
        const QByteArray expected("numero;paziente;codicebarre;c.f.;\r\n2;Citt\xE0 Niccol\xF2;X;\r\n");
        QCOMPARE(read(m_file), expected);
        QTRY_VERIFY(QFile::exists(seenBy("argomenti.txt")));
        QCOMPARE(read(seenBy("visto.txt")), expected);
        // The script's own path comes first, then one line for each argument, so a path split at
        // its blank or a second argument would add lines.
        QCOMPARE(QString::fromUtf8(read(seenBy("argomenti.txt"))),
                 m_program + QLatin1Char('\n') + f->program().file(QStringLiteral("label_Tolvanera.mld")) + QLatin1Char('\n'));
    }

    // "Etichette x tutti": every patient in the grid's order; the last one
    // is current afterwards.
    void everyPatientInTheGridsOrder()
    {
        installStandIn();
        f->program().write(QStringLiteral("etichette d'ufficio/interscambio.txt"), "");
        openPlan(QStringLiteral("(PLAN, 1, 'Verdi', 'Ugo', 'V1'), (PLAN, 2, 'Bianchi', 'Eva', 'B2'),"
                                " (PLAN, 3, 'Neri', 'Ada', 'N3')"));
        // By surname the numbers run 2, 3, 1, which sets the grid's order apart from the order of
        // entry.
        f->patients().setSort(QStringLiteral("Cognome ASC"));
        f->editor().spdStampaMeteor->click();
        QTRY_VERIFY(QFile::exists(seenBy("argomenti.txt")));
        QCOMPARE(read(m_file), QByteArray("numero;paziente;codicebarre;c.f.;\r\n2;Bianchi Eva;B2;\r\n3;Neri Ada;N3;\r\n"
                                          "1;Verdi Ugo;V1;\r\n"));
        QCOMPARE(f->patients().FieldByName(QStringLiteral("Cognome"))->AsString(), QStringLiteral("Verdi"));
    }

    void missingPathsStopWithAMessage()
    {
        installStandIn();
        openPlan(QStringLiteral("(PLAN, 1, 'Rossi', 'Anna', 'R')"));
        // The interchange file does not exist and is not created.
        f->editor().spdStampaMeteor->click();
        // Now both paths lead nowhere, yet the second click reports only the program: it is looked
        // for before the file.
        setOptions(f->program().file(QStringLiteral("nessun programma")), m_file, QStringLiteral(";"));
        f->editor().SpeedButton1->click();
        QCOMPARE(f->shownMessages(),
                 (QStringList{"Messaggio di avviso: Attenzione il file di testo di interscambio non esiste nella posizione :"
                                  + m_file
                                  + "\nPrego verificarne l'esatta posizione tramite le opzioni del programma Tolvanera "
                                    "(sezione Stampa).",
                              "Messaggio di avviso: Attenzione il programma MetLabel non esiste nella posizione :"
                                  + f->program().file(QStringLiteral("nessun programma"))
                                  + "\nPrego verificarne l'esatta posizione tramite le opzioni le programma Tolvanera "
                                    "(sezione Stampa)."}));
        QVERIFY(!QFile::exists(m_file));
        // Something that must not happen cannot be waited for, so a wrongly started script gets
        // this time to leave its trace.
        QTest::qWait(200);
        QVERIFY(!QFile::exists(seenBy("argomenti.txt")));
    }

    void aPlanWithoutPatientsHandsNothing()
    {
        // Neither path exists, so the absence of messages shows that an empty plan ends the step
        // before the paths are checked.
        setOptions(QStringLiteral("/nessuno"), QStringLiteral("/nessuno.txt"), QStringLiteral(";"));
        f->newPlan(QDate(2030, 3, 15));
        f->showEditor();
        f->editor().SpeedButton1->click();
        f->editor().spdStampaMeteor->click();
        QVERIFY(f->shownMessages().isEmpty());
    }
};

QTEST_MAIN(TestLabelInterchange)
#include "tst_labelinterchange.moc"
