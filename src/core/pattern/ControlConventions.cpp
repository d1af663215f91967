/*
 * Attaches focus colours and key navigation to controls, and turns database and helper failures
 * into message boxes. LocateOrTell runs its search through RunShowingErrors, which reports through
 * ShowError, so callers need only test a true or false answer.
 */
#include "core/pattern/ControlConventions.h"

#include "core/helpers/HelperError.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/KeyNavigation.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QWidget>

void UseFocusColours(QWidget *control)
{
    ui::ControlEvents *events = ui::ControlEvents::of(control);
    // The control is also the context of the connections, so they end with it. Each call adds new
    // ones; calling twice would run the handlers twice.
    QObject::connect(events, &ui::ControlEvents::enter, control, [control] { ui::paintFocused(control); });
    QObject::connect(events, &ui::ControlEvents::exit, control, [control] { ui::paintLeft(control); });
}

void UseKeyNavigation(QWidget *control)
{
    QObject::connect(ui::ControlEvents::of(control), &ui::ControlEvents::keyDown, control,
                     [control](int &key, Qt::KeyboardModifiers) { ui::navigateOnKey(control, key); });
}

void ShowError(QWidget *owner, const QString &message)
{
    // Without an owner the box has no parent; otherwise it belongs to the owner's whole window,
    // even when the owner is a control inside it.
    ui::MessageService::messageBox(owner ? owner->window() : nullptr, message,
                                   QApplication::applicationDisplayName(), ui::MessageButtons::Ok,
                                   ui::MessageIcon::Error);
}

bool RunShowingErrors(QWidget *form, const std::function<void()> &step)
{
    // Other exception types pass through to the caller. Whatever the step did before it failed is
    // not undone here.
    try {
        step();
        return true;
    } catch (const db::Error &error) {
        ShowError(form, error.message());
    } catch (const HelperError &error) {
        ShowError(form, error.message());
    }
    return false;
}

bool LocateOrTell(QWidget *form, db::Dataset &list, const QString &field, const QVariant &value,
                  const QString &missing)
{
    bool found = false;
    // A failed search has already been shown, so returning here keeps the "missing" message from
    // following it.
    if (!RunShowingErrors(form, [&] { found = list.Locate(field, value); }))
        return false;
    if (!found)
        ui::MessageService::messageBox(form, missing, QStringLiteral("Messaggio di errore"), ui::MessageButtons::Ok,
                                       ui::MessageIcon::Error);
    return found;
}
