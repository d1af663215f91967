/*
 * Checks MessageService in two ways. Where a test declares a Script, answers come from its queue
 * and the calls are read back from its records; where there is none, the real QMessageBox opens
 * and a zero-delay timer, fired inside the box's own event loop, inspects it and presses a button.
 * The remaining tests look at the name filters handed to Qt's file dialog and at the Italian
 * translations of Qt's own texts.
 */
#include "platform/ui/ItalianLocale.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

using namespace ui;

class TestMessageService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the first test. Without it the button labels and translated
    // texts compared below would come out in English.
    void initTestCase() { ItalianLocale::install(); }

    // MessageService's static calls find the script without being handed it, so it must be
    // declared before them and stay alive until its records have been read.
    void scriptedAnswersAreRecorded()
    {
        MessageService::Script script;
        script.answer(MessageAnswer::Yes);
        QWidget owner;
        QCOMPARE(MessageService::messageBox(&owner, QStringLiteral("Sei sicuro?"), QStringLiteral("Messaggio di avviso"),
                                            MessageButtons::YesNo),
                 MessageAnswer::Yes);
        // Unscripted: the harmless answer, never a Yes.
        QCOMPARE(MessageService::messageBox(&owner, QStringLiteral("Ancora?"), QStringLiteral("Messaggio di avviso"),
                                            MessageButtons::YesNo, MessageIcon::Question),
                 MessageAnswer::No);
        // One answer was queued but two messages are recorded: a question that finds the queue
        // empty is kept too.
        QCOMPARE(script.messages().size(), 2);
        QCOMPARE(script.messages().at(0).text, QStringLiteral("Sei sicuro?"));
        QCOMPARE(script.messages().at(0).title, QStringLiteral("Messaggio di avviso"));
        QCOMPARE(script.messages().at(0).owner.data(), &owner);
        QCOMPARE(script.messages().at(1).icon, MessageIcon::Question);
        // Fixes the number behind the name, which a reordered enumeration would change without the
        // other checks noticing.
        QCOMPARE(int(MessageAnswer::Yes), 6);
    }

    // Replies are used up in the order they were queued: openFile takes the path and saveFile the
    // cancellation. selectFolder finds nothing left and returns an empty string, the same result
    // as a cancel.
    void scriptedFileDialogs()
    {
        MessageService::Script script;
        script.chooseFile(QStringLiteral("/tmp/pazienti.vcf"));
        script.cancelDialog();
        FileDialogOptions options;
        options.filter = QStringLiteral("Vcard|*.vcf");
        QCOMPARE(MessageService::openFile(nullptr, options), QStringLiteral("/tmp/pazienti.vcf"));
        QCOMPARE(MessageService::saveFile(nullptr, options), QString());
        QCOMPARE(MessageService::selectFolder(nullptr, QStringLiteral("Cartella"), QStringLiteral("/tmp")), QString());
        QCOMPARE(script.dialogs().size(), 3);
        QCOMPARE(script.dialogs().at(0).kind, DialogKind::Open);
        QCOMPARE(script.dialogs().at(1).options.filter, QStringLiteral("Vcard|*.vcf"));
        QCOMPARE(script.dialogs().at(2).kind, DialogKind::Folder);
    }

    // Each row holds description and pattern pairs separated by bars, the zero-based number of the
    // pair to try, a file name and whether it should match. The patterns in pictures end with a
    // semicolon, so the empty piece after it must not disturb the others.
    void nameFiltersMatchAnyCase_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("filterIndex");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("matches");
        const QString pictures = QStringLiteral("Immagini (*.png;*.jpg;*.jpeg;*.bmp;)|*.png;*.jpg;*.jpeg;*.bmp;|Bitmaps (*.bmp)|*.bmp");
        QTest::newRow("upper case extension") << QStringLiteral("Vcard|*.vcf") << 0 << "RUBRICA.VCF" << true;
        QTest::newRow("other extension") << QStringLiteral("Vcard|*.vcf") << 0 << "rubrica.txt" << false;
        QTest::newRow("exact name") << QStringLiteral("Database|archivio.mdb") << 0 << "Archivio.MDB" << true;
        QTest::newRow("exact name only") << QStringLiteral("Database|archivio.mdb") << 0 << "altro.mdb" << false;
        QTest::newRow("several patterns") << pictures << 0 << "logo.JPeg" << true;
        QTest::newRow("second filter") << pictures << 1 << "Logo.BMP" << true;
        QTest::newRow("second filter refuses") << pictures << 1 << "logo.png" << false;
    }

    void nameFiltersMatchAnyCase()
    {
        QFETCH(QString, filter);
        QFETCH(int, filterIndex);
        QFETCH(QString, file);
        QFETCH(bool, matches);
        const QStringList filters = MessageService::nameFilters(filter);
        // Guards the at() below, which may not be given an index past the end.
        QVERIFY(filterIndex < filters.size());
        // The patterns stand between the last brackets, as the file dialog reads them.
        const QString entry = filters.at(filterIndex);
        // For "Vcard (*.[vV][cC][fF])" mid gives "*.[vV][cC][fF])" and chopped(1) drops the
        // closing bracket. The search starts from the end because a description can have brackets
        // of its own.
        const QString inside = entry.mid(entry.lastIndexOf(QLatin1Char('(')) + 1).chopped(1);
        bool matched = false;
        // The converted wildcard has to fit the whole name and is case-sensitive, so a match in
        // another case can come only from the letter pairs that nameFilters wrote, such as [vV].
        for (const QString &pattern : inside.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            matched |= QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)).match(file).hasMatch();
        QCOMPARE(matched, matches);
    }

    void nameFilterKeepsDescription()
    {
        // Each letter of the pattern turns into a pair of both cases; the star, the dot and the
        // description stay as they were.
        QCOMPARE(MessageService::nameFilters(QStringLiteral("Vcard|*.vcf")),
                 QStringList{QStringLiteral("Vcard (*.[vV][cC][fF])")});
        QCOMPARE(MessageService::nameFilters(QStringLiteral("JPEG Images (*.jpg)|*.jpg| Bitmap Images (*.bmp)|*.BMP")).size(), 2);
    }

    // The real box, as the programs show it: Italian buttons, the answer
    // of the button pressed.
    void realQuestionHasItalianButtons()
    {
        QStringList texts;
        // messageBox does not return until the box closes, so the timer is set beforehand and
        // fires once the modal loop runs. For the same reason the reference to texts is still
        // valid then.
        QTimer::singleShot(0, this, [&texts] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            for (QAbstractButton *button : box->buttons())
                texts << button->text();
            box->button(QMessageBox::Yes)->click();
        });
        QCOMPARE(MessageService::messageBox(nullptr, QStringLiteral("Procedere?"), QStringLiteral("Messaggio di avviso"),
                                            MessageButtons::YesNo),
                 MessageAnswer::Yes);
        // The order of the buttons depends on the platform's style, so the labels are sorted
        // before they are compared.
        texts.sort();
        QCOMPARE(texts, (QStringList{QStringLiteral("No"), QStringLiteral("Sì")}));
    }

    // Qt's own dialogs (file, print set-up, their buttons) speak Italian.
    void standardDialogsSpeakItalian_data()
    {
        // context and english form the key a translation is looked up by; they are byte arrays
        // because translate takes C strings.
        QTest::addColumn<QByteArray>("context");
        QTest::addColumn<QByteArray>("english");
        QTest::addColumn<QString>("italian");
        QTest::newRow("file dialog") << QByteArray("QFileDialog") << QByteArray("Look in:") << QStringLiteral("Cerca in:");
        QTest::newRow("button") << QByteArray("QPlatformTheme") << QByteArray("Cancel") << QStringLiteral("Annulla");
        QTest::newRow("save") << QByteArray("QPlatformTheme") << QByteArray("Save") << QStringLiteral("Salva");
        QTest::newRow("print dialog") << QByteArray("QPrintDialog") << QByteArray("Print") << QStringLiteral("Stampa");
    }

    void standardDialogsSpeakItalian()
    {
        QFETCH(QByteArray, context);
        QFETCH(QByteArray, english);
        QFETCH(QString, italian);
        // translate returns the source text when no installed translator knows the key, so a
        // missing translation shows up here as the English words.
        QCOMPARE(QCoreApplication::translate(context.constData(), english.constData()), italian);
    }

    // The rows show two limits, 300 characters for a line and 25 lines for a text. What goes
    // beyond is replaced by one ellipsis character, while a line of exactly 300 stays whole.
    void longTextsAreCut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString line300(300, u'x');
        QTest::newRow("short") << QStringLiteral("Errore\nseconda riga") << QStringLiteral("Errore\nseconda riga");
        QTest::newRow("line of 300") << line300 << line300;
        QTest::newRow("line of 301") << line300 + u'y' << line300 + QStringLiteral("…");
        QStringList many;
        for (int i = 1; i <= 30; ++i)
            many << QString::number(i);
        // mid(0, 25) keeps the lines "1" to "25", and the ellipsis follows the 25 directly, not on
        // a line of its own.
        QTest::newRow("30 lines") << many.join(u'\n') << many.mid(0, 25).join(u'\n') + QStringLiteral("…");
        // The word near, the space and the quote are 6 characters, so 294 of the z's fill the line
        // up to 300.
        QTest::newRow("one huge token") << QStringLiteral("near \"") + QString(5'000'000, u'z')
                                       << QStringLiteral("near \"") + QString(294, u'z') + QStringLiteral("…");
    }

    // The shortened text is read from the script's record, so no box has to open to see where the
    // cut falls.
    void longTextsAreCut()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        MessageService::Script script;
        MessageService::messageBox(nullptr, text, QStringLiteral("Errore"));
        QCOMPARE(script.messages().first().text, shown);
    }

    // The real box with an engine message of 64 MB appears and closes at
    // once; a box laying out the whole text would hang the program, so the
    // test ends itself if the box has not appeared within a minute.
    void hugeMessageShowsAtOnce()
    {
        QTimer watchdog;
        watchdog.setSingleShot(true);
        // qFatal ends the whole test program, not just this test. The timer is a local and dies
        // with the test, so it cannot fire during a later one.
        connect(&watchdog, &QTimer::timeout, [] { qFatal("the message box did not appear"); });
        watchdog.start(60'000);
        QString title;
        QTimer::singleShot(0, this, [&title] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            // Copied while the box is still there; the comparison runs after messageBox has
            // returned.
            title = box->windowTitle();
            // By the limits in longTextsAreCut_data one endless line comes to 300 characters and
            // an ellipsis, 301 in all, well under 400.
            QVERIFY(box->text().size() < 400);
            QVERIFY(box->button(QMessageBox::Ok)->icon().isNull());
            box->button(QMessageBox::Ok)->click();
        });
        // The product counts characters; QString keeps two bytes for each, so the text takes 128
        // MB in memory.
        MessageService::messageBox(nullptr, QString(64 * 1024 * 1024, u'q'),
                                   QStringLiteral("Errore nell'aggiornamento del database"));
        QCOMPARE(title, QStringLiteral("Errore nell'aggiornamento del database"));
    }
};

QTEST_MAIN(TestMessageService)
#include "tst_messageservice.moc"
