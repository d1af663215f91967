#pragma once

#include "core/pattern/DetailForm.h"

namespace ui {
class ColorBox;
class DBEdit;
} // namespace ui

// The card of one patient category: its description and the colour that
// patients of the category are shown in. The colour box is not bound: the
// caller selects the stored colour before showing the card and the save
// writes the chosen one.
class TfrmCategoriePazienti : public DetailForm {
    Q_OBJECT
public:
    explicit TfrmCategoriePazienti(QWidget *parent = nullptr);

    // Selects the category's stored colour; none (0 or less) shows white.
    void selectStoredColour(int bgr);

    ui::DBEdit *DBEdit2;
    ui::ColorBox *ColorBox1;

protected:
    bool validate() override;
    SaveResult storeRecord(db::Dataset &dataset) override;
    void computeFields(db::Dataset &dataset) override;

private:
    void FormCreate();
};

extern TfrmCategoriePazienti *frmCategoriePazienti;
