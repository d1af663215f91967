#include "core/pattern/ControlConventions.h"

#include "core/helpers/HelperError.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/ColorBox.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/KeyNavigation.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>
#include <optional>

void UseFocusColours(QWidget *control)
{
    ui::ControlEvents *events = ui::ControlEvents::of(control);
    // The control is also the context of the connections, so they end with it. Each call adds new
    // ones; calling twice would run the handlers twice.
    QObject::connect(events, &ui::ControlEvents::enter, control, [control] { ui::paintFocused(control); });
    QObject::connect(events, &ui::ControlEvents::exit, control, [control] { ui::paintLeft(control); });
}

void UseSearchPanelColour(QWidget *panel)
{
    constexpr int lightGreen = 8454016;
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, ui::toQColor(lightGreen));
    panel->setPalette(palette);
    panel->setAutoFillBackground(true);
}

void UseKeyNavigation(QWidget *control)
{
    QObject::connect(ui::ControlEvents::of(control), &ui::ControlEvents::keyDown, control,
                     [control](int &key, Qt::KeyboardModifiers) { ui::navigateOnKey(control, key); });
}

void UseItalianColourNames(ui::ColorBox *box)
{
    static const char *const names[16] = {
        "Nero",    "Marrone", "Verde",      "Oliva",  "Blu marino", "Viola",  "Verde acqua", "Grigio",
        "Argento", "Rosso",   "Verde lime", "Giallo", "Blu",        "Fucsia", "Verde acqua", "Bianco",
    };
    if (box->count() == 0)
        return;
    box->setDropDownCount(16);
    for (int item = 0; item < 16 && item < box->count(); ++item)
        box->setItemText(item, QString::fromLatin1(names[item]));
    box->setCurrentIndex(0);
}

void ShowError(QWidget *owner, const QString &message)
{
    // Without an owner the box has no parent; otherwise it belongs to the owner's whole window,
    // even when the owner is a control inside it.
    ui::MessageService::messageBox(owner ? owner->window() : nullptr, message,
                                   QApplication::applicationDisplayName(), ui::MessageButtons::Ok,
                                   ui::MessageIcon::Error);
}

namespace {

// How a step failed, for the user to be told.
struct Failure {
    bool happened = false;
    std::optional<QString> message; // none when the control that refused its value has said why
};

// The one place that decides which failures of a step the user is told of,
// and in what words; any other exception goes on to the caller.
Failure runCatching(const std::function<void()> &step)
{
    try {
        step();
        return {};
    } catch (const db::PendingValueError &) {
        return {true, std::nullopt};
    } catch (const db::Error &error) {
        return {true, error.message()};
    } catch (const HelperError &error) {
        return {true, error.message()};
    }
}

void tell(QWidget *form, const Failure &failure)
{
    if (failure.message)
        ShowError(form, *failure.message);
}

} // namespace

bool RunShowingErrors(QWidget *form, const std::function<void()> &step)
{
    const Failure failure = runCatching(step);
    tell(form, failure);
    return !failure.happened;
}

bool RunInOneTransaction(QWidget *form, db::Connection &connection, const std::function<void()> &steps,
                         const std::function<void()> &undo)
{
    if (connection.inTransaction()) {
        steps();
        return true;
    }
    Failure failure;
    try {
        failure = runCatching([&] {
            connection.BeginTrans();
            steps();
            connection.CommitTrans();
        });
    } catch (...) {
        connection.RollbackTrans();
        throw;
    }
    if (!failure.happened)
        return true;
    // The lock goes before the user is told: every other workstation's
    // save would wait on it for as long as the box stays open.
    RunShowingErrors(form, [&connection] { connection.RollbackTrans(); });
    if (undo)
        RunShowingErrors(form, undo);
    tell(form, failure);
    return false;
}

namespace {

bool LocateOrTell(QWidget *form, const std::function<bool()> &locate, const QString &missing)
{
    bool found = false;
    if (!RunShowingErrors(form, [&] { found = locate(); }))
        return false;
    if (!found)
        ui::MessageService::messageBox(form, missing, QStringLiteral("Messaggio di errore"), ui::MessageButtons::Ok,
                                       ui::MessageIcon::Error);
    return found;
}

} // namespace

bool LocateOrTell(QWidget *form, db::Dataset &list, const QString &field, const QVariant &value,
                  const QString &missing)
{
    return LocateOrTell(form, [&] { return list.Locate(field, value); }, missing);
}

bool LocateOrTell(QWidget *form, ui::DBLookupComboBox *lookup, const QString &missing)
{
    return LocateOrTell(form, [lookup] { return lookup->LocateKey(); }, missing);
}
