#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace ui {
class ColorBox;
}

// The keyboard and colour conventions of the main program's forms, hung on
// a control once.

// Aqua while the control has the focus, white once it is left.
void UseFocusColours(QWidget *control);

// Enter or Down moves the focus to the next control, Up to the previous.
void UseKeyNavigation(QWidget *control);

// The sixteen colours under their Italian names (positions 6 and 14 are
// both "Verde acqua"), sixteen rows in the drop-down, "Nero" selected.
void UseItalianColourNames(ui::ColorBox *box);

// An error the forms do not handle themselves (the database refusing a
// search, a delete, a save): its text in a box over the form, which stays
// open.
void ShowError(QWidget *owner, const QString &message);

// Runs one step of a handler; a database or helper failure is shown over
// the form, which stays open, and the answer is false.
bool RunShowingErrors(QWidget *form, const std::function<void()> &step);
