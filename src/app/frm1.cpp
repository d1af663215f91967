/*
 * Builds the main window and routes its buttons to the program's other forms, its reports and its
 * videos. The constructor makes five tab pages, a footer and some hidden controls, then connects
 * them to their handlers. The first activation runs the start-up through the Avvio object, which
 * acts on the window through callbacks. The list handlers put the filters of the shared datasets
 * in form_DB in order around a modal form, so that the next user of a dataset finds it in a known
 * state. The Esci button and the closing of the window end in the same cleanup, btnEsciClick.
 */
#include "app/frm1.h"

#include "core/Application.h"
#include "app/Avvio.h"
#include "core/DB.h"
#include "core/Ditta.h"
#include "core/Globals.h"
#include "core/Opzioni.h"
#include "core/Icone.h"
#include "app/Pass.h"
#include "app/Realizzazione.h"
#include "core/helpers/ProgramSettings.h"
#include "core/pattern/SearchPanel.h"
#include "lab/GrigliaPianoLavoro.h"
#include "patients/AvvisiPazienti_Campi.h"
#include "patients/GrigliaAvvisi.h"
#include "patients/GrigliaComuni.h"
#include "patients/GrigliaPazienti.h"
#include "lab/ArchivioTipologie.h"
#include "lab/GrigliaCalendario.h"
#include "lab/GrigliaGruppiEsami.h"
#include "lab/SceltaEsami.h"
#include "lab/articoli.h"
#include "core/pattern/ControlConventions.h"
#include "core/pattern/GridLayouts.h"
#include "platform/db/Dataset.h"
#include "platform/help/Help.h"
#include "platform/system/Desktop.h"
#include "platform/system/Programs.h"
#include "platform/system/Windows.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/HelpHook.h"
#include "platform/ui/ItalianLocale.h"
#include "platform/ui/KeyNavigation.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MenuShortcut.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/SpeedButton.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

TForm1 *Form1 = nullptr;

namespace {

constexpr QSize PageButtonSize(250, 64);
constexpr QSize PageGlyphSize(40, 40);

// Reads a date as typed in the boxes and throws on anything that is not a day of the calendar,
// such as 31/02/2024, so that an invalid date cannot reach the SQL text. The throw travels up to
// the ShowingErrors call of the history buttons, which is why nothing in between tests for it.
QDate dateOfText(const QString &text)
{
    const QDate date = ui::ItalianLocale::dateFromText(text);
    if (!date.isValid())
        throw std::runtime_error(QStringLiteral("'%1' non è una data valida").arg(text).toStdString());
    return date;
}

// Jet reads a date between # signs month first, whatever the regional settings of the computer, so
// day and month change places here: 5 March 2024 becomes 3/5/2024.
QString jetDate(const QDate &date)
{
    return QStringLiteral("%1/%2/%3").arg(date.month()).arg(date.day()).arg(date.year());
}

// The old statement is cleared before the new one is added, otherwise both would form one query.
// When Open throws, the new text is already set, so a caller that wants the former query must put
// it back, as showHistoryView does.
void replaceSql(db::Dataset &dataset, const QString &sql)
{
    dataset.Close();
    dataset.SQL().Clear();
    dataset.SQL().Add(sql);
    dataset.Open();
}

// Buttons of one group of a page, three to a row.
QGridLayout *buttonGrid(QWidget *page, const QString &groupTitle, QVBoxLayout *pageLayout)
{
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    // Without a title the grid joins the page directly and its parentWidget() is the page; with a
    // title it is the group box. The grid can be asked for its parent only once it has been
    // attached in one of these two ways.
    if (groupTitle.isEmpty()) {
        pageLayout->addLayout(grid);
    } else {
        auto *group = new QGroupBox(groupTitle, page);
        group->setLayout(grid);
        pageLayout->addWidget(group);
    }
    return grid;
}

// Fills row by row: the button at index 4 lands in row 1, column 1. The empty fourth column takes
// the spare width, so the buttons stay together on the left. Adding a button also moves it under
// the widget that owns the grid, so buttons made with the page as parent end up inside the group
// box.
void placeButtons(QGridLayout *grid, const QList<QWidget *> &buttons)
{
    constexpr int PerRow = 3;
    for (int i = 0; i < buttons.size(); ++i)
        grid->addWidget(buttons.at(i), i / PerRow, i % PerRow);
    grid->setColumnStretch(PerRow, 1);
}

// Passing the page to the constructor installs the layout on it, so this runs once per page and
// before buttonGrid adds anything.
QVBoxLayout *pageLayout(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(12);
    return layout;
}

} // namespace

// Turns the two box texts into the condition of the history queries. For 01/02/2024 and 15/03/2024
// it returns WHERE Data >= #2/1/2024# AND Data <= #3/15/2024 23.59.59#. A range over two years is
// not an error here: the flag tells the caller, which shows the message. A text that is no date
// throws instead.
DateRangeWhere BuildDateRangeWhere(const QString &fromDate, const QString &toDate)
{
    const QDate from = dateOfText(fromDate);
    const QDate to = dateOfText(toDate);
    return {QStringLiteral("WHERE Data >= #") + jetDate(from) + QStringLiteral("# AND Data <= #") + jetDate(to)
                + QStringLiteral(" 23.59.59#"),
            from.year() != to.year()};
}

TForm1::TForm1(QWidget *parent)
    : ui::Form(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Tolvanera"));
    setWindowIcon(DisegnaIcona(Icona::Esami));
    setHelpContext(100);
    setBorderIcons(biSystemMenu | biMinimize | biMaximize | biHelp);

    auto *layout = new QVBoxLayout(this);
    pgcBarra = new ui::PageControl(this);
    pgcBarra->setObjectName(QStringLiteral("pgcBarra"));
    pgcBarra->setIconSize(PageGlyphSize);
    layout->addWidget(pgcBarra, 1);
    // The order of the five page calls matters: each adds the next tab and then sets its icon by a
    // fixed index, from 0 for Archivio to 4 for Video. Swapping two of them would put icons on the
    // wrong tabs and change which page the start page option selects.
    buildArchivio();
    buildAttivita();
    buildStampe();
    buildStorico();
    buildVideo();
    buildFooter(layout);
    buildHiddenControls();
    // Last of the building steps, since it takes the pointers of the controls made above; one not
    // created yet could not be connected.
    connectHandlers();

    OpenDialog1.filter = QStringLiteral("Database|archivio.mdb");
    // Measured after the pages and the footer are filled, so that the size hint covers them. The
    // window is at least 860 by 520 and keeps that size, because a fixed size cannot be changed by
    // the user.
    setFixedSize(sizeHint().expandedTo(QSize(860, 520)));
    ui::Form::setHelpHandler([this](int context) { ApplicationEvents1Help(context); });
    // The captions are read from the tabs at each call, so the list follows the pages as they are
    // at that moment.
    MainWindowPageCaptions = [this] {
        QStringList captions;
        for (int page = 0; page < pgcBarra->count(); ++page)
            captions.append(pgcBarra->tabText(page));
        return captions;
    };
}

TForm1::~TForm1()
{
    // This function and the help handler were set in the constructor and capture this; left in
    // place they would call into a destroyed window.
    MainWindowPageCaptions = {};
    ui::Form::setHelpHandler({});
}

// Shared by the five pages so that their buttons have one size. The parent may be the page or its
// group box: the grid takes the button over when it is placed.
ui::BitBtn *TForm1::pageButton(QWidget *parent, const QString &name, const QString &caption, Icona glyph)
{
    auto *button = new ui::BitBtn(caption, parent);
    button->setObjectName(name);
    button->setGlyph(DisegnaIcona(glyph), PageGlyphSize);
    button->setFixedSize(PageButtonSize);
    button->setStyleSheet(QStringLiteral("text-align: left; padding-left: 8px"));
    return button;
}

void TForm1::buildArchivio()
{
    tabArchivio = pgcBarra->addPage(QStringLiteral("Archivio  "), QStringLiteral("tabArchivio"));
    pgcBarra->setTabIcon(0, DisegnaIcona(Icona::Archivio));
    QVBoxLayout *page = pageLayout(tabArchivio);
    QGridLayout *grid = buttonGrid(tabArchivio, QString(), page);
    btnArchivioEsami = pageButton(tabArchivio, QStringLiteral("btnArchivioEsami"), QStringLiteral("Esami"), Icona::Esami);
    btnArchivioComuni = pageButton(tabArchivio, QStringLiteral("btnArchivioComuni"), QStringLiteral("Comuni"), Icona::Comuni);
    btnArchivioTipologie = pageButton(tabArchivio, QStringLiteral("btnArchivioTipologie"),
                                      QStringLiteral("Tipologie e Categorie"), Icona::Tipologie);
    btnArchivioPazienti = pageButton(tabArchivio, QStringLiteral("btnArchivioPazienti"), QStringLiteral("Pazienti"),
                                     Icona::Pazienti);
    btnArchivioAvvisi = pageButton(tabArchivio, QStringLiteral("btnArchivioAvvisi"), QStringLiteral("Avvisi"), Icona::Avvisi);
    BitBtn1 = pageButton(tabArchivio, QStringLiteral("BitBtn1"), QStringLiteral("Gruppi di Esami"), Icona::GruppiEsami);
    // This list decides the places on the page, left to right and then down, whatever the order of
    // creation above.
    placeButtons(grid, {btnArchivioPazienti, btnArchivioEsami, BitBtn1, btnArchivioComuni, btnArchivioAvvisi,
                        btnArchivioTipologie});
    page->addStretch();
}

void TForm1::buildAttivita()
{
    tabAttivita = pgcBarra->addPage(QStringLiteral("Attività"), QStringLiteral("tabAttivita"));
    pgcBarra->setTabIcon(1, DisegnaIcona(Icona::Attivita));
    QVBoxLayout *page = pageLayout(tabAttivita);
    QGridLayout *grid = buttonGrid(tabAttivita, QString(), page);
    btnAttivitaOpzioni = pageButton(tabAttivita, QStringLiteral("btnAttivitaOpzioni"), QStringLiteral("Opzioni"),
                                    Icona::Opzioni);
    btnAttivitaCalendario = pageButton(tabAttivita, QStringLiteral("btnAttivitaCalendario"),
                                       QStringLiteral("Calendario"), Icona::Calendario);
    btnEsportazioni = pageButton(tabAttivita, QStringLiteral("btnEsportazioni"), QStringLiteral("Esportazioni"),
                                 Icona::Esportazioni);
    btnAttivitaAvvisiPazienti = pageButton(tabAttivita, QStringLiteral("btnAttivitaAvvisiPazienti"),
                                           QStringLiteral("Avvisi Pazienti"), Icona::Avvisi);
    btnUtilityRealizzazione = pageButton(tabAttivita, QStringLiteral("btnUtilityRealizzazione"),
                                         QStringLiteral("Realizzazione"), Icona::Realizzazione);
    btnAttivitaPianoLavoro = pageButton(tabAttivita, QStringLiteral("btnAttivitaPianoLavoro"),
                                        QStringLiteral("Piano di Lavoro"), Icona::PianoLavoro);
    placeButtons(grid, {btnAttivitaPianoLavoro, btnAttivitaCalendario, btnAttivitaAvvisiPazienti, btnEsportazioni,
                        btnAttivitaOpzioni, btnUtilityRealizzazione});
    page->addStretch();
}

void TForm1::buildStampe()
{
    tabStampe = pgcBarra->addPage(QStringLiteral("Stampe  "), QStringLiteral("tabStampe"));
    pgcBarra->setTabIcon(2, DisegnaIcona(Icona::Stampe));
    QVBoxLayout *page = pageLayout(tabStampe);
    QGridLayout *grid = buttonGrid(tabStampe, QStringLiteral("Stampe"), page);
    btnStampeArticoli = pageButton(tabStampe, QStringLiteral("btnStampeArticoli"), QStringLiteral("Esami"), Icona::Esami);
    btnStampaCalendario = pageButton(tabStampe, QStringLiteral("btnStampaCalendario"), QStringLiteral("Calendario"),
                                     Icona::Calendario);
    btnStampaPazienti = pageButton(tabStampe, QStringLiteral("btnStampaPazienti"), QStringLiteral("Pazienti"),
                                   Icona::Pazienti);
    btnStampePianoLavoro = pageButton(tabStampe, QStringLiteral("btnStampePianoLavoro"),
                                      QStringLiteral("Piano di Lavoro"), Icona::PianoLavoro);
    btnStampaPazientiPianoLavoro = pageButton(tabStampe, QStringLiteral("btnStampaPazientiPianoLavoro"),
                                              QStringLiteral("Pazienti del piano di lavoro"), Icona::Pazienti);
    placeButtons(grid, {btnStampeArticoli, btnStampaPazienti, btnStampaCalendario, btnStampePianoLavoro,
                        btnStampaPazientiPianoLavoro});
    page->addStretch();
}

void TForm1::buildStorico()
{
    tabStorico = pgcBarra->addPage(QStringLiteral("Storico  "), QStringLiteral("tabStorico"));
    pgcBarra->setTabIcon(3, DisegnaIcona(Icona::Storico));
    QVBoxLayout *page = pageLayout(tabStorico);
    QGridLayout *grid = buttonGrid(tabStorico, QStringLiteral("Storico"), page);
    // The group box made by buttonGrid. It serves as parent from the start for the labels, the
    // date boxes and the two buttons.
    QWidget *group = grid->parentWidget();
    btnStoricoCalendario = pageButton(group, QStringLiteral("btnStoricoCalendario"), QStringLiteral("Calendario"),
                                      Icona::Calendario);
    btnStoricoPianoLavoro = pageButton(group, QStringLiteral("btnStoricoPianoLavoro"), QStringLiteral("Piano Lavoro"),
                                       Icona::PianoLavoro);
    auto dateBox = [group](const QString &name) {
        auto *box = new ui::MaskEdit(group);
        box->setObjectName(name);
        // A complete date is ten characters, eight digits and two slashes, as in 01/02/2024.
        // maskDaExit counts those digits and takes the year from position 6, so another mask means
        // changing that method too.
        box->setEditMask(QStringLiteral("!99/99/0000;1;_"));
        box->setMaxLength(10);
        box->setFixedWidth(110);
        return box;
    };
    lblDa = new QLabel(QStringLiteral("Dalla data"), group);
    maskDa = dateBox(QStringLiteral("maskDa"));
    lblA = new QLabel(QStringLiteral("Alla data"), group);
    maskA = dateBox(QStringLiteral("maskA"));
    auto *dates = new QGridLayout;
    dates->addWidget(lblDa, 0, 0);
    dates->addWidget(maskDa, 0, 1);
    dates->addWidget(lblA, 1, 0);
    dates->addWidget(maskA, 1, 1);
    // The first cell holds a small grid of its own, labels beside boxes. placeButtons takes only
    // widgets, so the cells are filled by hand here and column 3 gets the stretch that keeps them
    // on the left.
    grid->addLayout(dates, 0, 0, Qt::AlignTop);
    grid->addWidget(btnStoricoCalendario, 0, 1);
    grid->addWidget(btnStoricoPianoLavoro, 0, 2);
    grid->setColumnStretch(3, 1);
    // Tab goes from the first date straight to the second, which maskDaExit may have filled in the
    // meantime.
    setTabOrder(maskDa, maskA);
    page->addStretch();
}

void TForm1::buildVideo()
{
    tabVideo = pgcBarra->addPage(QStringLiteral("Video"), QStringLiteral("tabVideo"));
    pgcBarra->setTabIcon(4, DisegnaIcona(Icona::Video));
    QVBoxLayout *page = pageLayout(tabVideo);
    QGridLayout *general = buttonGrid(tabVideo, QStringLiteral("Generale"), page);
    QWidget *generalGroup = general->parentWidget();
    // The video buttons share one icon, so only the parent, the name and the caption vary. The
    // file each one plays is named in its click handler.
    auto video = [this](QWidget *group, const QString &name, const QString &caption) {
        return pageButton(group, name, caption, Icona::Video);
    };
    BitBtn5 = video(generalGroup, QStringLiteral("BitBtn5"), QStringLiteral("Introduzione"));
    BitBtn9 = video(generalGroup, QStringLiteral("BitBtn9"), QStringLiteral("Griglie"));
    BitBtn17 = video(generalGroup, QStringLiteral("BitBtn17"), QStringLiteral("Stampe"));
    BitBtn18 = video(generalGroup, QStringLiteral("BitBtn18"), QStringLiteral("Storico"));
    BitBtn27 = video(generalGroup, QStringLiteral("BitBtn27"), QStringLiteral("Utilizzo reports"));
    BitBtn2 = video(generalGroup, QStringLiteral("BitBtn2"), QStringLiteral("Archivio esami"));
    BitBtn3 = video(generalGroup, QStringLiteral("BitBtn3"), QStringLiteral("Archivio Gruppi Esami"));
    placeButtons(general, {BitBtn5, BitBtn9, BitBtn17, BitBtn18, BitBtn27, BitBtn2, BitBtn3});

    QGridLayout *activities = buttonGrid(tabVideo, QStringLiteral("Attività"), page);
    QWidget *activitiesGroup = activities->parentWidget();
    BitBtn12 = video(activitiesGroup, QStringLiteral("BitBtn12"), QStringLiteral("Avvisi pazienti"));
    BitBtn13 = video(activitiesGroup, QStringLiteral("BitBtn13"), QStringLiteral("Calendario"));
    BitBtn15 = video(activitiesGroup, QStringLiteral("BitBtn15"), QStringLiteral("Esportazioni"));
    BitBtn4 = video(activitiesGroup, QStringLiteral("BitBtn4"), QStringLiteral("Piano di lavoro"));
    placeButtons(activities, {BitBtn12, BitBtn13, BitBtn15, BitBtn4});
    page->addStretch();
}

void TForm1::buildFooter(QVBoxLayout *layout)
{
    auto *footer = new QHBoxLayout;
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setToolTip(QStringLiteral("Percorso di rete"));
    Memo1->setFixedHeight(48);
    // Tab would otherwise write a tab character into the memo and keep the focus there.
    Memo1->setTabChangesFocus(true);
    footer->addWidget(Memo1, 1);
    Button2 = new QPushButton(QStringLiteral("Carica ditta"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    // Enter pressed elsewhere in the window must not act on this button.
    Button2->setAutoDefault(false);
    Button2->setMinimumHeight(40);
    // Hidden explicitly, so that showing the window does not bring it up. It takes no room in the
    // footer until DittaXClick turns it on.
    Button2->hide();
    footer->addWidget(Button2);
    auto footerButton = [this](const QString &name, const QString &caption, Icona glyph) {
        auto *button = new ui::BitBtn(caption, this);
        button->setObjectName(name);
        button->setGlyph(DisegnaIcona(glyph), QSize(24, 24));
        button->setMinimumHeight(40);
        return button;
    };
    btnHelp = footerButton(QStringLiteral("btnHelp"), QStringLiteral("Aiuto"), Icona::Aiuto);
    btnLavoraRete = footerButton(QStringLiteral("btnLavoraRete"), QStringLiteral("Lavora in Rete"), Icona::Rete);
    btnEsci = footerButton(QStringLiteral("btnEsci"), QStringLiteral("Esci"), Icona::Esci);
    for (ui::BitBtn *button : {btnHelp, btnLavoraRete, btnEsci})
        footer->addWidget(button);
    layout->addLayout(footer);
}

void TForm1::buildHiddenControls()
{
    cmdConnessione = new QPushButton(QStringLiteral("Connessione"), this);
    cmdConnessione->setObjectName(QStringLiteral("cmdConnessione"));
    cmdConnessione->hide();
    // The company record is reached by a key only the service staff know.
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu1->hide();
    Ditta1 = MainMenu1->addMenu(QStringLiteral("Ditta"));
    Ditta1->setObjectName(QStringLiteral("Ditta1"));
    Ditta1->menuAction()->setVisible(false);
    DittaX = Ditta1->addAction(QStringLiteral("Ditta"));
    DittaX->setObjectName(QStringLiteral("DittaX"));
    DittaX->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    DittaX->setVisible(false);
    // The action is invisible and its menu bar hidden, and Qt does not fire a shortcut in that
    // state. The key is therefore served by this separate object, which the window owns.
    new ui::MenuShortcut(DittaX, this);
}

void TForm1::connectHandlers()
{
    connect(this, &ui::Form::activated, this, &TForm1::FormActivate);
    // One row per button keeps the wiring in a single place: a new button needs its row here, or
    // its click does nothing. The pointers have the common base QAbstractButton because BitBtn and
    // QPushButton are mixed, and the handlers must be members without parameters.
    const std::pair<QAbstractButton *, void (TForm1::*)()> clicks[] = {
        {btnArchivioPazienti, &TForm1::btnArchivioPazientiClick},
        {btnAttivitaPianoLavoro, &TForm1::btnAttivitaPianoLavoroClick},
        {btnArchivioTipologie, &TForm1::btnArchivioTipologieClick},
        {btnAttivitaCalendario, &TForm1::btnAttivitaCalendarioClick},
        {btnArchivioEsami, &TForm1::btnArchivioEsamiClick},
        {BitBtn1, &TForm1::BitBtn1Click},
        {btnArchivioAvvisi, &TForm1::btnArchivioAvvisiClick},
        {btnAttivitaAvvisiPazienti, &TForm1::btnAttivitaAvvisiPazientiClick},
        {btnArchivioComuni, &TForm1::btnArchivioComuniClick},
        {btnEsportazioni, &TForm1::btnEsportazioniClick},
        {btnUtilityRealizzazione, &TForm1::btnUtilityRealizzazioneClick},
        {btnAttivitaOpzioni, &TForm1::btnAttivitaOpzioniClick},
        {Button2, &TForm1::Button2Click},
        {btnStampeArticoli, &TForm1::btnStampeArticoliClick},
        {btnStampaCalendario, &TForm1::btnStampaCalendarioClick},
        {btnStampaPazienti, &TForm1::btnStampaPazientiClick},
        {btnStampePianoLavoro, &TForm1::btnStampePianoLavoroClick},
        {btnStampaPazientiPianoLavoro, &TForm1::btnStampaPazientiPianoLavoroClick},
        {btnStoricoCalendario, &TForm1::btnStoricoCalendarioClick},
        {btnStoricoPianoLavoro, &TForm1::btnStoricoPianoLavoroClick},
        {BitBtn5, &TForm1::BitBtn5Click},
        {BitBtn9, &TForm1::BitBtn9Click},
        {BitBtn17, &TForm1::BitBtn17Click},
        {BitBtn18, &TForm1::BitBtn18Click},
        {BitBtn27, &TForm1::BitBtn27Click},
        {BitBtn2, &TForm1::BitBtn2Click},
        {BitBtn3, &TForm1::BitBtn3Click},
        {BitBtn12, &TForm1::BitBtn12Click},
        {BitBtn13, &TForm1::BitBtn13Click},
        {BitBtn15, &TForm1::BitBtn15Click},
        {BitBtn4, &TForm1::BitBtn4Click},
        {btnHelp, &TForm1::btnHelpClick},
        {btnLavoraRete, &TForm1::btnLavoraReteClick},
        {btnEsci, &TForm1::btnEsciClick},
        {cmdConnessione, &TForm1::cmdConnessioneClick},
    };
    for (const auto &[button, handler] : clicks)
        connect(button, &QAbstractButton::clicked, this, handler);
    connect(DittaX, &QAction::triggered, this, &TForm1::DittaXClick);

    connect(ui::ControlEvents::of(maskDa), &ui::ControlEvents::keyDown, this, &TForm1::maskDaKeyDown);
    connect(ui::ControlEvents::of(maskA), &ui::ControlEvents::keyDown, this, &TForm1::maskAKeyDown);
    // Only the from-date reacts to being left, by proposing the to-date; nothing is proposed the
    // other way round.
    connect(ui::ControlEvents::of(maskDa), &ui::ControlEvents::exit, this, &TForm1::maskDaExit);
    connect(ui::ControlEvents::of(Memo1), &ui::ControlEvents::enter, this, &TForm1::Memo1Enter);
    connect(ui::ControlEvents::of(Memo1), &ui::ControlEvents::exit, this, &TForm1::Memo1Exit);
    connect(ui::ControlEvents::of(Memo1), &ui::ControlEvents::keyDown, this, &TForm1::Memo1KeyDown);
}

Avvio &TForm1::avvio()
{
    // Made on first use: the data module is created after the main window.
    if (!m_avvio) {
        AvvioUi callbacks;
        // The prompt is one form used again for each question, so what was typed before is cleared
        // first. ShowModal returns when the prompt closes, and only then is the text read.
        callbacks.askPassword = [] {
            frmPass->Edit1->clear();
            frmPass->ShowModal();
            return frmPass->Edit1->text();
        };
        callbacks.showMessage = &ui::MessageService::showMessage;
        callbacks.showError = [](const QString &text) { ShowException(text); };
        callbacks.showDatabasePath = [this](const QString &path) { Memo1->setPlainText(path); };
        callbacks.setCaption = [this](const QString &caption) { setWindowTitle(caption); };
        callbacks.selectStartPage = [this](int index) { pgcBarra->setActivePageIndex(index); };
        // NomeComputer is read when the sequence calls this, not when the callback is made, so it
        // may be filled in between.
        callbacks.restoreGridLayouts = [] { RestoreStartupGridLayouts(form_DB->TableGriglie, NomeComputer); };
        // Qt stacks override cursors. A second busy call pushes nothing while one is set, and a
        // single call with false empties the whole stack, so two starts and one end leave the
        // normal cursor, and so does an end without a start. Override cursors pushed by other code
        // are dropped as well.
        callbacks.setBusyCursor = [](bool busy) {
            if (busy && !QApplication::overrideCursor())
                QApplication::setOverrideCursor(Qt::WaitCursor);
            else if (!busy)
                while (QApplication::overrideCursor())
                    QApplication::restoreOverrideCursor();
        };
        // Avvio keeps a reference to the data module, so form_DB must exist by now and must stay
        // in place for as long as this object is used.
        m_avvio = std::make_unique<Avvio>(*form_DB, std::move(callbacks));
    }
    return *m_avvio;
}

// Of the four outcomes only the wrong password is acted on. A failed step has already shown its
// own error and leaves the window open for another attempt.
void TForm1::FormActivate()
{
    // The modal password prompt closing activates the window again; that
    // activation finds the sequence running and does nothing.
    if (avvio().FormActivate() == Avvio::Esito::PasswordErrata)
        TerminateApplication();
}

// Tests the pointer instead of calling avvio(), which would create the object. The question can
// thus be asked before the data module exists, and the answer is then false.
bool TForm1::AvvioCompletato() const
{
    return m_avvio && m_avvio->AvvioCompletato();
}

bool TForm1::ApplicationEvents1Help(int context)
{
    // A missing help file was reported at start-up; the topic then simply
    // does not open.
    help::showHelpContext(HelpFilePath, context);
    // The request counts as handled whether or not a topic opened.
    return true;
}

// The list opens on every patient; afterwards the shared dataset keeps only
// the patients not cancelled, for the other forms that look them up.
void TForm1::btnArchivioPazientiClick()
{
    // ShowModal returns only when the list is closed, so the lines after it are the cleanup. The
    // filter is set last, so that whatever clearing the search boxes may do to it does not remain.
    ShowingErrors([] {
        form_DB->TablePazienti.setFilter(QString());
        frmGrigliaPazienti->ShowModal();
        frmGrigliaPazienti->search()->clear();
        form_DB->TablePazienti.setFilter(QStringLiteral("Annullato = 0"));
    });
}

// The list opens reset; afterwards every plan shows again to the other forms.
void TForm1::btnAttivitaPianoLavoroClick()
{
    ShowingErrors([] {
        frmGrigliaPianoLavoro->BitBtn3Click();
        frmGrigliaPianoLavoro->ShowModal();
        form_DB->TablePianoLavoro_Testata.setFilter(QString());
    });
}

void TForm1::btnArchivioTipologieClick()
{
    frmArchivioTipologie->ShowAsToolWindowOf(this);
}

// Every showing starts without search conditions and leaves the shared
// calendar dataset unfiltered.
void TForm1::btnAttivitaCalendarioClick()
{
    ShowingErrors([] {
        frmGrigliaCalendario->BitBtn3Click();
        frmGrigliaCalendario->ShowModal();
        form_DB->TableCalendario.setFilter(QString());
    });
}

// The exam list as the archive: every exam, with Aggiungi and Elimina
// enabled for this showing only.
void TForm1::btnArchivioEsamiClick()
{
    ShowingErrors([] {
        form_DB->Table1.setFilter(QString());
        // This flag and PrefiltroEsami are globals that would carry over from an earlier use of
        // Form2, so both are reset before BitBtn3Click prepares the list and it is shown.
        EsameScelto = false;
        Form2->spdElimina->setEnabled(true);
        Form2->spdInserisci->setEnabled(true);
        PrefiltroEsami.clear();
        Form2->BitBtn3Click();
        // Up only while ShowModal runs, so that code called during the showing can tell the
        // archive from other uses of the same form.
        ArchivioEsamiAttivo = true;
        Form2->ShowModal();
        ArchivioEsamiAttivo = false;
        Form2->spdElimina->setEnabled(false);
        Form2->spdInserisci->setEnabled(false);
        form_DB->Table1.setFilter(QString());
    });
}

// The group list opens and closes on every group, its search boxes empty.
void TForm1::BitBtn1Click()
{
    ShowingErrors([] {
        frmGrigliaGruppiEsami->search()->clear();
        form_DB->TableGruppiEsamiTestata.setFilter(QString());
        frmGrigliaGruppiEsami->ShowModal();
        frmGrigliaGruppiEsami->search()->clear();
        form_DB->TableGruppiEsamiTestata.setFilter(QString());
    });
}

void TForm1::btnArchivioAvvisiClick()
{
    ShowingErrors([] {
        // Cleared on both sides of the showing: before it, so that the list starts with every row,
        // and after it, so that a search made by the user does not narrow the dataset for others.
        form_DB->TableAvvisi.setFilter(QString());
        frmGrigliaAvvisi->ShowModal();
        frmGrigliaAvvisi->Edit1->clear();
        form_DB->TableAvvisi.setFilter(QString());
    });
}

void TForm1::btnAttivitaAvvisiPazientiClick()
{
    // The form is kept between showings, so the lookup is put back on its first list field before
    // each opening.
    frmAvvisiPazienti_Campi->DBLookupComboBox1->setListFieldIndex(0);
    frmAvvisiPazienti_Campi->ShowModal();
}

// The next opening shows every municipality again; the order chosen in
// the list stays for the lookups that share the dataset.
void TForm1::btnArchivioComuniClick()
{
    ShowingErrors([] {
        frmGrigliaComuni->ShowModal();
        frmGrigliaComuni->search()->clear();
        form_DB->Table8.setFilter(QString());
    });
}

void TForm1::btnEsportazioniClick()
{
    // The name is simply appended, so ProgramFolder() has to end in a separator; PlayVideo depends
    // on the same.
    const QString program = ProgramFolder() + QStringLiteral("Esportazioni");
    if (!sys::StartProgram(program, {}))
        ShowException(QStringLiteral("Impossibile avviare il programma delle esportazioni \"%1\": verificare che "
                                     "sia presente nella cartella del programma e che sia eseguibile.")
                          .arg(QDir::toNativeSeparators(program)));
}

void TForm1::btnUtilityRealizzazioneClick()
{
    frmRealizzazione->Show();
}

// The print routine takes no argument: the wanted report travels in the global TipoStampa, which
// must therefore be set before the call. The five handlers below differ only in the constant they
// pass.
void TForm1::Stampa(int kind)
{
    TipoStampa = kind;
    ShowingErrors([] { form_DB->Button2Click(); });
}

void TForm1::btnStampeArticoliClick() { Stampa(StampaEsami); }
void TForm1::btnStampaCalendarioClick() { Stampa(StampaCalendario); }
void TForm1::btnStampaPazientiClick() { Stampa(StampaPazienti); }
void TForm1::btnStampePianoLavoroClick() { Stampa(StampaElencoPianiLavoro); }
void TForm1::btnStampaPazientiPianoLavoroClick() { Stampa(StampaPazientiPianoLavoro); }

// Both date boxes filled, with dates of one year: WhereStorico then holds
// the range. Otherwise the user is told what is missing.
bool TForm1::historyRangeChosen()
{
    const QString title = QStringLiteral("Messaggio di avviso!!");
    if (maskDa->IsEmpty()) {
        ui::MessageService::messageBox(this, QStringLiteral("Attenzione E' necessario definire la data di inizio..."), title);
        return false;
    }
    if (maskA->IsEmpty()) {
        ui::MessageService::messageBox(this, QStringLiteral("Attenzione E' necessario definire la data di fine..."), title);
        return false;
    }
    // Reached only when neither box is empty. A text that is filled in but is no date throws here
    // and is shown by the caller's ShowingErrors, not by one of the messages of this method.
    const DateRangeWhere range = BuildDateRangeWhere(maskDa->Text(), maskA->Text());
    // From 20/12/2023 to 10/01/2024 is refused, although it is only three weeks; from 01/01/2024
    // to 31/12/2024 is the widest range that passes.
    if (range.differentYears) {
        ui::MessageService::messageBox(
            this, QStringLiteral("Attenzione E' necessario che la data di inizio e la data di fine abbiano lo stesso anno..."),
            title);
        return false;
    }
    // Written only after the checks have passed. The two callers read it at once to build their
    // query, and showHistoryView empties it when the view ends.
    WhereStorico = range.where;
    return true;
}

// The list's dataset shows the history query while the view is open, and
// gets its own query back, unfiltered, however the view ends.
void TForm1::showHistoryView(db::Dataset &dataset, const QString &historySql, const std::function<void()> &showList)
{
    // Copied before the text is replaced, since replaceSql overwrites the only other place that
    // holds it.
    const QString ownSql = dataset.SQL().Text();
    ModalitaStorico = true;
    // Errors of the query or of the list are dealt with inside this call, so control comes out
    // below and the restoring lines run. An exception let through would leave the dataset on the
    // history query and ModalitaStorico set.
    ShowingErrors([&] {
        // A filter left from normal use would hide rows of the chosen range.
        dataset.setFilter(QString());
        replaceSql(dataset, historySql);
        // An empty function is allowed and skipped, because calling one would throw.
        if (showList)
            showList();
    });
    ModalitaStorico = false;
    WhereStorico.clear();
    dataset.setFilter(QString());
    // Reopens the dataset on its usual rows. An error here is not caught in this method and goes
    // up to the ShowingErrors of the click handler.
    replaceSql(dataset, ownSql);
}

void TForm1::btnStoricoPianoLavoroClick()
{
    // The outer guard covers what showHistoryView does not: a date that cannot be read, and an
    // error while the dataset's own query is reopened. The SQL text is complete before
    // showHistoryView starts, so the clearing of WhereStorico in there does not touch it.
    ShowingErrors([this] {
        if (historyRangeChosen())
            showHistoryView(form_DB->TablePianoLavoro_Testata,
                            QStringLiteral("select * from PianoLavoro ") + WhereStorico + QStringLiteral("  Order By Data"),
                            [] {
                                // The day picked and the day filter stay.
                                frmGrigliaPianoLavoro->Edit3->clear();
                                frmGrigliaPianoLavoro->maskDaData->SetText(QString());
                                frmGrigliaPianoLavoro->maskAData->SetText(QString());
                                frmGrigliaPianoLavoro->ShowModal();
                            });
    });
}

void TForm1::btnStoricoCalendarioClick()
{
    // Same course as for the work plans, but the list is reset through its BitBtn3Click and the
    // latest dates come first.
    ShowingErrors([this] {
        if (historyRangeChosen())
            showHistoryView(form_DB->TableCalendario,
                            QStringLiteral("select * from Calendario ") + WhereStorico + QStringLiteral(" order by Data desc"),
                            [] {
                                frmGrigliaCalendario->BitBtn3Click();
                                frmGrigliaCalendario->ShowModal();
                            });
    });
}

// Escape empties the box and moves to the other one; the key is set to 0 so that it is not handled
// a second time. From maskDa this also runs maskDaExit, which finds no digits and proposes
// nothing. From maskA it leads back to maskDa, and leaving that with a full date fills maskA once
// more.
void TForm1::dateBoxKeyDown(ui::MaskEdit *box, ui::MaskEdit *other, int &key)
{
    if (key == Qt::Key_Escape) {
        box->clear();
        other->setFocus();
        key = 0;
        return;
    }
    ui::navigateOnKey(box, key);
}

void TForm1::maskDaKeyDown(int &Key, Qt::KeyboardModifiers)
{
    dateBoxKeyDown(maskDa, maskA, Key);
}

void TForm1::maskAKeyDown(int &Key, Qt::KeyboardModifiers)
{
    dateBoxKeyDown(maskA, maskDa, Key);
}

// A from-date alone proposes the end of its year as the to-date.
void TForm1::maskDaExit()
{
    const QString from = maskDa->Text();
    // A half-typed date has fewer than eight digits and is left alone. Leaving the box at
    // 01/02/2024 with maskA empty passes 31122024 to it, the year being the four characters from
    // position 6; this keeps both dates in one year, as historyRangeChosen requires. The digits
    // are only counted, so an impossible day gets through here and is refused later by dateOfText.
    const bool fromComplete = std::count_if(from.begin(), from.end(), [](QChar c) { return c.isDigit(); }) == 8;
    if (fromComplete && maskA->IsEmpty())
        maskA->SetText(QStringLiteral("3112") + from.mid(6, 4));
}

// The help videos play from the program folder when they were installed
// with it, otherwise from the video site of the settings file (the maker's
// site when it names none); with neither the user is told.
void TForm1::PlayVideo(const QString &fileName)
{
    const QString local = ProgramFolder() + fileName;
    if (QFileInfo::exists(local)) {
        sys::OpenDocument(local);
        return;
    }
    // The path added below begins with a slash, so the site has to come without one at its end, as
    // MakerWebAddress() does.
    QString site = VideoSite(ProgramFolder());
    if (site.isEmpty())
        site = MakerWebAddress();
    const QString address = site + QStringLiteral("/FilmatoLocale.php?Video=/Video/") + fileName;
    // Both texts are captured by value, so the message can name the missing file and the address
    // whenever the callback runs.
    sys::OpenAddressOrTell(address, [this, local, address] {
        ShowError(this, QStringLiteral("Filmato non disponibile: manca il file \"%1\" e l'indirizzo \"%2\" non "
                                       "si può aprire (nessun programma del computer apre gli indirizzi web).")
                            .arg(local, address));
    });
}

void TForm1::BitBtn5Click() { PlayVideo(QStringLiteral("Tolvanera_Introduzione.mp4")); }
void TForm1::BitBtn9Click() { PlayVideo(QStringLiteral("Griglie.mp4")); }
void TForm1::BitBtn17Click() { PlayVideo(QStringLiteral("Stampe.mp4")); }
void TForm1::BitBtn18Click() { PlayVideo(QStringLiteral("Tolvanera_Storico.mp4")); }
void TForm1::BitBtn27Click() { PlayVideo(QStringLiteral("Stampe_Reports.mp4")); }
void TForm1::BitBtn2Click() { PlayVideo(QStringLiteral("Tolvanera_Archivio_Gruppi_Esami.mp4")); }
void TForm1::BitBtn3Click() { PlayVideo(QStringLiteral("Tolvanera_ArchivioEsami.mp4")); }
void TForm1::BitBtn12Click() { PlayVideo(QStringLiteral("Attivita_Avvisi_clienti.mp4")); }
void TForm1::BitBtn13Click() { PlayVideo(QStringLiteral("Attivita_Calendario.mp4")); }
void TForm1::BitBtn15Click() { PlayVideo(QStringLiteral("Attivita_Esportazioni.mp4")); }
void TForm1::BitBtn4Click() { PlayVideo(QStringLiteral("Tolvanera_PianoLavoro.mp4")); }

// Forms a pair with Memo1Exit: the look given on entering is taken off on leaving.
void TForm1::Memo1Enter()
{
    ui::paintFocused(Memo1);
}

void TForm1::Memo1Exit()
{
    ui::paintLeft(Memo1);
}

void TForm1::Memo1KeyDown(int &Key, Qt::KeyboardModifiers)
{
    ui::navigateOnKey(Memo1, Key);
}

void TForm1::btnHelpClick()
{
    ui::HelpHook::pressF1(btnHelp);
}

void TForm1::btnLavoraReteClick()
{
    // An empty name means that the user cancelled. The result of LavoraInRete is not needed,
    // because that method shows its own errors and on failure stays on the previous database.
    const QString chosen = ui::MessageService::openFile(this, OpenDialog1);
    if (!chosen.isEmpty())
        avvio().LavoraInRete(chosen);
}

// Common end for the Esci button and for closing the window, which arrives here through
// FormCloseQuery. The connection is closed before the program is told to end, while the data
// module still exists.
void TForm1::btnEsciClick()
{
    sys::CloseWindowTitled(QStringLiteral("Pranovelsk"));
    form_DB->Connessione.Close();
    TerminateApplication();
}

void TForm1::cmdConnessioneClick()
{
    ShowingErrors([] { form_DB->cmdConnessioneClick(); });
}

void TForm1::btnAttivitaOpzioniClick()
{
    // The form would otherwise open on the page where it was last left.
    frmOpzioni->PageControl1->setActivePageIndex(0);
    frmOpzioni->ShowModal();
}

void TForm1::Button2Click()
{
    frmDitta->ShowModal();
}

void TForm1::DittaXClick()
{
    // Each use of the key turns the button on or off, so a second press hides it again.
    Button2->setVisible(!Button2->isVisible());
}

// By the time the answer is given the connection is already closed and the program told to end, so
// there is no working window to go back to and closing is always allowed.
void TForm1::FormCloseQuery(bool &CanClose)
{
    btnEsciClick();
    CanClose = true;
}

void TForm1::FormClose()
{
    help::closeAllHelpWindows();
}

// Qt delivers the request to close the window here. The query comes first because its answer
// decides the rest; the help windows are closed only once it has agreed, and the base class
// completes the closing last.
void TForm1::closeEvent(QCloseEvent *event)
{
    bool canClose = true;
    FormCloseQuery(canClose);
    if (!canClose) {
        event->ignore();
        return;
    }
    FormClose();
    ui::Form::closeEvent(event);
}
