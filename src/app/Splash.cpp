/*
 * Shows the loading screen and makes sure it is really drawn before the printer check, which may
 * be slow, begins. Show, the first paint and the activation can come in different orders, so two
 * flags join them: m_painted records the first paint and m_checkPending an activation that came
 * before it. Whichever way they fall, checkPrinters runs only from FormActivate or from the end of
 * ShowDrawn.
 */
#include "app/Splash.h"

#include "core/Application.h"
#include "core/Icone.h"
#include "platform/system/Printers.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

TSplashForm *SplashForm = nullptr;

TSplashForm::TSplashForm(QWidget *parent)
    : ui::Form(parent)
{
    setObjectName(QStringLiteral("SplashForm"));
    setWindowTitle(QStringLiteral("Tolvanera"));
    setBorderIcons(0);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    outer->addWidget(Panel1);
    auto *layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(16, 16, 16, 16);

    Image1 = new QLabel(Panel1);
    Image1->setPixmap(DisegnaLogo(QSize(320, 180)));
    Image1->setAlignment(Qt::AlignCenter);
    layout->addWidget(Image1);

    Label1 = new QLabel(QStringLiteral("Tolvanera"), Panel1);
    QFont title(QStringLiteral("DejaVu Serif"), 28, QFont::Bold);
    title.setStyleHint(QFont::Serif);
    Label1->setFont(title);
    Label1->setStyleSheet(QStringLiteral("color: purple"));
    Label1->setAlignment(Qt::AlignCenter);
    layout->addWidget(Label1);

    auto *Bevel1 = new QFrame(Panel1);
    Bevel1->setFrameStyle(QFrame::HLine | QFrame::Raised);
    layout->addWidget(Bevel1);

    Label2 = new QLabel(QStringLiteral("sto Caricando..."), Panel1);
    QFont loading = Label2->font();
    loading.setBold(true);
    Label2->setFont(loading);
    Label2->setAlignment(Qt::AlignCenter);
    layout->addWidget(Label2);

    adjustSize();
    connect(this, &ui::Form::activated, this, &TSplashForm::FormActivate);
}

void TSplashForm::ShowDrawn()
{
    Show();
    if (!m_painted) {
        // A local event loop lets the paint event arrive while this method waits. The first paint
        // ends it, or the timer does after 3000 ms, so a screen that never paints can't block the
        // start.
        QEventLoop waiting;
        QTimer::singleShot(3000, &waiting, &QEventLoop::quit);
        connect(this, &TSplashForm::painted, &waiting, &QEventLoop::quit);
        waiting.exec();
    }
    QApplication::processEvents();
    // Also reached when the wait timed out, so a postponed check is still made.
    if (m_checkPending) {
        m_checkPending = false;
        checkPrinters();
    }
}

void TSplashForm::paintEvent(QPaintEvent *event)
{
    ui::Form::paintEvent(event);
    // Later repaints must not emit again; ShowDrawn needs the first one only.
    if (!m_painted) {
        m_painted = true;
        Q_EMIT painted();
    }
}

void TSplashForm::FormActivate()
{
    if (m_painted)
        checkPrinters();
    else
        m_checkPending = true;
}

void TSplashForm::checkPrinters()
{
    if (!sys::InstalledPrinters().isEmpty())
        return;
    ui::MessageService::messageBox(
        this,
        QStringLiteral("Attenzione per poter utilizzare il Software è nessario che ci sia installata "
                       "almeno una stampante sul computer corrente!!"),
        QStringLiteral("Messaggio di avviso!!"));
    // Only asks for the end. WinMain's run() tests ApplicationTerminated() after ShowDrawn and
    // returns before any form is made.
    TerminateApplication();
}
