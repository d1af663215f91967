/*
 * Builds a row of speed buttons kept to the left by a stretch at the end of the layout, which add
 * relies on when it places a button.
 */
#include "core/pattern/Toolbar.h"

#include "platform/ui/SpeedButton.h"

#include <QHBoxLayout>

Toolbar::Toolbar(QWidget *parent)
    : QWidget(parent), m_layout(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("ToolBar1"));
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->addStretch();
}

ui::SpeedButton *Toolbar::make(const QString &name, const QString &caption, const QString &hint)
{
    auto *button = new ui::SpeedButton(caption, this);
    button->setObjectName(name);
    button->setHint(hint);
    return button;
}

ui::SpeedButton *Toolbar::add(const QString &name, const QString &caption, const QString &hint)
{
    ui::SpeedButton *button = make(name, caption, hint);
    m_layout->insertWidget(m_layout->count() - 1, button); // before the closing stretch
    return button;
}

ui::SpeedButton *Toolbar::insertBefore(ui::SpeedButton *before, const QString &name, const QString &caption,
                                       const QString &hint)
{
    ui::SpeedButton *button = make(name, caption, hint);
    // The button given as before must already stand in this row. For any other, indexOf answers
    // -1, which insertWidget takes as the end of the layout, after the stretch.
    m_layout->insertWidget(m_layout->indexOf(before), button);
    return button;
}
