#pragma once

#include <QLatin1String>
#include <QString>
#include <QVariant>
#include <functional>

class QWidget;

namespace db {
class Connection;
class Dataset;
}

namespace ui {
class ColorBox;
class DBLookupComboBox;
}

// The keyboard and colour conventions of the main program's forms, hung on
// a control once.

// A control under the object name the form's handlers and tests find it by.
template <typename Control>
Control *Named(Control *control, const char *name)
{
    control->setObjectName(QLatin1String(name));
    return control;
}

// Aqua while the control has the focus, white once it is left.
void UseFocusColours(QWidget *control);

// The light green of a list's search panel; the boxes in it stay white.
void UseSearchPanelColour(QWidget *panel);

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
// the form, which stays open, and the answer is false. A value a bound
// control refused is not shown again: the control has said why.
bool RunShowingErrors(QWidget *form, const std::function<void()> &step);

// The steps in one write transaction: all of them, or on a database or
// helper failure none. The transaction is rolled back and `undo` (when
// given) brings the datasets back in line with the database before the
// failure is shown over the form, so that no lock is held while the user
// reads. Inside a transaction the caller holds, the steps just run and a
// failure goes to the caller. False when the steps failed.
bool RunInOneTransaction(QWidget *form, db::Connection &connection, const std::function<void()> &steps,
                         const std::function<void()> &undo = {});

// Positions a shared list on the row a record refers to (its key or its
// name); a row that is no longer there is said in words (missing, over the
// form) rather than silently leaving the list on another row. True when
// the list stands on the row.
bool LocateOrTell(QWidget *form, db::Dataset &list, const QString &field, const QVariant &value,
                  const QString &missing);
// The same for the row a lookup box shows: found as the box finds it (a
// name without regard to letter case, a same-named town by its counter).
bool LocateOrTell(QWidget *form, ui::DBLookupComboBox *lookup, const QString &missing);
