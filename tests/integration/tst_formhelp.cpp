// F1 on a form opens, from the help file the build produced, the topic of
// the form's help context; a form without one opens nothing.
#include "platform/help/Help.h"
#include "platform/help/HelpWindow.h"
#include "platform/ui/Form.h"
#include "platform/ui/HelpHook.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

// The help handler is installed once for all forms. Each test presses F1 on a form of its own and
// counts the visible help windows; cleanup() closes what is left, so every count starts from zero.
class TestFormHelp : public QObject {
    Q_OBJECT

private:
    // Hidden windows stay among the top-level widgets until they are deleted, hence the check on
    // visibility.
    static QList<help::HelpWindow *> helpWindows()
    {
        QList<help::HelpWindow *> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *window = qobject_cast<help::HelpWindow *>(w); window && window->isVisible())
                windows << window;
        return windows;
    }

    // The form must already contain a line edit. The key goes to that child, so F1 has to find its
    // way from there to the form's context.
    static void pressF1On(ui::Form &form)
    {
        auto *edit = form.findChild<QLineEdit *>();
        form.Show();
        QApplication::setActiveWindow(&form);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_F1);
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString chm = QDir(qEnvironmentVariable("PROGRAM_FOLDER")).filePath("Tolvanera.chm");
        QVERIFY2(QFile::exists(chm), qPrintable(chm));
        // The path is captured by value because the handler outlives this function.
        ui::Form::setHelpHandler([chm](int context) { help::showHelpContext(chm, context); });
    }
    void cleanup() { help::closeAllHelpWindows(); }

    void f1OpensTheTopicOfTheFormsContext()
    {
        ui::Form form;
        form.setHelpContext(1100);
        new QVBoxLayout(&form);
        form.layout()->addWidget(new QLineEdit(&form));
        pressF1On(form);
        // Polls, since the window may need the event loop to appear.
        QTRY_COMPARE(helpWindows().size(), 1);
        QVERIFY(!helpWindows().first()->windowTitle().isEmpty());
        QVERIFY(helpWindows().first()->toPlainText().size() > 100);
        help::closeAllHelpWindows();
        QTRY_COMPARE(helpWindows().size(), 0);
    }

    void aFormWithoutContextOpensNothing()
    {
        ui::Form form;
        new QVBoxLayout(&form);
        form.layout()->addWidget(new QLineEdit(&form));
        pressF1On(form);
        // Gives a late window time to show; without the wait a count of zero would prove little.
        QTest::qWait(50);
        QCOMPARE(helpWindows().size(), 0);
    }
};

QTEST_MAIN(TestFormHelp)
#include "tst_formhelp.moc"
