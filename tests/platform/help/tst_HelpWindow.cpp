/*
 * Drives the help window as a form would, by asking for a file and a context number. The call
 * reports only success or failure, so the tests find the window again among the application's
 * top-level widgets. Those windows are shared by the whole process, and cleanup must remove them
 * after each test for the counts in the next one to be right. Many checks wait for the event loop,
 * because exposing, activating, laying out and deleting windows do not finish at once.
 */
#include "platform/help/Help.h"
#include "platform/help/HelpWindow.h"

#include "support/HelpFiles.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using help::HelpWindow;

class tst_HelpWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void showsTopicWithItsPictureAndTitle();
    void showsAccentedText();
    void linksOpenTopicsOfTheSameFile_data();
    void linksOpenTopicsOfTheSameFile();
    void reusesOneWindowPerFile();
    void missingFileOrContextShowsNothing_data();
    void missingFileOrContextShowsNothing();
    void closeAllClosesEveryHelpWindow();
    void staysUsableOverAModalForm();
    void opensBesideTheForm_data();
    void opensBesideTheForm();
};

// Hidden windows and windows owned by a form are found too, as long as the object exists. A closed
// window may therefore stay in the list until its deletion has run.
static QList<HelpWindow *> helpWindows()
{
    QList<HelpWindow *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<HelpWindow *>(widget))
            windows.append(window);
    return windows;
}

// Gives null if showing fails, if there is not exactly one help window, or if it is not exposed in
// time. A test must therefore have no other help window open when it calls this.
static HelpWindow *shownHelp(const QString &file, int context)
{
    if (!help::showHelpContext(builtHelpFile(file), context) || helpWindows().size() != 1)
        return nullptr;
    HelpWindow *window = helpWindows().constFirst();
    return QTest::qWaitForWindowExposed(window) ? window : nullptr;
}

// A picture is a text fragment with an image format, and its name is the source as written in the
// page, such as ../immagini/barra-elenchi.png.
static QStringList pictureNames(const QTextDocument *document)
{
    QStringList names;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            if (fragment.fragment().charFormat().isImageFormat())
                names.append(fragment.fragment().charFormat().toImageFormat().name());
    return names;
}

// Clicks the first link of the shown topic whose target is href.
static bool clickLink(HelpWindow *window, const QString &href)
{
    const QTextDocument *document = window->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            if (fragment.fragment().charFormat().anchorHref() != href)
                continue;
            QTextCursor cursor(window->document());
            // One past the start lies behind the link's first character, so the click falls within
            // the link text and not on its edge.
            cursor.setPosition(fragment.fragment().position() + 1);
            window->setTextCursor(cursor);
            // Has to come before cursorRect, which counts from the visible area: a link further
            // down would otherwise give a point outside the viewport.
            window->ensureCursorVisible();
            QTest::mouseClick(window->viewport(), Qt::LeftButton, {}, window->cursorRect(cursor).center());
            // The click may have replaced the topic, so the loop must not go on with the old
            // blocks.
            return true;
        }
    return false;
}

void tst_HelpWindow::cleanup()
{
    help::closeAllHelpWindows();
    // Deletion may be left to the event loop, so this keeps processing events until the list is
    // empty instead of looking once.
    QTRY_VERIFY(helpWindows().isEmpty());
}

void tst_HelpWindow::showsTopicWithItsPictureAndTitle()
{
    HelpWindow *window = shownHelp(QStringLiteral("Tolvanera.chm"), 500);
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Elenco dei comuni"));
    const QStringList pictures = pictureNames(window->document());
    QCOMPARE(pictures, QStringList{QStringLiteral("../immagini/barra-elenchi.png")});
    // The name is relative to the topic, so the document and the window's loader both have to
    // resolve it. The loader is expected to hand over encoded bytes, which are decoded to prove
    // that they are a picture.
    QVERIFY(window->document()->resource(QTextDocument::ImageResource, QUrl(pictures.first())).isValid());
    const QVariant picture = window->loadResource(QTextDocument::ImageResource, QUrl(pictures.first()));
    QVERIFY(!QImage::fromData(picture.toByteArray()).isNull());
}

void tst_HelpWindow::showsAccentedText()
{
    HelpWindow *window = shownHelp(QStringLiteral("Tolvanera.chm"), 100);
    QVERIFY(window);
    // Both texts hold accented letters, which would come out garbled if the page were decoded with
    // the wrong character set.
    QVERIFY(window->toPlainText().contains(QStringLiteral("Attività")));
    QVERIFY(window->toPlainText().contains(QStringLiteral("è il punto di partenza")));
}

void tst_HelpWindow::linksOpenTopicsOfTheSameFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("context");
    QTest::addColumn<QString>("href");
    QTest::addColumn<QString>("title");
    QTest::newRow("same folder") << "Tolvanera.chm" << 1100 << "pazienti-scheda.htm" << "Scheda del paziente";
    // Targets are relative to the open topic: from a page in /argomenti/, this one leads to
    // /indice.htm.
    QTest::newRow("parent folder") << "Tolvanera.chm" << 1200 << "../indice.htm" << "Guida di Tolvanera";
    QTest::newRow("export designer") << "Esportazioni.chm" << 600 << "principale.htm" << "Esportazioni";
}

void tst_HelpWindow::linksOpenTopicsOfTheSameFile()
{
    QFETCH(QString, file);
    QFETCH(int, context);
    QFETCH(QString, href);
    QFETCH(QString, title);
    HelpWindow *window = shownHelp(file, context);
    QVERIFY(window);
    QVERIFY(clickLink(window, href));
    QTRY_COMPARE(window->windowTitle(), title);
    // The title alone could change while the page stayed blank.
    QVERIFY(!window->toPlainText().trimmed().isEmpty());
}

void tst_HelpWindow::reusesOneWindowPerFile()
{
    const QString main = builtHelpFile(QStringLiteral("Tolvanera.chm"));
    QVERIFY(help::showHelpContext(main, 100));
    // The second number must replace the topic in the open window: the count stays 1 and the title
    // changes. Another file gets a window of its own, which makes 2.
    QVERIFY(help::showHelpContext(main, 1200));
    QCOMPARE(helpWindows().size(), 1);
    QCOMPARE(helpWindows().first()->windowTitle(), QStringLiteral("Scheda del paziente"));
    QVERIFY(help::showHelpContext(builtHelpFile(QStringLiteral("Esportazioni.chm")), 300));
    QCOMPARE(helpWindows().size(), 2);
}

void tst_HelpWindow::missingFileOrContextShowsNothing_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("context");
    QTest::newRow("missing context") << builtHelpFile(QStringLiteral("Tolvanera.chm")) << 4242;
    QTest::newRow("missing file") << builtHelpFile(QStringLiteral("Assente.chm")) << 100;
    QTest::newRow("empty path") << QString() << 100;
}

void tst_HelpWindow::missingFileOrContextShowsNothing()
{
    QFETCH(QString, path);
    QFETCH(int, context);
    QVERIFY(!help::showHelpContext(path, context));
    // Lets pending events run, so that a window whose showing was put off would be seen by the
    // next check.
    QCoreApplication::processEvents();
    QVERIFY(helpWindows().isEmpty());
}

void tst_HelpWindow::closeAllClosesEveryHelpWindow()
{
    QVERIFY(help::showHelpContext(builtHelpFile(QStringLiteral("Tolvanera.chm")), 100));
    QVERIFY(help::showHelpContext(builtHelpFile(QStringLiteral("Esportazioni.chm")), 100));
    const QList<HelpWindow *> windows = helpWindows();
    QCOMPARE(windows.size(), 2);
    help::closeAllHelpWindows();
    // These pointers were taken before closing, so the windows must be hidden at once but deleted
    // only later by the event loop. Nothing may process events before this loop ends.
    for (HelpWindow *window : windows)
        QVERIFY(!window->isVisible());
    QTRY_VERIFY(helpWindows().isEmpty());
}

void tst_HelpWindow::staysUsableOverAModalForm()
{
    QDialog form;
    form.setWindowModality(Qt::ApplicationModal);
    // show() returns at once, unlike exec(), so the test can go on while the form blocks other
    // windows.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(help::showHelpContext(builtHelpFile(QStringLiteral("Tolvanera.chm")), 1100));
    // value(0) gives null for an empty list, where first() would not be allowed.
    HelpWindow *window = helpWindows().value(0);
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // A key typed into a window that the modal form blocks never arrives.
    window->resize(300, 200);
    QScrollBar *scrollBar = window->verticalScrollBar();
    // The small size makes the topic longer than the view; the range becomes positive only once
    // the layout has caught up.
    QTRY_VERIFY(scrollBar->maximum() > 0);
    QCOMPARE(scrollBar->value(), 0);
    // Sent to the window handle and not to the widget, so that the key takes the route on which a
    // modal form can block it.
    QTest::keyClick(window->windowHandle(), Qt::Key_End);
    QTRY_COMPARE(scrollBar->value(), scrollBar->maximum());
}

// Help opens beside the form it was asked for from, within the screen, and
// belongs to it so that it stays in front of it.
void tst_HelpWindow::opensBesideTheForm_data()
{
    QTest::addColumn<QRect>("formGeometry");
    // The forms reach as far as x 780 and y 570, so the screen must be larger than that and leave
    // room for help beside them.
    QTest::newRow("form on the left") << QRect(10, 40, 300, 400);
    QTest::newRow("form on the right") << QRect(480, 60, 300, 300);
    QTest::newRow("form low on the screen") << QRect(20, 420, 300, 150);
}

void tst_HelpWindow::opensBesideTheForm()
{
    QFETCH(QRect, formGeometry);
    QWidget form;
    form.setGeometry(formGeometry);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    // Help is expected to attach itself to the active window, and activation takes effect only
    // after some events, so asking earlier could find no form.
    QTRY_COMPARE(QApplication::activeWindow(), &form);
    HelpWindow *window = shownHelp(QStringLiteral("Tolvanera.chm"), 1100);
    QVERIFY(window);
    // As its parent, the form deletes the help window when it goes out of scope, before cleanup
    // runs.
    QCOMPARE(window->parentWidget(), &form);
    QCOMPARE(window->windowType(), Qt::Dialog); // kept in front of the form by the window manager
    const QRect screen = form.screen()->availableGeometry();
    QVERIFY(screen.contains(window->frameGeometry()));
    // Frames are compared, so title bars and borders may not overlap either.
    QVERIFY(!window->frameGeometry().intersects(form.frameGeometry()));
}

QTEST_MAIN(tst_HelpWindow)
#include "tst_HelpWindow.moc"
