#pragma once

#include "platform/ui/HelpHook.h"

#include <QDialog>

namespace ui {

// The base of every form. Forms are created once and shown many times,
// modally (ShowModal) or not (Show). `activated` is the form's own
// activation: it runs when the form is shown and when a modal form over it
// closes, and not when the user comes back from another application.
class Form : public QDialog {
    Q_OBJECT
public:
    enum BorderIcon { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };

    explicit Form(QWidget *parent = nullptr);

    int HelpContext() const { return m_helpContext; }
    void setHelpContext(int context);

    // Without biSystemMenu the title bar has no close box and the form is
    // left only through its own buttons (Close).
    void setBorderIcons(int icons);
    int BorderIcons() const { return m_borderIcons; }

    // The width the title bar needs to show the whole caption beside its
    // icon and buttons; a form is never narrower while it is shown.
    int TitleWidth() const;

    int ShowModal();
    void Show();
    // Shown modeless as the tool window of `owner`: the window manager keeps
    // it in front of the owner, which stays usable beside it.
    void ShowAsToolWindowOf(QWidget *owner);
    void Close();

    static void setHelpHandler(HelpHook::Handler handler) { HelpHook::setHandler(std::move(handler)); }

Q_SIGNALS:
    void activated();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void activate();
    void keepAboveActiveWindow();
    void fitTitle();

    int m_helpContext = 0;
    int m_borderIcons = biSystemMenu | biMinimize | biMaximize;
    bool m_closingByCode = false;
};

} // namespace ui
