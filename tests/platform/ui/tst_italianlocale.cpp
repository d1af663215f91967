/*
 * Checks that Qt's own dates, sizes and dialogs come out in Italian while the C library's numbers
 * keep their point, and that typed dates are accepted by one strict rule. The work is done in
 * main(), in a fixed order: force a locale, prepare the environment, create the application,
 * install the translations. The tests just read the results, so they do not depend on one another.
 */
#include "platform/ui/ItalianLocale.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>
#include <clocale>

// Qt's own dialogs in Italian, in a process started as the programs are:
// the environment prepared before the application object, here one whose
// LC_ALL forces the C locale, as some shells and services do.
class TestItalianLocale : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fileDialogDatesAndSizesAreItalian()
    {
        // Day and month differ, so an order with the month first would show as 01/04 and fail.
        const QDateTime modified(QDate(2027, 1, 4), QTime(9, 5));
        QCOMPARE(QLocale::system().toString(modified, QLocale::ShortFormat), QStringLiteral("04/01/27 09:05"));

        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("referto.txt")));
        // Flushed before the time is set: bytes still in the buffer would be written on closing
        // and would change the modification time again.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("0123456789") == 10 && file.flush());
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
        file.close();
        QFileSystemModel model;
        const QModelIndex root = model.setRootPath(folder.path());
        // The model reads the folder in the background, so the row has to be waited for.
        QTRY_COMPARE(model.rowCount(root), 1);
        // Column 3 of the file model is the modification date, column 1 the size.
        QCOMPARE(model.index(0, 3, root).data().toString(), QStringLiteral("04/01/27 09:05"));
        QCOMPARE(model.index(0, 1, root).data().toString(), QStringLiteral("10 byte"));
        QCOMPARE(QAbstractFileIconProvider().type(QFileInfo(folder.path())), QStringLiteral("Cartella"));
    }

    // The C library's numbers stay in the locale the program was given.
    void onlyTheTimeChanges()
    {
        // LC_ALL overrides every other category, so it has to be emptied before the time can
        // differ from the rest. Its value moves to LC_NUMERIC, and the decimal sign stays a point.
        QCOMPARE(qgetenv("LC_ALL"), QByteArray());
        QCOMPARE(qgetenv("LC_NUMERIC"), QByteArray("C.UTF-8"));
        QCOMPARE(QByteArray(std::localeconv()->decimal_point), QByteArray("."));
    }

    // The one rule of a real typed date, the boxes' and the date ranges' alike.
    void dateFromTextTakesOnlyRealDays_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("a day") << "07/03/2024" << QDate(2024, 3, 7);
        QTest::newRow("blanks around") << " 29/02/2024 " << QDate(2024, 2, 29);
        // These two rows fix the lower limit: the first day of the year 1000 passes, and the day
        // before it is refused. A null date stands for a refusal.
        QTest::newRow("first year kept") << "01/01/1000" << QDate(1000, 1, 1);
        QTest::newRow("year before it") << "31/12/0999" << QDate();
        QTest::newRow("no such day") << "29/02/2023" << QDate();
        // A year cut short after "20" must not pass as the year 20.
        QTest::newRow("partly typed") << "01/02/20  " << QDate();
        QTest::newRow("empty") << "" << QDate();
    }

    void dateFromTextTakesOnlyRealDays()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        // Two null dates compare equal, so one comparison serves accepted and refused texts.
        QCOMPARE(ui::ItalianLocale::dateFromText(text), date);
    }

    void printDialogOptionsAreItalian()
    {
        QPrinter printer;
        QPrintDialog dialog(&printer);
        // Found by object name, which does not change with the language as its caption does.
        const auto *pages = dialog.findChild<QRadioButton *>(QStringLiteral("pagesRadioButton"));
        QVERIFY(pages);
        QCOMPARE(pages->text(), QStringLiteral("Pagine"));
        QStringList groups;
        for (const QGroupBox *group : dialog.findChildren<QGroupBox *>())
            groups.append(group->title());
        QVERIFY2(groups.contains(QStringLiteral("Stampa fronte/retro")), qPrintable(groups.join(", ")));
        // The Italian title being there is not enough: the English one must be gone as well. On
        // failure the titles found are printed.
        QVERIFY2(!groups.contains(QStringLiteral("Double Sided Printing")), qPrintable(groups.join(", ")));
    }
};

// Written out because QTEST_MAIN would create the application first, leaving no room for the
// environment to be prepared before it.
int main(int argc, char **argv)
{
    qputenv("LC_ALL", "C.UTF-8");
    ui::ItalianLocale::prepareEnvironment();
    QApplication app(argc, argv);
    // Needs the application object, so it comes after it and before the first test.
    ui::ItalianLocale::install();
    TestItalianLocale test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_italianlocale.moc"
