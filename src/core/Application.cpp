/*
 * Shows errors in a message box, records the request to end the program and destroys its forms.
 */
#include "core/Application.h"

#include "platform/ui/MessageService.h"

#include <QApplication>

namespace {

bool s_terminated = false;

} // namespace

void ShowException(const QString &message)
{
    ui::MessageService::messageBox(QApplication::activeWindow(), message,
                                   QApplication::applicationDisplayName(), ui::MessageButtons::Ok,
                                   ui::MessageIcon::Error);
}

void ShowException(const std::exception &error)
{
    ShowException(QString::fromUtf8(error.what()));
}

void ShowingErrors(const std::function<void()> &work)
{
    try {
        work();
    } catch (const std::exception &error) {
        ShowException(error);
    } catch (...) {
        ShowException(QString());
    }
}

void TerminateApplication()
{
    // quit() does nothing before the event loop runs, so the flag keeps the request.
    s_terminated = true;
    QCoreApplication::quit();
}

bool ApplicationTerminated()
{
    return s_terminated;
}

ApplicationForms::~ApplicationForms()
{
    while (!m_forms.empty()) {
        // The global pointer is cleared after this, so the form's destructor can still use it.
        m_forms.back().form.reset();
        m_forms.back().forget();
        m_forms.pop_back();
    }
}
