/*
 * Shows a small menu window with large buttons, from which the list of calendar types opens as a
 * modal window. The search state of that list lives outside this form, in its Edit1 box and in the
 * filter of TableTipologiaCalendario, so it is cleared both before the list opens and after it
 * closes.
 */
#include "lab/ArchivioTipologie.h"

#include "core/DB.h"
#include "core/Icone.h"
#include "core/pattern/ControlConventions.h"
#include "core/pattern/Toolbar.h"
#include "lab/GrigliaTipologieCalendario.h"
#include "platform/db/Dataset.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/SpeedButton.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

TfrmArchivioTipologie *frmArchivioTipologie = nullptr;

namespace {

ui::BitBtn *largeButton(QWidget *parent, const char *name, const QString &caption, Icona glyph)
{
    // The parent widget owns the button, so callers keep a plain pointer and never delete it.
    auto *button = new ui::BitBtn(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGlyph(DisegnaIcona(glyph), QSize(48, 48));
    button->setMinimumSize(200, 120);
    return button;
}

} // namespace

TfrmArchivioTipologie::TfrmArchivioTipologie(QWidget *parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmArchivioTipologie"));
    setWindowTitle(QStringLiteral("Tipologie - Categorie"));
    setBorderIcons(biHelp);

    ToolBar1 = new Toolbar(this);
    spdIndietro = ToolBar1->add(QStringLiteral("spdIndietro"), QStringLiteral("Indietro"));
    btnArchivioTipologieCalendario = largeButton(this, "btnArchivioTipologieCalendario",
                                                 QStringLiteral("Tipologia Calendario"), Icona::Calendario);
    BitBtn5 = largeButton(this, "BitBtn5", QStringLiteral("Categorie Pazienti"), Icona::Tipologie);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ToolBar1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnArchivioTipologieCalendario);
    buttons->addWidget(BitBtn5);
    layout->addLayout(buttons);

    connect(btnArchivioTipologieCalendario, &QAbstractButton::clicked, this,
            &TfrmArchivioTipologie::btnArchivioTipologieCalendarioClick);
    connect(spdIndietro, &QAbstractButton::clicked, this, &TfrmArchivioTipologie::spdIndietroClick);
}

// The list opens on every type with an empty search box, and leaves none
// of its search behind for the calendar entry's type box.
void TfrmArchivioTipologie::btnArchivioTipologieCalendarioClick()
{
    // The filter is emptied after the box, so it ends up empty even if a change of the text sets
    // it.
    const auto clearSearch = [] {
        frmGrigliaTipologieCalendario->Edit1->clear();
        form_DB->TableTipologiaCalendario.setFilter(QString());
    };
    // If clearing fails, the error is shown and the list does not open on a leftover search.
    if (!RunShowingErrors(this, clearSearch))
        return;
    frmGrigliaTipologieCalendario->ShowModal();
    // ShowModal returns when the list is closed, so this clears what was typed there. The result
    // is not needed, as nothing follows.
    RunShowingErrors(this, clearSearch);
}

void TfrmArchivioTipologie::spdIndietroClick()
{
    Close();
}
