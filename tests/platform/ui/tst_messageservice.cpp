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
    void initTestCase() { ItalianLocale::install(); }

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
        QCOMPARE(script.messages().size(), 2);
        QCOMPARE(script.messages().at(0).text, QStringLiteral("Sei sicuro?"));
        QCOMPARE(script.messages().at(0).title, QStringLiteral("Messaggio di avviso"));
        QCOMPARE(script.messages().at(0).owner.data(), &owner);
        QCOMPARE(script.messages().at(1).icon, MessageIcon::Question);
        QCOMPARE(int(MessageAnswer::Yes), 6);
    }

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
        QVERIFY(filterIndex < filters.size());
        // The patterns stand between the last brackets, as the file dialog reads them.
        const QString entry = filters.at(filterIndex);
        const QString inside = entry.mid(entry.lastIndexOf(QLatin1Char('(')) + 1).chopped(1);
        bool matched = false;
        for (const QString &pattern : inside.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            matched |= QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)).match(file).hasMatch();
        QCOMPARE(matched, matches);
    }

    void nameFilterKeepsDescription()
    {
        QCOMPARE(MessageService::nameFilters(QStringLiteral("Vcard|*.vcf")),
                 QStringList{QStringLiteral("Vcard (*.[vV][cC][fF])")});
        QCOMPARE(MessageService::nameFilters(QStringLiteral("JPEG Images (*.jpg)|*.jpg| Bitmap Images (*.bmp)|*.BMP")).size(), 2);
    }

    // The real box, as the programs show it: Italian buttons, the answer
    // of the button pressed.
    void realQuestionHasItalianButtons()
    {
        QStringList texts;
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
        texts.sort();
        QCOMPARE(texts, (QStringList{QStringLiteral("No"), QStringLiteral("Sì")}));
    }
};

QTEST_MAIN(TestMessageService)
#include "tst_messageservice.moc"
