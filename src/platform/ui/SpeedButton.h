#pragma once

#include <QToolButton>

namespace ui {

// A tool-bar button that never takes the focus, so that the control being
// edited keeps it (and its pending value) while the button runs.
class SpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit SpeedButton(const QString &caption = QString(), QWidget *parent = nullptr);

    void setGlyph(const QIcon &glyph);
    void setHint(const QString &hint) { setToolTip(hint); }
};

} // namespace ui
