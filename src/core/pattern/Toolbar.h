#pragma once

#include <QWidget>

class QHBoxLayout;

namespace ui {
class SpeedButton;
}

// The row of speed buttons at the top of a list or detail form. A form's
// extra buttons go in where its design puts them, before a standard one.
class Toolbar : public QWidget {
    Q_OBJECT
public:
    explicit Toolbar(QWidget *parent);

    ui::SpeedButton *add(const QString &name, const QString &caption, const QString &hint = QString());
    ui::SpeedButton *insertBefore(ui::SpeedButton *before, const QString &name, const QString &caption,
                                  const QString &hint = QString());

private:
    ui::SpeedButton *make(const QString &name, const QString &caption, const QString &hint);
    QHBoxLayout *m_layout;
};
