/*
 * Checks the window helpers against real widgets: the F1 key they send, bringing a window to the
 * front and closing one by its title. The F1 tests first wait for their form to be active and then
 * set the focus, because the key is expected at the focused widget. What arrives is read from
 * KeyRecorder or from a signal spy.
 */
#include "platform/system/Windows.h"

#include <QtTest>
#include <QLineEdit>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Writes down the keys that reach it.
class KeyRecorder : public QLineEdit
{
public:
    QStringList keys;

protected:
    void keyPressEvent(QKeyEvent *event) override { record(QStringLiteral("press"), event); }
    void keyReleaseEvent(QKeyEvent *event) override { record(QStringLiteral("release"), event); }

private:
    // Stores texts such as \"press F1\". The key handlers don't call the base class, so the edit
    // itself acts on no key.
    void record(const QString &what, QKeyEvent *event)
    {
        keys << what + QLatin1Char(' ') + QKeySequence(event->key()).toString();
    }
};

} // namespace

class TestWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void f1ReachesTheFocusedWidget();
    void f1TriggersTheFormsHelpShortcut();
    void f1WithoutAnyWindowDoesNothing();
    void bringToFront();
    void noWindowListOffX11();
};

void TestWindows::f1ReachesTheFocusedWidget()
{
    QWidget form;
    auto *other = new QLineEdit(&form);
    // Created without a parent; adding it to the layout hands it to the form, which deletes it.
    auto *focused = new KeyRecorder;
    auto *layout = new QVBoxLayout(&form);
    layout->addWidget(other);
    layout->addWidget(focused);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    focused->setFocus();

    sys::SendF1Key();
    // Comparing the whole list also rules out a second press or a missing release.
    QCOMPARE(focused->keys, (QStringList{"press F1", "release F1"}));
}

void TestWindows::f1TriggersTheFormsHelpShortcut()
{
    QWidget form;
    auto *edit = new QLineEdit(&form);
    QShortcut help(QKeySequence(Qt::Key_F1), &form);
    QSignalSpy asked(&help, &QShortcut::activated);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    edit->setFocus();

    sys::SendF1Key();
    // The focus is in a plain edit, yet the form's shortcut must fire, and only once.
    QCOMPARE(asked.count(), 1);
}

void TestWindows::f1WithoutAnyWindowDoesNothing()
{
    // The test means something only if no window from an earlier test is still active.
    QVERIFY(!QApplication::activeWindow());
    sys::SendF1Key();
}

void TestWindows::bringToFront()
{
    QWidget first;
    QWidget second;
    first.show();
    second.show();
    QVERIFY(QTest::qWaitForWindowActive(&second));

    sys::BringToFront(&first);
    // The window system may activate a window a little later, so the comparison is repeated until
    // it holds or times out.
    QTRY_COMPARE(QApplication::activeWindow(), &first);

    first.showMinimized();
    sys::BringToFront(&first);
    QVERIFY(!first.isMinimized());
}

void TestWindows::noWindowListOffX11()
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Pranovelsk"));
    window.show();
    // The title matches a window that is open, so the refusal can't come from a wrong name.
    QVERIFY(!sys::CloseWindowTitled(QStringLiteral("Pranovelsk")));
    QVERIFY(window.isVisible());
}

QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
