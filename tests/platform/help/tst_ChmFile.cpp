/*
 * Checks the reading of compiled help files along the way a lookup takes: a context number gives a
 * topic path, the path gives the object's bytes, and the bytes give an HTML title. Each test opens
 * its file afresh and shares no state with the others. The table of numbers and titles mirrors the
 * content of the built help files, so renumbering or retitling a topic there means changing it
 * here as well.
 */
#include "platform/help/ChmFile.h"

#include "support/HelpFiles.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

using help::ChmFile;

class tst_ChmFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyFormContextOpensItsTopic_data();
    void everyFormContextOpensItsTopic();
    void unknownContextHasNoTopic_data();
    void unknownContextHasNoTopic();
    void readsPicturesAndReportsMissingObjects();
    void refusesWhatIsNotAHelpFile();
};

// Lets QTextDocument parse the page and returns its title with entities resolved. A page without a
// title gives an empty text, which then fails the comparison.
static QString titleOf(const QByteArray &html)
{
    QTextDocument document;
    document.setHtml(QString::fromUtf8(html));
    return document.metaInformation(QTextDocument::DocumentTitle);
}

void tst_ChmFile::everyFormContextOpensItsTopic_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("context");
    QTest::addColumn<QString>("title");
    // A number has meaning only within its file: 100 is "Finestra principale" in one and
    // "Esportazioni" in the other. That is why the file belongs to the row and to its name.
    const struct { const char *file; int context; const char *title; } topics[] = {
        {"Tolvanera.chm", 100, "Finestra principale"},
        {"Tolvanera.chm", 12000, "Realizzazione"},
        {"Tolvanera.chm", 2200, "Opzioni"},
        {"Tolvanera.chm", 1100, "Elenco dei pazienti"},
        {"Tolvanera.chm", 1200, "Scheda del paziente"},
        {"Tolvanera.chm", 1300, "Categorie pazienti e tipologie calendario"},
        {"Tolvanera.chm", 500, "Elenco dei comuni"},
        {"Tolvanera.chm", 400, "Scheda del comune"},
        {"Tolvanera.chm", 300, "Elenco dei tipi di avviso"},
        {"Tolvanera.chm", 200, "Scheda del tipo di avviso"},
        {"Tolvanera.chm", 1700, "Avvisi per pazienti: il testo"},
        {"Tolvanera.chm", 1500, "Avvisi per pazienti: la scelta dei pazienti"},
        {"Tolvanera.chm", 1600, "Avvisi per pazienti: la stampa"},
        {"Tolvanera.chm", 2000, "Indirizzi email"},
        {"Tolvanera.chm", 700, "Elenco degli esami"},
        {"Tolvanera.chm", 600, "Scheda dell'esame"},
        {"Tolvanera.chm", 1000, "Elenco dei gruppi di esami"},
        {"Tolvanera.chm", 900, "Gruppo di esami"},
        {"Tolvanera.chm", 1800, "Calendario"},
        {"Tolvanera.chm", 1900, "Impegno del calendario"},
        {"Tolvanera.chm", 2100, "Elenco dei piani di lavoro"},
        {"Tolvanera.chm", 2300, "Piano di lavoro"},
        {"Tolvanera.chm", 2500, "Paziente del piano di lavoro"},
        {"Tolvanera.chm", 2400, "Esame del piano di lavoro"},
        {"Esportazioni.chm", 100, "Esportazioni"},
        {"Esportazioni.chm", 300, "Filtri dell'esportazione"},
        {"Esportazioni.chm", 600, "Cerca un'esportazione salvata"},
    };
    for (const auto &topic : topics)
        QTest::addRow("%s %d", topic.file, topic.context)
            << QString::fromLatin1(topic.file) << topic.context << QString::fromUtf8(topic.title);
}

void tst_ChmFile::everyFormContextOpensItsTopic()
{
    QFETCH(QString, file);
    QFETCH(int, context);
    QFETCH(QString, title);
    const auto chm = ChmFile::open(builtHelpFile(file));
    // QVERIFY leaves the test on failure, so the lines below can use the pointer.
    QVERIFY(chm);
    const QString topic = chm->topicForContext(context);
    // An empty path, the answer for an unknown number, fails here as well, and the message shows
    // the path received.
    QVERIFY2(topic.startsWith(QLatin1String("/argomenti/")), qPrintable(topic));
    const auto html = chm->object(topic);
    QVERIFY(html);
    QCOMPARE(titleOf(*html), title);
}

void tst_ChmFile::unknownContextHasNoTopic_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("context");
    QTest::newRow("number no form has") << "Tolvanera.chm" << 4242;
    // 1100 is a topic of Tolvanera.chm, so a hit here would mean that the numbers of two files
    // were mixed.
    QTest::newRow("main program's number in the export designer's file") << "Esportazioni.chm" << 1100;
    QTest::newRow("negative") << "Tolvanera.chm" << -1;
}

void tst_ChmFile::unknownContextHasNoTopic()
{
    QFETCH(QString, file);
    QFETCH(int, context);
    const auto chm = ChmFile::open(builtHelpFile(file));
    QVERIFY(chm);
    QVERIFY(chm->topicForContext(context).isEmpty());
}

void tst_ChmFile::readsPicturesAndReportsMissingObjects()
{
    const auto chm = ChmFile::open(builtHelpFile(QStringLiteral("Tolvanera.chm")));
    QVERIFY(chm);
    const auto picture = chm->object(QStringLiteral("/immagini/barra-elenchi.png"));
    QVERIFY(picture);
    // Decoding the picture checks the bytes themselves, not merely that the entry exists.
    QVERIFY(!QImage::fromData(*picture).isNull());
    QVERIFY(!chm->object(QStringLiteral("/argomenti/assente.htm")));
}

void tst_ChmFile::refusesWhatIsNotAHelpFile()
{
    QTemporaryDir folder;
    // Nothing has been written under this name yet, so this is the missing file; the one below
    // exists but holds plain text in spite of its extension.
    QVERIFY(!ChmFile::open(folder.filePath(QStringLiteral("Tolvanera.chm"))));
    QFile text(folder.filePath(QStringLiteral("testo.chm")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("questo non è un file di guida\n");
    // Closing flushes the buffered text, so that open meets the whole content and not an empty
    // file.
    text.close();
    QVERIFY(!ChmFile::open(text.fileName()));
}

QTEST_MAIN(tst_ChmFile)
#include "tst_ChmFile.moc"
