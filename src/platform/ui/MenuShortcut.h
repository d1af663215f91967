#pragma once

#include <QObject>

class QAction;
class QShortcut;
class QWidget;

namespace ui {

// A menu item's shortcut that fires while the item is hidden (a hidden
// action's own shortcut is switched off): it triggers the action whenever
// its window is active.
class MenuShortcut : public QObject {
    Q_OBJECT
public:
    MenuShortcut(QAction *action, QWidget *window);

private:
    void follow();

    QAction *m_action;
    QShortcut *m_shortcut;
};

} // namespace ui
