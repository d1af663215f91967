#pragma once

#include <QString>

class QAbstractButton;
class QComboBox;

// Types the bounds of a filter dialog key by key, each box entered and then
// left for the next as the user does (an empty bound is not touched), and
// presses `add` with the mouse, which leaves the last box too.
void TypeBoundsAndAdd(QComboBox *from, const QString &fromText, QComboBox *to, const QString &toText,
                      QAbstractButton *add);
