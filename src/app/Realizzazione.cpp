/*
 * Builds the about box in its constructor and opens the maker's addresses when they are clicked.
 * The layout is made in code: a tool bar, then the logo beside a column of labels filled from top
 * to bottom by addLabel and addLink. A click on a link goes through its handler to openAddress,
 * which gets the address from the label's own text. The main window shows the form modeless, so
 * the program goes on working while it is open.
 */
#include "app/Realizzazione.h"

#include "core/Icone.h"
#include "core/pattern/ControlConventions.h"
#include "platform/system/Desktop.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/HelpHook.h"
#include "platform/ui/SpeedButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TfrmRealizzazione *frmRealizzazione = nullptr;

TfrmRealizzazione::TfrmRealizzazione(QWidget *parent)
    : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmRealizzazione"));
    setWindowTitle(QStringLiteral("Realizzazione"));
    setHelpContext(12000);

    auto *layout = new QVBoxLayout(this);
    auto *toolBar = new QHBoxLayout;
    spdHelp = new ui::SpeedButton(QStringLiteral("Aiuto"), this);
    spdHelp->setObjectName(QStringLiteral("spdHelp"));
    spdHelp->setGlyph(DisegnaIcona(Icona::Aiuto));
    spdIndietro = new ui::SpeedButton(QStringLiteral("Indietro"), this);
    spdIndietro->setObjectName(QStringLiteral("spdIndietro"));
    spdIndietro->setGlyph(DisegnaIcona(Icona::Esci));
    for (ui::SpeedButton *button : {spdHelp, spdIndietro}) {
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(32, 32));
        toolBar->addWidget(button);
    }
    toolBar->addStretch();
    layout->addLayout(toolBar);

    auto *body = new QHBoxLayout;
    Image1 = new QLabel(this);
    Image1->setPixmap(DisegnaLogo(QSize(160, 160)));
    body->addWidget(Image1, 0, Qt::AlignTop);
    auto *labels = new QVBoxLayout;
    body->addLayout(labels, 1);
    layout->addLayout(body);

    Label3 = addLabel(labels, QStringLiteral("Label3"), QStringLiteral("Per assistenza e informazioni:"));
    Label1 = addLabel(labels, QStringLiteral("Label1"), QStringLiteral("Tolvanera"), true);
    Label2 = addLink(labels, QStringLiteral("Label2"), MakerEmail(), &TfrmRealizzazione::Label2Click);
    Label5 = addLabel(labels, QStringLiteral("Label5"), QStringLiteral("Realizzato dal gruppo di sviluppo Tolvanera"));
    Label8 = addLink(labels, QStringLiteral("Label8"), MakerWebAddress(), &TfrmRealizzazione::Label8Click);
    labels->addStretch();

    connect(spdHelp, &QAbstractButton::clicked, this, &TfrmRealizzazione::spdHelpClick);
    connect(spdIndietro, &QAbstractButton::clicked, this, &TfrmRealizzazione::spdIndietroClick);
}

// Appends a label at the bottom of the column, so the order of the calls in the constructor is the
// order on the screen. A bold one also grows by 6 points: a 9-point font becomes 15.
QLabel *TfrmRealizzazione::addLabel(QVBoxLayout *labels, const QString &name, const QString &caption, bool bold)
{
    auto *label = new QLabel(caption, this);
    label->setObjectName(name);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        font.setPointSize(font.pointSize() + 6);
        label->setFont(font);
    }
    labels->addWidget(label);
    return label;
}

// A plain label made to look and act like a link. QLabel has no clicked signal, so the handler
// hangs on the mouse-down event and runs when the button goes down, not when it is released.
QLabel *TfrmRealizzazione::addLink(QVBoxLayout *labels, const QString &name, const QString &caption, void (TfrmRealizzazione::*onClick)())
{
    QLabel *label = addLabel(labels, name, caption);
    label->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline"));
    label->setCursor(Qt::PointingHandCursor);
    connect(ui::ControlEvents::of(label), &ui::ControlEvents::mouseDown, this, onClick);
    return label;
}

void TfrmRealizzazione::spdHelpClick()
{
    ui::HelpHook::pressF1(spdHelp);
}

void TfrmRealizzazione::spdIndietroClick()
{
    Close();
}

void TfrmRealizzazione::Label2Click()
{
    // The caption is also the data: a changed label text changes the address that is opened.
    openAddress(QStringLiteral("mailto:") + Label2->text());
}

void TfrmRealizzazione::Label8Click()
{
    openAddress(Label8->text());
}

// Without a program of the desktop for such addresses the click would leave
// no trace: the user is told.
void TfrmRealizzazione::openAddress(const QString &address)
{
    // The callback keeps its own copy of the address, so the message does not depend on the
    // caller's string.
    sys::OpenAddressOrTell(address, [this, address] {
        ShowError(this,
                  QStringLiteral("Impossibile aprire \"%1\": nessun programma del computer apre questo indirizzo.")
                      .arg(address));
    });
}
