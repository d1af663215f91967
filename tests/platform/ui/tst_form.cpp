/*
 * Checks how a Form behaves as a window: when it reports being activated, which ways of closing it
 * obeys, how help requests travel and how wide it must be for its caption. Help from the key and
 * from the button ends in one static handler, which notes the context number in a list that is
 * emptied before each test. Tests show real windows and wait for them to be active or exposed
 * before they send keys or measure.
 */
#include "platform/ui/Form.h"
#include "platform/ui/ItalianLocale.h"
#include "platform/ui/SpeedButton.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

using namespace ui;

namespace {

// A form with both routes to help, the F1 key and a button. A context of 0 means that the form has
// no help page.
struct HelpForm : Form {
    QLineEdit *edit = new QLineEdit(this);
    SpeedButton *spdHelp = new SpeedButton(QStringLiteral("Aiuto"), this);
    explicit HelpForm(int context)
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(spdHelp);
        layout->addWidget(edit);
        setHelpContext(context);
        // The button imitates the key and does not call the handler itself, so both routes find
        // the context in the same way.
        connect(spdHelp, &SpeedButton::clicked, this, [this] { HelpHook::pressF1(spdHelp); });
    }
};

} // namespace

class TestForm : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        ItalianLocale::install();
        // Static, so one call serves the forms of all the tests. It captures this, which outlives
        // them.
        Form::setHelpHandler([this](int context) { m_contexts << context; });
    }

    void init() { m_contexts.clear(); }

    void activateOnShowAndAfterModalNotOnAppSwitch()
    {
        Form main;
        // Declared after its parent, so it is destroyed first. In the other order main would try
        // to delete an object that lives on the stack.
        Form dialog(&main);
        QSignalSpy mainActivations(&main, &Form::activated);
        QSignalSpy dialogActivations(&dialog, &Form::activated);
        main.Show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QCOMPARE(mainActivations.count(), 1);

        // Queued beforehand because ShowModal() does not return until the dialog is closed: the
        // timer fires inside the modal loop.
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.Close(); });
        dialog.ShowModal();
        QCOMPARE(dialogActivations.count(), 1);
        // The second activation, main coming back after the dialog, may arrive a little later,
        // hence the retry.
        QTRY_COMPARE(mainActivations.count(), 2);
        QTest::qWait(20);
        QCOMPARE(mainActivations.count(), 2); // the window system's own activation adds none

        // Another application takes over and gives the focus back.
        QApplication::setActiveWindow(nullptr);
        QApplication::setActiveWindow(&main);
        QTest::qWait(20);
        QCOMPARE(mainActivations.count(), 2);
    }

    void formWithoutCloseBoxClosesOnlyByItsButtons()
    {
        Form form;
        // Help is the one icon asked for, so the close box is left out.
        form.setBorderIcons(Form::biHelp);
        QVERIFY(!(form.windowFlags() & Qt::WindowCloseButtonHint));
        form.Show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // close() and Escape are what a user can do without a button, and both must be ignored.
        // Close(), which the form's own buttons call, still works.
        form.close(); // the window manager's close
        QVERIFY(form.isVisible());
        QTest::keyClick(&form, Qt::Key_Escape);
        QVERIFY(form.isVisible());
        form.Close();
        QVERIFY(!form.isVisible());
    }

    void formWithCloseBoxCloses()
    {
        Form form;
        QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
        form.Show();
        QVERIFY(form.close());
        QVERIFY(!form.isVisible());
    }

    void f1AndAiutoAskForTheFormsContext()
    {
        HelpForm form(1100);
        form.Show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.edit->setFocus();
        QTest::keyClick(form.edit, Qt::Key_F1);
        // The focus is still in the edit afterwards, so clicking the button must not take it away.
        QTest::mouseClick(form.spdHelp, Qt::LeftButton);
        QCOMPARE(m_contexts, (QList<int>{1100, 1100}));
        QCOMPARE(QApplication::focusWidget(), form.edit);
    }

    void formWithoutContextAsksNothing()
    {
        // With context 0 the key press must not reach the handler at all, not even with a zero.
        HelpForm form(0);
        form.Show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(form.edit, Qt::Key_F1);
        QVERIFY(m_contexts.isEmpty());
    }

    // A small form with a long caption widens to show it whole, and again
    // when the caption grows while it is shown; a wide one keeps its size.
    void formIsAtLeastAsWideAsItsTitle()
    {
        Form small;
        small.setWindowTitle(QStringLiteral("Pazienti del piano di lavoro"));
        // A fixed size sets the minimum and the maximum alike, so the form has to lift its own
        // limit of 120 to widen. The height must remain 80.
        small.setFixedSize(120, 80);
        // The title needs more than the bare width of its text.
        QVERIFY(small.TitleWidth() > QFontMetrics(QApplication::font()).horizontalAdvance(small.windowTitle()));
        small.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&small));
        QVERIFY(small.width() >= small.TitleWidth());
        QCOMPARE(small.height(), 80);
        small.setWindowTitle(small.windowTitle() + QStringLiteral(" - Storico dal 01/01/2024 al 31/12/2024"));
        // Measured without waiting, so the form must widen within the call that sets the caption.
        QVERIFY(small.width() >= small.TitleWidth());

        Form wide;
        wide.setWindowTitle(QStringLiteral("Esami"));
        wide.resize(900, 300);
        wide.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&wide));
        QCOMPARE(wide.width(), 900);
    }

private:
    // Contexts asked for during the current test, in order.
    QList<int> m_contexts;
};

QTEST_MAIN(TestForm)
#include "tst_form.moc"
