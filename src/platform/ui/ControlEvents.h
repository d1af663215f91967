#pragma once

#include <QObject>

class QWidget;

namespace ui {

// The per-control events the forms hang their handlers on (OnEnter, OnExit,
// OnKeyDown, OnKeyPress, OnMouseDown, OnDblClick), for any widget, plain or
// data-aware. A key handler may set `key` to 0 to keep the control from
// acting on it; keys are Qt::Key codes.
//   connect(ui::ControlEvents::of(DBEdit2), &ui::ControlEvents::keyDown,
//           this, &TfrmX::DBEdit2KeyDown);
class ControlEvents : public QObject {
    Q_OBJECT
public:
    // The events object of a control, made on first use and owned by it.
    static ControlEvents *of(QWidget *control);
    QWidget *control() const { return m_control; }

Q_SIGNALS:
    void enter();
    // Before exit: a bound control writes its value into the field here, and
    // sets canLeave false when the value cannot be written (then the focus
    // stays and exit does not come).
    void leaving(bool &canLeave);
    void exit();
    void keyDown(int &key, Qt::KeyboardModifiers shift);
    void keyPress(QChar &key);
    void mouseDown(Qt::MouseButton button);
    void dblClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ControlEvents(QWidget *control);
    static bool movedWithinTheForm(const QEvent *event);
    bool focusInAnotherWindow() const;
    bool isFocusTarget(const QObject *watched) const;
    bool keyEvent(QEvent *event);

    QWidget *m_control;
    bool m_entered = false; // entered and not left since
    bool m_away = false;    // the focus went to another window for a while
};

} // namespace ui
