/*
 * Enters text into two combo boxes through focus and key events, then clicks a button.
 */
#include "TypedBounds.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QtTest>

void TypeBoundsAndAdd(QComboBox *from, const QString &fromText, QComboBox *to, const QString &toText,
                      QAbstractButton *add)
{
    for (const auto &[box, text] : {std::pair{from, fromText}, {to, toText}}) {
        if (text.isEmpty())
            continue;
        box->setFocus();
        // Focus may arrive late; on timeout this fails the test and returns, leaving `add`
        // unpressed while the caller runs on.
        QTRY_VERIFY(box->hasFocus());
        QTest::keyClicks(box, text);
    }
    QTest::mouseClick(add, Qt::LeftButton);
}
