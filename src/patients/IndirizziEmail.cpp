/*
 * Shows a maximised window with one editable text box and offers copying through a popup menu. The
 * constructor builds the controls and then connects each button and menu action to a slot. The
 * slots hold no state of their own: they pass the work to the text box, the help hook or the
 * form's Close().
 */
#include "patients/IndirizziEmail.h"

#include "core/pattern/Toolbar.h"
#include "platform/ui/HelpHook.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/SpeedButton.h"

#include <QAction>
#include <QMenu>
#include <QVBoxLayout>

TfrmIndirizziEmail *frmIndirizziEmail = nullptr;

TfrmIndirizziEmail::TfrmIndirizziEmail(QWidget *parent)
    : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmIndirizziEmail"));
    setWindowTitle(QStringLiteral("Indirizzi Email"));
    setHelpContext(2000);
    setBorderIcons(biHelp);
    setWindowState(Qt::WindowMaximized);

    ToolBar1 = new Toolbar(this);
    SpeedButton1 = ToolBar1->add(QStringLiteral("SpeedButton1"), QStringLiteral("Aiuto"));
    spdIndietro = ToolBar1->add(QStringLiteral("spdIndietro"), QStringLiteral("Indietro"));

    RichEdit1 = new ui::RichEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Cop1 = PopupMenu1->addAction(QStringLiteral("Copia Tutto"));
    Cop1->setObjectName(QStringLiteral("Cop1"));
    Copia1 = PopupMenu1->addAction(QStringLiteral("Copia"));
    Copia1->setObjectName(QStringLiteral("Copia1"));
    // With this policy the widget emits customContextMenuRequested instead of opening a menu of
    // its own; without it the connection that opens PopupMenu1 would not fire.
    RichEdit1->setContextMenuPolicy(Qt::CustomContextMenu);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ToolBar1);
    layout->addWidget(RichEdit1, 1);

    connect(SpeedButton1, &QAbstractButton::clicked, this, &TfrmIndirizziEmail::SpeedButton1Click);
    connect(spdIndietro, &QAbstractButton::clicked, this, &TfrmIndirizziEmail::spdIndietroClick);
    connect(Cop1, &QAction::triggered, this, &TfrmIndirizziEmail::Cop1Click);
    connect(Copia1, &QAction::triggered, this, &TfrmIndirizziEmail::Copia1Click);
    // The signal gives a point inside the text area, while QMenu::popup wants screen coordinates,
    // hence the mapping through the viewport.
    connect(RichEdit1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(RichEdit1->viewport()->mapToGlobal(at)); });
}

void TfrmIndirizziEmail::SpeedButton1Click()
{
    ui::HelpHook::pressF1(this);
}

void TfrmIndirizziEmail::spdIndietroClick()
{
    Close();
}

void TfrmIndirizziEmail::Cop1Click()
{
    RichEdit1->copyAll();
}

void TfrmIndirizziEmail::Copia1Click()
{
    RichEdit1->copySelection();
}
