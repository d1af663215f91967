#pragma once

#include <QWidget>
#include <functional>

class QDialog;

// Opens a modal form through `open` and runs `inside` once it shows and is
// active; a form still open afterwards is ended by `end` (by default as a
// program ends a dialog, without its close box). False when the form never
// showed.
bool WhileShown(QDialog *form, const std::function<void()> &open, const std::function<void()> &inside,
                const std::function<void(QDialog &form)> &end = {});
