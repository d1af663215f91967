#include "platform/ui/MenuShortcut.h"

#include <QAction>
#include <QShortcut>
#include <QWidget>

namespace ui {

MenuShortcut::MenuShortcut(QAction *action, QWidget *window)
    : QObject(window), m_action(action), m_shortcut(new QShortcut(action->shortcut(), window))
{
    m_shortcut->setContext(Qt::WindowShortcut);
    connect(m_shortcut, &QShortcut::activated, action, &QAction::trigger);
    connect(action, &QAction::changed, this, &MenuShortcut::follow);
    follow();
}

void MenuShortcut::follow()
{
    // While the item is visible its own shortcut serves it; two live
    // shortcuts on one key would cancel each other out.
    m_shortcut->setKey(m_action->shortcut());
    m_shortcut->setEnabled(!m_action->isVisible());
}

} // namespace ui
