/*
 * Exercises the options form against a fixture database, from the stored row to the controls and
 * back. A typical test writes values with SQL, rereads them, shows the form, works its controls
 * and then leaves through "Indietro", which writes the rows. Reading the columns with SQL
 * afterwards shows what was really stored and not merely what the form displays. File and folder
 * dialogs are answered by the fixture's script, so an answer has to be queued before the click
 * that opens the dialog.
 */
#include "core/support/CompanyFixture.h"

#include "core/Opzioni.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/SpeedButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QtTest>

// The options form over a fixture database: what its controls show of the
// stored row, what its buttons change, and what "Indietro" stores.
class TestOpzioni : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<CompanyFixture> f;
    TfrmOpzioni &form() { return *frmOpzioni; }
    // Null comes back as "(null)", so it can be told from an empty string. The column is pasted
    // into the SQL as an identifier, so pass a plain column name.
    QString stored(const char *column) const
    {
        return f->scalar(QStringLiteral("select coalesce(%1, '(null)') from opzioni").arg(QLatin1String(column)));
    }
    void showForm()
    {
        form().show();
        QVERIFY(QTest::qWaitForWindowExposed(&form()));
    }
    // For saves that should succeed: any message, or a form still visible, is a failure. The test
    // of a refused save therefore clicks the button itself.
    void leave()
    {
        form().spdIndietro->click();
        QVERIFY(f->script().messages().isEmpty());
        QVERIFY(!form().isVisible());
    }

private Q_SLOTS:
    void init() { f = std::make_unique<CompanyFixture>(); }
    void cleanup() { f.reset(); }

    void layout()
    {
        showForm();
        QCOMPARE(form().windowTitle(), QStringLiteral("Opzioni"));
        QCOMPARE(form().HelpContext(), 2200);
        QStringList tabs;
        for (int page = 0; page < form().PageControl1->count(); ++page)
            tabs.append(form().PageControl1->tabText(page));
        // The blanks around the captions are part of the expected text.
        QCOMPARE(tabs, QStringList({"   Generale   ", " Logo  ", "   Stampa   ", "Ftp-Mysql"}));
        QVERIFY(!form().spdSalva->isVisible());
        // Every password box hides what it holds.
        for (QLineEdit *secret : {form().DBEdit2, static_cast<QLineEdit *>(form().DBEdit9),
                                  static_cast<QLineEdit *>(form().DBEdit19)})
            QCOMPARE(secret->echoMode(), QLineEdit::Password);
    }

    // The start page box lists the main window's pages as they read when
    // the form shows; a stored number without a page selects nothing, and
    // saving without a choice stores -1.
    void startPageAndVCardAction_data()
    {
        QTest::addColumn<QString>("storedTab");
        QTest::addColumn<QString>("storedAction");
        QTest::addColumn<QString>("shownTab");
        QTest::addColumn<QString>("shownAction");
        QTest::addColumn<QString>("savedTab");
        QTest::addColumn<QString>("savedAction");
        // Null is shown as the first entry of each box and saved as 0, so leaving the form
        // untouched still turns null into a number.
        QTest::newRow("null") << "null" << "null" << "Archivio  " << "Chiedi conferma" << "0" << "0";
        QTest::newRow("history page, update") << "3" << "2" << "Storico  " << "Aggiorna automaticamente" << "3" << "2";
        // There are five pages, 0 to 4, so 7 selects nothing. The empty box has index -1, and that
        // index is what gets saved in place of 7.
        QTest::newRow("outside 0-4") << "7" << "-1" << "" << "" << "-1" << "-1";
        QTest::newRow("negative") << "-2" << "5" << "" << "" << "-1" << "-1";
    }
    void startPageAndVCardAction()
    {
        QFETCH(QString, storedTab);
        QFETCH(QString, storedAction);
        f->exec(QStringLiteral("update opzioni set TabIniziale = %1, AzioneImportazioneVCard = %2")
                    .arg(storedTab, storedAction));
        // The update went past the program's own tables, so they are reread before the form is
        // shown.
        f->reread();
        showForm();
        QStringList items;
        for (int i = 0; i < form().ComboBox1->count(); ++i)
            items.append(form().ComboBox1->itemText(i));
        QCOMPARE(items, CompanyFixture::pageCaptions());
        QTEST(form().ComboBox1->currentText(), "shownTab");
        QTEST(form().cmbAzioneImportazioneVCard->currentText(), "shownAction");
        leave();
        // Nothing was changed in the form, so the saved values come purely from how the stored
        // ones were mapped to box entries.
        QTEST(stored("TabIniziale"), "savedTab");
        QTEST(stored("AzioneImportazioneVCard"), "savedAction");
    }

    void choicesAreStored()
    {
        showForm();
        // Index 4 is the last page, the upper end of the valid range.
        form().ComboBox1->setCurrentIndex(4);
        form().cmbAzioneImportazioneVCard->setCurrentIndex(1);
        // Both boxes start unticked in the fixture, so one click each must store 1.
        form().DBCheckBox1->click();
        form().DBCheckBox14->click();
        leave();
        QCOMPARE(stored("TabIniziale"), QStringLiteral("4"));
        QCOMPARE(stored("AzioneImportazioneVCard"), QStringLiteral("1"));
        QCOMPARE(stored("StampanteDefault"), QStringLiteral("1"));
        QCOMPARE(stored("EtichettePiccole"), QStringLiteral("1"));
    }

    // The FTP and online-database settings are kept as typed, for the
    // programs outside that read them, and reach both rows with "Indietro".
    void ftpAndMysqlSettingsAreStoredAsTyped()
    {
        showForm();
        form().PageControl1->setActivePageIndex(3);
        // The passwords contain quotes, a dollar sign and a blank, characters that careless SQL or
        // escaping would alter.
        const std::pair<QWidget *, const char *> typed[] = {
            {form().DBEdit5, "ftp.example.it"}, {form().DBEdit9, "pa$$ 'w\"d"},
            {form().DBEdit8, "21"},             {form().DBEdit17, "db.example.it"},
            {form().DBEdit19, "my'sql pw"},     {form().DBEdit22, "osc_"},
        };
        for (const auto &[control, text] : typed)
            CompanyFixture::typeInto(control, QString::fromUtf8(text));
        // A single "Indietro" has to post both rows: the ftp columns belong to opzioni, the online
        // database columns to ditta.
        leave();
        QCOMPARE(stored("ftpHost"), QStringLiteral("ftp.example.it"));
        QCOMPARE(stored("ftpPassword"), QStringLiteral("pa$$ 'w\"d"));
        QCOMPARE(stored("ftpPorta"), QStringLiteral("21"));
        // In SQL, joining with || gives null as soon as one part is null, so this one comparison
        // fails if any of the three columns was not written.
        QCOMPARE(f->scalar(QStringLiteral("select NomeHostOnline || '|' || PasswordDbOnline || '|' || "
                                          "PreCodice_DBOscommerce from ditta")),
                 QStringLiteral("db.example.it|my'sql pw|osc_"));
    }

    // The picker starts at the database's folder; a cancel or a folder
    // that is not there leaves the stored one, a chosen one gains its
    // separator.
    void folderPicker_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("expected");
        QTest::newRow("cancelled") << QString() << "/vecchia/";
        QTest::newRow("missing") << "/non/esiste/proprio" << "/vecchia/";
        // A placeholder: the rows are built before init() creates the program folder, so the test
        // completes both paths itself.
        QTest::newRow("chosen") << "Dati con spazi" << "Dati con spazi/";
    }
    void folderPicker()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, expected);
        f->exec(QStringLiteral("update opzioni set CartellaEsportazioneDocumenti = '/vecchia/'"));
        f->reread();
        const QString existing = f->program().file(QStringLiteral("Dati con spazi"));
        // Created for every row, though only "chosen" uses it; the folder must exist there, or the
        // picker would treat it like the missing one.
        QVERIFY(QDir().mkpath(existing));
        if (chosen == QLatin1String("Dati con spazi")) {
            chosen = existing;
            // The expected value keeps its closing slash, which the chosen path does not have:
            // ".../Dati con spazi" must become ".../Dati con spazi/".
            expected = f->program().file(expected);
        }
        showForm();
        if (chosen.isEmpty())
            f->script().cancelDialog();
        else
            f->script().chooseFile(chosen);
        form().SpeedButton20->click();
        QCOMPARE(f->script().dialogs().size(), 1);
        // The stored folder is /vecchia/, yet the dialog must start at ArchivePath, so the old
        // setting does not steer the picker.
        QCOMPARE(f->script().dialogs().first().options.initialDir, ArchivePath);
        // The box shows the result at once; the column follows only when the form is left.
        QCOMPARE(form().DBEdit1->text(), expected);
        leave();
        QCOMPARE(stored("CartellaEsportazioneDocumenti"), expected);
    }

    // "Apri": the folder, blanks and quotes included, goes to the desktop's
    // file manager as one argument; a missing or empty folder is said.
    void openFolder_data()
    {
        QTest::addColumn<QString>("folder"); // "(null)" for no folder
        QTest::addColumn<QString>("message");
        // Null and empty are told apart: null is reported as a missing setting, while an empty
        // string is treated as a folder that cannot be reached.
        QTest::newRow("null") << "(null)" << "Messaggio di errore: Attenzione manca la Cartella di Lavoro";
        QTest::newRow("empty")
            << "" << "Messaggio di errore: la Cartella:  non esiste più o non è raggiungibile!!!";
        QTest::newRow("missing")
            << "/non/esiste/" << "Messaggio di errore: la Cartella: /non/esiste/ non esiste più o non è raggiungibile!!!";
    }
    void openFolder()
    {
        QFETCH(QString, folder);
        // "(null)" is a mark of this table and is turned into a real SQL null; other values go in
        // as quoted text.
        f->exec(folder == QLatin1String("(null)")
                    ? QStringLiteral("update opzioni set CartellaEsportazioneDocumenti = null")
                    : QStringLiteral("update opzioni set CartellaEsportazioneDocumenti = %1").arg(sqliteText(folder)));
        f->reread();
        showForm();
        form().SpeedButton19->click();
        QTEST(f->shownMessages().join(QLatin1Char('\n')), "message");
    }
    void openFolderWithBlanksAndQuotes()
    {
        // With a blank, both kinds of quote and a semicolon, a folder passed through a shell would
        // be split or would start a second command. The test expects it back in one piece, closing
        // slash included.
        const QString folder = f->program().file(QStringLiteral("Cartella \"di\" l'avoro; ls/"));
        QVERIFY(QDir().mkpath(folder));
        showForm();
        // The folder is typed and not saved, so the button must act on what the box holds now.
        CompanyFixture::typeInto(form().DBEdit1, folder);
        QCOMPARE(f->openedByDesktop([&] { form().SpeedButton19->click(); }), folder);
        QVERIFY(f->script().messages().isEmpty());
        // Without a file manager to start, the user is told.
        const QByteArray path = qgetenv("PATH");
        // Points the search path at a name under the fresh program folder where no program has
        // been put, so no file manager can be found.
        qputenv("PATH", QFile::encodeName(f->program().file(QStringLiteral("nessuno"))));
        form().SpeedButton19->click();
        // Restored before the checks: a failing QCOMPARE returns from the function at once and
        // would leave later tests with the altered path.
        qputenv("PATH", path);
        QCOMPARE(f->script().messages().size(), 1);
        QVERIFY(f->script().messages().first().text.startsWith(QLatin1String("Impossibile aprire la cartella")));
    }

    // The label program's paths: a cancelled dialog leaves them; only the
    // interchange file's dialog starts in the program folder.
    void labelProgramFiles_data()
    {
        QTest::addColumn<bool>("program");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("inProgramFolder");
        QTest::newRow("MetLabel") << true << "Programma MetLabel|MetLabel.exe" << false;
        QTest::newRow("interchange file")
            << false << "File di testo di interscambio Mirvostel-MetLabel|Mirvostel_MetLabel.txt" << true;
    }
    void labelProgramFiles()
    {
        QFETCH(bool, program);
        QFETCH(QString, filter);
        QFETCH(bool, inProgramFolder);
        // The flag picks the column here and the button below, and the two must match:
        // SpeedButton5 fills MeteorProgramma, SpeedButton6 fills MeteorFileTesto.
        const char *column = program ? "MeteorProgramma" : "MeteorFileTesto";
        f->exec(QStringLiteral("update opzioni set %1 = '/prima'").arg(QLatin1String(column)));
        f->reread();
        showForm();
        ui::SpeedButton *button = program ? form().SpeedButton5 : form().SpeedButton6;
        // The first click is cancelled and serves to inspect the dialog's options; the second one,
        // below, makes the choice that is stored.
        f->script().cancelDialog();
        button->click();
        QCOMPARE(f->script().dialogs().size(), 1);
        QCOMPARE(f->script().dialogs().first().options.filter, filter);
        // For the program itself no start folder is set, so an empty string is expected.
        QCOMPARE(f->script().dialogs().first().options.initialDir,
                 inProgramFolder ? f->program().folder() : QString());
        // Both rows use this same name, so for the interchange file the chosen path is stored even
        // though it does not fit the filter.
        const QString chosen = f->program().file(QStringLiteral("Etichette e scambio/MetLabel.exe"));
        f->script().chooseFile(chosen);
        button->click();
        leave();
        QCOMPARE(stored(column), chosen);
    }

    // A database that refuses the row: the reason is shown and the form
    // stays open with what was chosen.
    void failedSaveIsShown()
    {
        // The trigger makes SQLite abort every update of opzioni with this text, which must then
        // appear in the message.
        f->exec(QStringLiteral("create trigger rifiuta before update on opzioni begin"
                               " select raise(abort, 'opzioni in sola lettura'); end"));
        showForm();
        form().ComboBox1->setCurrentIndex(2);
        form().spdIndietro->click();
        QVERIFY(form().isVisible());
        QCOMPARE(f->script().messages().size(), 1);
        QVERIFY2(f->script().messages().first().text.contains(QLatin1String("opzioni in sola lettura")),
                 qPrintable(f->shownMessages().join('\n')));
        // The box keeps the new choice while the column still holds 0, so the user can try again
        // without choosing anew.
        QCOMPARE(form().ComboBox1->currentIndex(), 2);
        QCOMPARE(stored("TabIniziale"), QStringLiteral("0"));
        // The trigger is still in place, so the form is closed directly and not through leave(),
        // which would demand a save without messages.
        form().Close();
    }
};

QTEST_MAIN(TestOpzioni)
#include "tst_opzioni.moc"
