#include "core/pattern/RangeFilterLayout.h"

#include "platform/ui/BitBtn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStyle>
#include <QVBoxLayout>

#include <limits>

void LayOutRangeFilter(QWidget &dialog, const RangeFilterControls &c)
{
    c.columns->setSelectionMode(QAbstractItemView::SingleSelection);
    for (QComboBox *box : {c.from, c.to}) {
        box->setEditable(true);
        // A typed bound is used as typed; it never becomes a list value.
        box->setInsertPolicy(QComboBox::NoInsert);
        // Nor is it completed: an editable box completes inline from its
        // values ("04/12/2026" into the first value of that day, "Ba" into
        // "Barbieri Mario") and, without regard to case, swaps the text for
        // a value when the box is left ("si" into "Si"), each time a bound
        // the user did not write. The values stay a list to pick from.
        box->setCompleter(nullptr);
        // Longer than any bound taken: a bound too long is refused with a
        // message when it is added, never cut short as it is typed.
        box->lineEdit()->setMaxLength(std::numeric_limits<int>::max());
        box->setMinimumWidth(260);
        box->setMaxVisibleItems(20);
    }
    c.fromLabel->setBuddy(c.from);
    c.toLabel->setBuddy(c.to);
    const QSize glyph(24, 24);
    c.reset->setGlyph(dialog.style()->standardIcon(QStyle::SP_DialogResetButton), glyph);
    c.add->setGlyph(dialog.style()->standardIcon(QStyle::SP_ArrowDown), glyph);
    c.confirm->setGlyph(dialog.style()->standardIcon(QStyle::SP_DialogApplyButton), glyph);
    c.withAnd->setChecked(true);

    auto *bounds = new QGridLayout;
    bounds->addWidget(c.fromLabel, 0, 0);
    bounds->addWidget(c.from, 0, 1);
    bounds->addWidget(c.toLabel, 1, 0);
    bounds->addWidget(c.to, 1, 1);
    bounds->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(c.reset);
    buttons->addWidget(c.add);
    buttons->addWidget(c.withAnd);
    buttons->addStretch();
    auto *confirm = new QHBoxLayout;
    confirm->addStretch();
    confirm->addWidget(c.confirm);
    auto *right = new QVBoxLayout;
    right->addLayout(bounds);
    right->addLayout(buttons);
    right->addWidget(c.description, 1);
    right->addLayout(confirm);
    auto *whole = new QHBoxLayout(&dialog);
    whole->addWidget(c.columns);
    whole->addLayout(right, 1);
}
