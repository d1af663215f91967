/*
 * Runs a test's steps inside a modal form's own event loop: a zero timer set before opening fires
 * there, does the checks and ends the form, which lets the opening call return.
 */
#include "ModalForm.h"

#include <QCoreApplication>
#include <QDialog>
#include <QTimer>
#include <QtTest>

bool WhileShown(QDialog *form, const std::function<void()> &open, const std::function<void()> &inside,
                const std::function<void(QDialog &form)> &end)
{
    bool shown = false;
    QTimer::singleShot(0, form, [&] {
        shown = form->isVisible();
        if (!shown)
            return;
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form))
            qWarning("form not active");
        inside();
        if (form->isVisible() && end)
            end(*form);
        // Closes a form that `end` left open, since a modal `open` would not return.
        if (form->isVisible())
            form->reject();
    });
    open();
    QCoreApplication::processEvents(); // the check runs also when nothing opened
    return shown;
}
