#pragma once

#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

// What the main program keeps of the form library's application object: its
// forms, the end of the run and the one place where errors are shown.

// Shows an error to the user: the message box titled with the application's
// name and the error's own text.
void ShowException(const QString &message);
void ShowException(const std::exception &error);

// Runs a handler's work; an error it throws is shown through ShowException
// and the program goes on.
void ShowingErrors(const std::function<void()> &work);

// Asks the program to end: the event loop stops, or does not start when it
// is not running yet.
void TerminateApplication();
bool ApplicationTerminated();

// The forms of the program: each created once, reached through its global
// pointer, and destroyed in the reverse order when the program ends, when
// the pointer goes back to null.
class ApplicationForms {
public:
    ApplicationForms() = default;
    ApplicationForms(const ApplicationForms &) = delete;
    ApplicationForms &operator=(const ApplicationForms &) = delete;
    ~ApplicationForms();

    template <typename TForm>
    void CreateForm(TForm *&reference)
    {
        auto form = std::make_unique<TForm>();
        reference = form.get();
        m_forms.push_back({std::move(form), [&reference] { reference = nullptr; }});
    }

    // The first form created, which the program shows as its main window.
    QObject *MainForm() const { return m_forms.empty() ? nullptr : m_forms.front().form.get(); }

private:
    struct Created {
        std::unique_ptr<QObject> form;
        std::function<void()> forget;
    };
    std::vector<Created> m_forms;
};
