/*
 * Exercises the form controls and their helpers with real windows, focus changes and simulated
 * keys, comparing colours, texts, focus and signal counts. The focus tests build a Panel, wait
 * until its window is active, then move the focus by call or key and look at what ControlEvents
 * reported or navigateOnKey() did. Widgets belong to one test and go with it, while the locale
 * installed by initTestCase() and the clipboard are shared by the whole process.
 */
#include "platform/ui/CheckListBox.h"
#include "platform/ui/ColorBox.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/ItalianLocale.h"
#include "platform/ui/KeyNavigation.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MenuShortcut.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/SpeedButton.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include <QtTest>

using namespace ui;

namespace {

// A window of three edits with a tool button between them.
struct Panel {
    // Must stay the first member: the others are created as its children, in declaration order,
    // and it deletes them. That order is also the tab order the navigation tests expect.
    QWidget window;
    QLineEdit *first = new QLineEdit(&window);
    SpeedButton *button = new SpeedButton(QStringLiteral("Salva"), &window);
    QComboBox *middle = new QComboBox(&window);
    QLineEdit *last = new QLineEdit(&window);

    Panel()
    {
        auto *layout = new QVBoxLayout(&window);
        for (QWidget *w : std::initializer_list<QWidget *>{first, button, middle, last})
            layout->addWidget(w);
        middle->addItems({QStringLiteral("M"), QStringLiteral("F")});
        window.show();
        // Activation is only requested here. Tests that depend on focus wait for the active window
        // themselves.
        window.activateWindow();
    }
};

} // namespace

class TestControls : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ItalianLocale::install(); }

    void italianConventions()
    {
        QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
        // The dot groups thousands and the comma marks decimals, so 1234.5 with two decimals gives
        // 1.234,50.
        QCOMPARE(QLocale().toString(1234.5, 'f', 2), QStringLiteral("1.234,50"));
        QCOMPARE(ItalianLocale::dateToText(QDate(2024, 3, 5)), QStringLiteral("05/03/2024"));
        QCOMPARE(QLocale().dayName(1), QStringLiteral("lunedì"));
    }

    void maskEditTexts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("empty");
        // An unfilled mask still gives ten characters, the two slashes among eight blanks, so
        // emptiness can't be told from the length of the text.
        QTest::newRow("nothing") << QString() << QStringLiteral("  /  /    ") << true;
        QTest::newRow("complete") << QStringLiteral("01022024") << QStringLiteral("01/02/2024") << false;
        QTest::newRow("partial") << QStringLiteral("0102") << QStringLiteral("01/02/    ") << false;
        // Eight digits fill the mask; the closing 99 finds no place and is dropped.
        QTest::newRow("too long") << QStringLiteral("0102202499") << QStringLiteral("01/02/2024") << false;
        QTest::newRow("letters refused") << QStringLiteral("ab") << QStringLiteral("  /  /    ") << true;
    }

    void maskEditTexts()
    {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(bool, empty);
        MaskEdit edit;
        edit.setEditMask(QStringLiteral("!99/99/0000;1;_"));
        edit.show();
        edit.setFocus();
        // Typing fills the mask from the cursor on, so it has to stand at the first position.
        edit.home(false);
        QTest::keyClicks(&edit, typed);
        QCOMPARE(edit.Text(), text);
        QCOMPARE(edit.Text().size(), 10);
        QCOMPARE(edit.IsEmpty(), empty);
        // A complete date is one whose trimmed text still has ten characters: "01/02/2024" keeps
        // them all, while "01/02/    " shrinks to six.
        QCOMPARE(edit.Text().trimmed().size() == 10, text.trimmed().size() == 10);
    }

    void maskEditFormatsAssignedDigits()
    {
        MaskEdit edit;
        edit.setEditMask(QStringLiteral("!99/99/0000;1;_"));
        // Assigned digits are spread over the mask without their separators; a text that already
        // has them, as below, must come out the same.
        edit.SetText(QStringLiteral("3112") + QStringLiteral("2024"));
        QCOMPARE(edit.Text(), QStringLiteral("31/12/2024"));
        QCOMPARE(edit.displayText(), QStringLiteral("31/12/2024"));
        edit.SetText(QStringLiteral("01/02/2023"));
        QCOMPARE(edit.Text(), QStringLiteral("01/02/2023"));
        edit.SetText(QString());
        QVERIFY(edit.IsEmpty());
        // The display shows underscores where Text() gives blanks, so the two agree only once the
        // mask is full.
        QCOMPARE(edit.displayText(), QStringLiteral("__/__/____"));
    }

    void coloursKeepRedInTheLowByte()
    {
        QCOMPARE(toQColor(clAqua), QColor(0, 255, 255));
        QCOMPARE(toQColor(255), QColor(255, 0, 0));
        // Red 240 is F0, green 189 is BD and blue 15 is 0F. With red lowest and blue highest that
        // reads 0x0FBDF0, the reverse of the usual RGB notation.
        QCOMPARE(fromQColor(QColor(240, 189, 15)), 0x0FBDF0);
        QLineEdit edit;
        paintFocused(&edit);
        QCOMPARE(edit.palette().color(QPalette::Base), QColor(0, 255, 255));
        QCOMPARE(controlColor(&edit), clAqua);
        paintLeft(&edit);
        QCOMPARE(controlColor(&edit), clWhite);
    }

    // Only the box the user is in is aqua: the focus moved by a check while
    // a message box held the window (no exit comes to the box it left), or
    // to a control without the colours, whitens the box left; a message box
    // or drop-down list in between does not.
    void onlyTheFocusedBoxIsAqua()
    {
        Panel panel;
        QVERIFY(QTest::qWaitForWindowActive(&panel.window));
        for (QWidget *box : std::initializer_list<QWidget *>{panel.first, panel.middle, panel.last}) {
            ControlEvents *events = ControlEvents::of(box);
            // The box is captured by value because the loop variable changes, and it is also the
            // connection's context, so the handler goes when the box does.
            connect(events, &ControlEvents::enter, box, [box] { paintFocused(box); });
            connect(events, &ControlEvents::exit, box, [box] { paintLeft(box); });
        }
        // Focusing the last box first makes the next line a real move from one box to another,
        // with an exit as well as an enter.
        panel.last->setFocus(Qt::TabFocusReason);
        panel.first->setFocus(Qt::TabFocusReason);
        QCOMPARE(controlColor(panel.first), clAqua);
        QCOMPARE(controlColor(panel.last), clWhite);

        QWidget message; // a message box over the form
        message.setFocusPolicy(Qt::StrongFocus);
        message.show();
        message.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&message));
        QCOMPARE(controlColor(panel.first), clAqua);
        // In an inactive window this only changes which control will get the focus later; no focus
        // event reaches either box until the form is active again.
        panel.middle->setFocus(Qt::OtherFocusReason); // the check's focus, while the form is inactive
        message.hide();
        panel.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&panel.window));
        // The focus may arrive a little after the activation, so this keeps trying while events
        // are handled.
        QTRY_VERIFY(panel.middle->hasFocus());
        QCOMPARE(controlColor(panel.middle), clAqua);
        QCOMPARE(controlColor(panel.first), clWhite);

        // A speed button takes no focus by default. With the policy changed it stands for a
        // control that has no colour handlers, and the box left must whiten all the same.
        panel.button->setFocusPolicy(Qt::StrongFocus);
        panel.button->setFocus(Qt::OtherFocusReason);
        QCOMPARE(controlColor(panel.middle), clWhite);
    }

    // Dropping down a box's list neither leaves the box nor enters it again
    // when the list closes.
    void droppingDownAListStaysInTheBox()
    {
        Panel panel;
        QVERIFY(QTest::qWaitForWindowActive(&panel.window));
        int enters = 0, exits = 0;
        connect(ControlEvents::of(panel.middle), &ControlEvents::enter, panel.middle, [&enters] { ++enters; });
        connect(ControlEvents::of(panel.middle), &ControlEvents::exit, panel.middle, [&exits] { ++exits; });
        panel.middle->setFocus(Qt::TabFocusReason);
        QCOMPARE(enters, 1);
        // Nothing is connected to paint in this test, so the colour is set by hand to see that
        // opening the list leaves it alone.
        paintFocused(panel.middle);
        panel.middle->showPopup();
        // The open list really holds the focus now, so the unchanged counts below show that a
        // focus change inside the box is not reported.
        QTRY_VERIFY(panel.middle->view()->hasFocus());
        QCOMPARE(controlColor(panel.middle), clAqua);
        panel.middle->hidePopup();
        QTRY_VERIFY(panel.middle->hasFocus());
        QCOMPARE(exits, 0);
        QCOMPARE(enters, 1);
        panel.last->setFocus(Qt::TabFocusReason);
        QCOMPARE(exits, 1);
    }

    void colorBoxSelectsByValue()
    {
        ColorBox box;
        QCOMPARE(box.count(), 16);
        // Two entries get the same text, so only a choice by value can tell them apart: 16776960
        // is 0xFFFF00 at position 14, and 8421376 is 0x808000 at position 6.
        box.setItemText(6, QStringLiteral("Verde acqua"));
        box.setItemText(14, QStringLiteral("Verde acqua"));
        box.setSelected(16776960);
        QCOMPARE(box.currentIndex(), 14);
        box.setSelected(8421376);
        QCOMPARE(box.currentIndex(), 6);
        QCOMPARE(box.Selected(), 8421376);
        QCOMPARE(box.Colors(9), 255); // red
        // A colour that is none of the sixteen shows as itself and is kept,
        // until a standard one is selected again.
        box.setSelected(0x123456);
        QCOMPARE(box.currentText(), QStringLiteral("Altro colore"));
        QCOMPARE(box.itemIcon(box.currentIndex()).pixmap(24, 14).toImage().pixelColor(4, 4), toQColor(0x123456));
        QCOMPARE(box.Selected(), 0x123456);
        box.setSelected(0x654321);
        // A second unusual colour replaces the first in the one extra entry: sixteen and one make
        // 17, not 18. Selecting a standard colour removes that entry again.
        QCOMPARE(box.count(), 17);
        QCOMPARE(box.Selected(), 0x654321);
        box.setSelected(255);
        QCOMPARE(box.count(), 16);
        QCOMPARE(box.Selected(), 255);
    }

    void colorBoxClickOnlyForTheUsersChoice()
    {
        ColorBox box;
        QSignalSpy clicks(&box, &ColorBox::click);
        box.setSelected(255);
        QCOMPARE(clicks.count(), 0);
        box.show();
        box.setFocus();
        // Red stands at position 9, so one step down selects the next colour, 0x00FF00. The same
        // kind of change made by setSelected() above gives no click.
        QTest::keyClick(&box, Qt::Key_Down);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(box.Selected(), 0x00FF00);
    }

    void checkListTicksByPositionAndDrawsEntries()
    {
        CheckListBox list;
        list.resize(600, 200);
        list.setColumns(3);
        QCOMPARE(list.addEntry(QStringLiteral("   Paziente 0|100")), 0);
        QStringList more; // the rest at once, as a campaign fills its list
        for (int i = 1; i < 10; ++i)
            more << QStringLiteral("   Paziente %1|%2").arg(i).arg(100 + i);
        list.addEntries(more);
        QCOMPARE(list.count(), 10);
        QCOMPARE(list.entryText(9), QStringLiteral("   Paziente 9|109"));
        QVERIFY(list.item(9)->flags().testFlag(Qt::ItemIsUserCheckable));
        QCOMPARE(list.item(9)->checkState(), Qt::Unchecked);
        QStringList drawn;
        // The drawing callback decides what is shown: it cuts the entry at its last bar, so "
        // Paziente 9|109" is drawn as "   Paziente 9" with its leading blanks. The stored text
        // keeps the number.
        list.OnDrawItem = [&](QPainter &canvas, int index, const QRect &rect) {
            const QString text = list.entryText(index);
            drawn << text.left(text.lastIndexOf(QLatin1Char('|')));
            canvas.drawText(rect, Qt::AlignVCenter, drawn.last());
        };
        list.setChecked(3, true);
        QVERIFY(list.Checked(3));
        QVERIFY(!list.Checked(2));
        // A position past the end counts as not ticked.
        QVERIFY(!list.Checked(99));
        list.setAllChecked(true);
        QVERIFY(list.Checked(0) && list.Checked(9));
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // Renders the list at once, so the callback has run and filled the drawn texts before they
        // are checked.
        list.grab();
        QVERIFY(drawn.contains(QStringLiteral("   Paziente 0")));
        QVERIFY(!drawn.join(QString()).contains(QLatin1Char('|')));
        // Three columns: the fourth entry no longer stands under the first.
        const QRect first = list.visualItemRect(list.item(0));
        const QRect later = list.visualItemRect(list.item(9));
        QVERIFY(later.left() > first.left());
    }

    void enterAndDownMoveForwardUpBack()
    {
        Panel panel;
        QVERIFY(QTest::qWaitForWindowActive(&panel.window));
        panel.first->setFocus();
        // The key is passed by reference and set to 0 once used, which tells the caller to do
        // nothing more with it. It therefore has to be assigned again before each call.
        int key = Qt::Key_Return;
        QVERIFY(navigateOnKey(panel.first, key));
        QCOMPARE(key, 0);
        // The speed button takes no focus: the combo is next.
        QCOMPARE(QApplication::focusWidget(), panel.middle);
        key = Qt::Key_Down;
        navigateOnKey(panel.middle, key);
        QCOMPARE(QApplication::focusWidget(), panel.last);
        key = Qt::Key_Enter;
        navigateOnKey(panel.last, key);
        QCOMPARE(QApplication::focusWidget(), panel.first); // wraps
        key = Qt::Key_Up;
        navigateOnKey(panel.first, key);
        QCOMPARE(QApplication::focusWidget(), panel.last);
        key = Qt::Key_A;
        // A key that does not navigate returns false and keeps its value, so the control can still
        // handle it.
        QVERIFY(!navigateOnKey(panel.last, key));
        QCOMPARE(key, int(Qt::Key_A));
    }

    void keyHandlersCanConsumeKeys()
    {
        Panel panel;
        QVERIFY(QTest::qWaitForWindowActive(&panel.window));
        panel.middle->setFocus();
        panel.middle->setCurrentIndex(0);
        // The handler runs before the combo sees the key. A key set to 0 there must not reach it,
        // or Down would also move the combo from "M" to "F".
        QObject::connect(ControlEvents::of(panel.middle), &ControlEvents::keyDown, panel.middle,
                         [&](int &key, Qt::KeyboardModifiers) { navigateOnKey(panel.middle, key); });
        QTest::keyClick(panel.middle, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), panel.last);
        QCOMPARE(panel.middle->currentIndex(), 0); // the combo did not also move
    }

    void controlEventsReportEnterExitAndTyping()
    {
        Panel panel;
        QVERIFY(QTest::qWaitForWindowActive(&panel.window));
        // Puts the focus elsewhere first, so that focusing the first edit below counts as one
        // enter.
        panel.last->setFocus();
        ControlEvents *events = ControlEvents::of(panel.first);
        // Asking again for the same control gives the same object, so handlers connected from
        // different places share one source of events.
        QCOMPARE(ControlEvents::of(panel.first), events);
        QSignalSpy entered(events, &ControlEvents::enter);
        QSignalSpy left(events, &ControlEvents::exit);
        QString typed;
        QObject::connect(events, &ControlEvents::keyPress, events, [&typed](QChar &key) { typed += key; });
        QSignalSpy mouse(events, &ControlEvents::mouseDown);
        panel.first->setFocus();
        QTest::keyClicks(panel.first, QStringLiteral("ab"));
        // The edit already has the focus, so the click adds a mouse event but no second enter.
        QTest::mouseClick(panel.first, Qt::RightButton);
        panel.last->setFocus();
        QCOMPARE(entered.count(), 1);
        QCOMPARE(left.count(), 1);
        QCOMPARE(typed, QStringLiteral("ab"));
        QCOMPARE(mouse.count(), 1);
        QCOMPARE(mouse.at(0).at(0).value<Qt::MouseButton>(), Qt::RightButton);
    }

    // The control a form focuses as it opens is entered (and painted as
    // focused); another window coming and going neither leaves it nor
    // enters it again.
    void firstFocusOfAnOpeningFormEnters()
    {
        QWidget window;
        auto *first = new QLineEdit(&window);
        auto *second = new QLineEdit(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        // The spies are attached before the window is shown, otherwise the enter that comes with
        // opening would be missed.
        QSignalSpy entered(ControlEvents::of(first), &ControlEvents::enter);
        QSignalSpy left(ControlEvents::of(first), &ControlEvents::exit);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // No setFocus() was called: Qt gives the focus to the first control in the tab order when
        // the window becomes active.
        QCOMPARE(QApplication::focusWidget(), first);
        QCOMPARE(entered.count(), 1);

        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(QApplication::focusWidget(), first);
        QCOMPARE(entered.count(), 1);
        QCOMPARE(left.count(), 0);
        // A move within the same window is a true exit, unlike the window switch before it.
        second->setFocus();
        QCOMPARE(left.count(), 1);
    }

    void speedButtonLeavesTheFocusWhereItIs()
    {
        Panel panel;
        QVERIFY(QTest::qWaitForWindowActive(&panel.window));
        panel.last->setFocus();
        QSignalSpy clicked(panel.button, &QToolButton::clicked);
        // A mouse click would take the focus from the edit if the button accepted it.
        QTest::mouseClick(panel.button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(QApplication::focusWidget(), panel.last);
    }

    void hiddenMenuShortcutStillFires()
    {
        Panel panel;
        QVERIFY(QTest::qWaitForWindowActive(&panel.window));
        QAction action(QStringLiteral("Ditta"));
        action.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
        // Qt turns off the shortcut of a hidden action, so the first two presses can only come
        // through MenuShortcut.
        action.setVisible(false);
        panel.window.addAction(&action);
        new MenuShortcut(&action, &panel.window);
        QSignalSpy triggered(&action, &QAction::triggered);
        panel.first->setFocus();
        QTest::keyClick(panel.first, Qt::Key_D, Qt::ControlModifier);
        QTest::keyClick(panel.first, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(triggered.count(), 2);
        // Visible, it fires once per press through its own shortcut.
        action.setVisible(true);
        // Both routes now exist for one key. A count of 4 would mean that both fired, and 2 that
        // Qt found the key ambiguous and triggered neither.
        QTest::keyClick(panel.first, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(triggered.count(), 3);
    }

    void richEditCopiesAllOrSelection()
    {
        RichEdit edit;
        edit.addLine(QStringLiteral("a@b.it, "));
        edit.addLine(QStringLiteral("c@d.it, "));
        // A known text on the clipboard makes an unwanted copy visible.
        QGuiApplication::clipboard()->setText(QStringLiteral("prima"));
        edit.copySelection(); // nothing selected: clipboard untouched
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("prima"));
        edit.copyAll();
        // Lines are joined by a newline with none after the last, and the blank that ends each
        // line is kept.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("a@b.it, \nc@d.it, "));
        QCOMPARE(edit.lines().size(), 2);
    }

    // An address is whatever the staff typed: nothing in it is markup.
    void richEditLinesAreTakenAsTyped()
    {
        RichEdit edit;
        edit.addLine(QStringLiteral("<b>rossi@x.it</b>, "));
        edit.addLine(QStringLiteral("m&amp;m@x.it, "));
        QCOMPARE(edit.lines(), (QStringList{"<b>rossi@x.it</b>, ", "m&amp;m@x.it, "}));
    }
};

// Supplies the QApplication that widgets, focus and clipboard need.
QTEST_MAIN(TestControls)
#include "tst_controls.moc"
