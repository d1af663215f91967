#pragma once

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QWidget;

namespace ui {
class BitBtn;
}

// The controls of a range filter dialog, where the user narrows a query
// column by column (the report printer's and the export designer's).
struct RangeFilterControls {
    QListWidget *columns;
    QLabel *fromLabel;
    QComboBox *from;
    QLabel *toLabel;
    QComboBox *to;
    ui::BitBtn *reset;
    ui::BitBtn *add;
    QCheckBox *withAnd;
    QPlainTextEdit *description;
    ui::BitBtn *confirm;
};

// Lays the controls out on the dialog as both dialogs show them: the
// column list on the left at full height, on the right the two bounds
// (lists that also take typed text), Azzera and Aggiungi with the AND box
// (ticked), the description and, at the bottom right, Conferma.
void LayOutRangeFilter(QWidget &dialog, const RangeFilterControls &controls);
