#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace ui {

// F1 anywhere in the program (and the "Aiuto" buttons, which press it)
// asks the active form for its help context and hands the number to the
// handler that the help layer installs. Forms without a context ask for
// nothing.
class HelpHook : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(int context)>;
    static void setHandler(Handler handler);

    // A widget's own context, or 0; helpContextOf walks up to the form.
    static void setHelpContext(QWidget *widget, int context);
    static int helpContextOf(const QWidget *widget);

    // What the "Aiuto" buttons do: press and release F1 on the focused
    // control of the button's form (the form itself when none has it).
    static void pressF1(QWidget *sender);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    HelpHook() = default;
    static bool requestHelp(const QWidget *widget);
};

} // namespace ui
