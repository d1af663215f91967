#include "app/Tolvanera.h"

#include "core/Application.h"
#include "app/Splash.h"
#include "platform/system/SingleInstance.h"
#include "platform/ui/ItalianLocale.h"
#include "platform/ui/MessageService.h"

#include <QApplication>

namespace {

// From the splash form to the end of the event loop.
void run(const std::function<void(ApplicationForms &forms)> &createForms)
{
    TSplashForm splash;
    SplashForm = &splash;
    // On the screen before the work begins: making the forms keeps the
    // event loop waiting.
    splash.ShowDrawn();
    QApplication::setApplicationName(QStringLiteral("Tolvanera"));
    // Without a printer the program ends here, before any form touches the
    // database.
    if (ApplicationTerminated()) {
        SplashForm = nullptr;
        return;
    }
    ApplicationForms forms;
    createForms(forms);
    splash.hide();
    splash.Close();
    SplashForm = nullptr;
    auto *mainForm = qobject_cast<ui::Form *>(forms.MainForm());
    if (!mainForm)
        return;
    // The main window's first activation prepares the database and may end
    // the program (a wrong administrator password).
    mainForm->Show();
    if (!ApplicationTerminated())
        QApplication::exec();
}

} // namespace

int WinMain(const std::function<void(ApplicationForms &forms)> &createForms)
{
    ui::ItalianLocale::install();
    sys::SingleInstance instance(QStringLiteral("Tolvanera"));
    if (instance.alreadyRunning()) {
        ui::MessageService::messageBox(nullptr, QStringLiteral("Tolvanera e' già in esecuzione"),
                                       QStringLiteral("Messaggio di Avviso !"));
        return 0;
    }
    try {
        run(createForms);
    } catch (const std::exception &error) {
        ShowException(error);
    } catch (...) {
        ShowException(QString());
    }
    return 0;
}
