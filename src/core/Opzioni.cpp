/*
 * Builds and runs the options form, whose controls work on two shared datasets: TableOpzioni for
 * the options and Table12 for the logo and the online database. Bound controls edit those datasets
 * directly, while the two combo boxes, the password box and its tick are unbound: FormActivate
 * fills or resets them and spdSalvaClick writes them back. File, folder and logo buttons put the
 * dataset in edit mode and change a field, leaving the storing to the next save. spdIndietroClick
 * saves and then closes, so a failed save keeps the form open. form_DB must exist before the form
 * is built, because the controls take the addresses of its data sources.
 */
#include "core/Opzioni.h"

#include "core/DB.h"
#include "core/Globals.h"
#include "core/helpers/ProgramSettings.h"
#include "core/helpers/RecordHelpers.h"
#include "core/helpers/TextHelpers.h"
#include "core/pattern/ControlConventions.h"
#include "core/pattern/Toolbar.h"
#include "platform/db/Dataset.h"
#include "platform/db/PasswordHash.h"
#include "platform/scan/Scan.h"
#include "platform/system/Desktop.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBImage.h"
#include "platform/ui/HelpHook.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/SpeedButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

// Null at start, and the constructor does not set it.
TfrmOpzioni *frmOpzioni = nullptr;

namespace {

const QString ErrorTitle = QStringLiteral("Messaggio di errore");

// Looks the column up by name in the shared options dataset at each call. Writing through the
// result needs the dataset in edit mode, so the callers that store a value call Edit first.
db::Field *option(const char *name)
{
    return form_DB->TableOpzioni.FieldByName(QLatin1String(name));
}

// The same lookup in Table12, the dataset behind the logo and the Mysql group.
db::Field *company(const char *name)
{
    return form_DB->Table12.FieldByName(QLatin1String(name));
}

// A box's index of a stored number; a null reads as 0, a number the box
// has no item for selects nothing.
void selectStored(QComboBox *box, const db::Field *field)
{
    // Null is tested first, so a column never filled in selects the first item.
    const int index = field->IsNull() ? 0 : field->AsInteger();
    // With three items, a stored 2 selects the last one, while 3 or -1 gives -1, Qt's index for no
    // selection. The range depends on the items present, so the box has to be filled before this
    // runs.
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

// A folder or file button beside its edit.
QWidget *withButton(QWidget *edit, QWidget *button)
{
    // The row starts as a child of the edit's current parent, which is the form itself for edits
    // from optionEdit. Adding the row to a page's layout later moves it, with its contents, under
    // that page.
    auto *row = new QWidget(edit->parentWidget());
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The stretch of 1 gives the edit all spare width, and the button keeps its own.
    layout->addWidget(edit, 1);
    layout->addWidget(button);
    return row;
}

// The picture drawn on a white opaque bitmap of its own size: what the
// logo column holds, whatever the file's format.
QImage asBitmap(const QImage &picture)
{
    QImage bitmap(picture.size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the fill must come before the drawing. It also
    // decides what transparency becomes: a fully transparent pixel ends up white, and a
    // half-transparent black one mid grey.
    bitmap.fill(Qt::white);
    QPainter painter(&bitmap);
    painter.drawImage(0, 0, picture);
    return bitmap;
}

} // namespace

// Creates the toolbar and the four pages first and connects last, because connectHandlers uses the
// button pointers that the build methods set.
TfrmOpzioni::TfrmOpzioni(QWidget *parent)
    : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmOpzioni"));
    setWindowTitle(QStringLiteral("Opzioni"));
    setHelpContext(2200);
    // Help is the one title-bar icon asked for; the form's own way out is spdIndietro, which saves
    // before closing.
    setBorderIcons(biHelp);

    ToolBar1 = new Toolbar(this);
    spdSalva = ToolBar1->add(QStringLiteral("spdSalva"), QStringLiteral("Salva"),
                             QStringLiteral("Sava le modifiche effettuate"));
    // The button stays hidden but connected; spdSalvaClick normally runs through spdIndietroClick.
    spdSalva->setVisible(false);
    spdHelp = ToolBar1->add(QStringLiteral("spdHelp"), QStringLiteral("Aiuto"));
    spdIndietro = ToolBar1->add(QStringLiteral("spdIndietro"), QStringLiteral("Indietro"));
    PageControl1 = new ui::PageControl(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    buildGenerale(PageControl1->addPage(QStringLiteral("   Generale   "), QStringLiteral("tabGenerale")));
    buildLogo(PageControl1->addPage(QStringLiteral(" Logo  "), QStringLiteral("tabLogo")));
    buildStampa(PageControl1->addPage(QStringLiteral("   Stampa   "), QStringLiteral("tabStampa")));
    buildFtpMysql(PageControl1->addPage(QStringLiteral("Ftp-Mysql"), QStringLiteral("tabFtpMysql")));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ToolBar1);
    layout->addWidget(PageControl1, 1);
    resize(760, 440);
    connectHandlers();
}

// Makes an edit bound to one column of the options row; `name` is the object name and `field` the
// column. The form is only a first parent: the layout that takes the edit moves it to its page or
// group box.
ui::DBEdit *TfrmOpzioni::optionEdit(const char *name, const char *field)
{
    auto *edit = new ui::DBEdit(this);
    edit->setObjectName(QLatin1String(name));
    edit->setDataSource(&form_DB->SourceOpzioni);
    edit->setDataField(QLatin1String(field));
    UseFocusColours(edit);
    return edit;
}

// Takes a finished option edit and swaps its data source for the company one, so object name,
// column name and focus colours are set up in one place.
ui::DBEdit *TfrmOpzioni::companyEdit(const char *name, const char *field)
{
    ui::DBEdit *edit = optionEdit(name, field);
    edit->setDataSource(&form_DB->Source12);
    return edit;
}

// DBEdit1 is the one control here bound to the dataset. The others hold plain values that reach
// the options row in spdSalvaClick, so a new unbound control needs a line both there and in
// FormActivate.
void TfrmOpzioni::buildGenerale(QWidget *page)
{
    // Left without items here; FormActivate fills it with the main window's page captions.
    ComboBox1 = new QComboBox(page);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    DBEdit2 = new QLineEdit(page);
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    DBEdit2->setEchoMode(QLineEdit::Password);
    DBEdit2->setToolTip(QStringLiteral("Scrivere la nuova password; lasciare vuoto per non cambiarla"));
    UseFocusColours(DBEdit2);
    chkNessunaPassword = new QCheckBox(QStringLiteral("Nessuna password (l'avvio non la chiede)"), page);
    chkNessunaPassword->setObjectName(QStringLiteral("chkNessunaPassword"));
    cmbAzioneImportazioneVCard = new QComboBox(page);
    cmbAzioneImportazioneVCard->setObjectName(QStringLiteral("cmbAzioneImportazioneVCard"));
    // The position in this list is what gets stored: 0, 1 or 2. Reordering the entries or
    // inserting one before the end would change the meaning of numbers already saved.
    cmbAzioneImportazioneVCard->addItems(
        {QStringLiteral("Chiedi conferma"), QStringLiteral("Salta il record"), QStringLiteral("Aggiorna automaticamente")});
    DBEdit1 = optionEdit("DBEdit1", "CartellaEsportazioneDocumenti");
    SpeedButton20 = new ui::SpeedButton(QStringLiteral("..."), page);
    SpeedButton20->setObjectName(QStringLiteral("SpeedButton20"));
    SpeedButton20->setHint(QStringLiteral("Scegli la cartella"));
    SpeedButton19 = new ui::SpeedButton(QStringLiteral("Apri"), page);
    SpeedButton19->setObjectName(QStringLiteral("SpeedButton19"));
    SpeedButton19->setHint(QStringLiteral("Apri la cartella"));

    auto *folder = withButton(DBEdit1, SpeedButton20);
    // withButton places a single button, so the second one joins the row's layout afterwards, to
    // the right of the first.
    folder->layout()->addWidget(SpeedButton19);
    auto *fields = new QFormLayout(page);
    fields->addRow(QStringLiteral("Tab iniziale "), ComboBox1);
    fields->addRow(QStringLiteral("Password Amministratore"), DBEdit2);
    fields->addRow(QString(), chkNessunaPassword);
    fields->addRow(QStringLiteral("Azione Importazione VCard su duplicati"), cmbAzioneImportazioneVCard);
    fields->addRow(QStringLiteral("Cartella di esportazione Documenti"), folder);
}

// DBImage1 is bound to the Logo column and doubles as the source for exporting the picture, so
// what the buttons save is what the box holds.
void TfrmOpzioni::buildLogo(QWidget *page)
{
    DBImage1 = new ui::DBImage(page);
    DBImage1->setObjectName(QStringLiteral("DBImage1"));
    DBImage1->setDataSource(&form_DB->Source12);
    DBImage1->setDataField(QStringLiteral("Logo"));
    // This size also bounds scanned logos: Button7Click fits them into the box's contents, at most
    // 400 by 300 pixels.
    DBImage1->setFixedSize(400, 300);
    DBImage1->setStyleSheet(QStringLiteral("background: white"));
    const auto button = [page](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromUtf8(caption), page);
        b->setObjectName(QLatin1String(name));
        // In a dialog, Enter can click an auto-default button; switching that off keeps a stray
        // Enter from changing or clearing the logo.
        b->setAutoDefault(false);
        return b;
    };
    Button1 = button("Button1", "Modifica il Logo");
    Button9 = button("Button9", "Cancella");
    Button6 = button("Button6", "Carica da File");
    Button7 = button("Button7", "Acquisisci");
    Button8 = button("Button8", "Salva come immagine");

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {Button1, Button9, Button6, Button7, Button8})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *picture = new QVBoxLayout;
    picture->addWidget(new QLabel(QStringLiteral("Immagine in archivio"), page));
    picture->addWidget(DBImage1);
    picture->addStretch();
    auto *layout = new QHBoxLayout(page);
    layout->addLayout(picture);
    layout->addLayout(buttons);
    layout->addStretch();
}

// Check boxes and path edits are bound to the options row, so this page needs no code in
// FormActivate or spdSalvaClick. The two "..." buttons write the same columns as the edits beside
// them, through chooseLabelFile.
void TfrmOpzioni::buildStampa(QWidget *page)
{
    const auto check = [this, page](const char *name, const char *caption, const char *field) {
        auto *box = new ui::DBCheckBox(QString::fromUtf8(caption), page);
        box->setObjectName(QLatin1String(name));
        box->setDataSource(&form_DB->SourceOpzioni);
        box->setDataField(QLatin1String(field));
        return box;
    };
    DBCheckBox1 = check("DBCheckBox1", "Utilizza nelle stampe direttamente la Stampante di Default", "StampanteDefault");
    DBCheckBox1->setToolTip(QStringLiteral("Se abilitato, non viene richiesta quale stampante utilizzare"));
    DBCheckBox14 = check("DBCheckBox14", "Stampa Etichette Piccole", "EtichettePiccole");
    UseKeyNavigation(DBCheckBox14);
    DBEdit3 = optionEdit("DBEdit3", "MeteorProgramma");
    SpeedButton5 = new ui::SpeedButton(QStringLiteral("..."), page);
    SpeedButton5->setObjectName(QStringLiteral("SpeedButton5"));
    SpeedButton5->setHint(QStringLiteral("Trova il programma Metlabel"));
    DBEdit12 = optionEdit("DBEdit12", "MeteorFileTesto");
    SpeedButton6 = new ui::SpeedButton(QStringLiteral("..."), page);
    SpeedButton6->setObjectName(QStringLiteral("SpeedButton6"));
    SpeedButton6->setHint(QStringLiteral("Trova il file di testo di scambio"));

    auto *meteor = new QGroupBox(QStringLiteral("Stampanti Meteor - Programma  MetLabel"), page);
    auto *paths = new QFormLayout(meteor);
    paths->addRow(QStringLiteral("Percorso Programma  MetLabel"), withButton(DBEdit3, SpeedButton5));
    paths->addRow(QStringLiteral("Percorso File di scambio"), withButton(DBEdit12, SpeedButton6));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(DBCheckBox1);
    layout->addWidget(DBCheckBox14);
    layout->addWidget(meteor);
    layout->addStretch();
}

// The two groups belong to different records: FTP edits go to the options row and Mysql edits to
// the company row. A save therefore needs both posts of spdSalvaClick to store this page whole.
void TfrmOpzioni::buildFtpMysql(QWidget *page)
{
    DBEdit5 = optionEdit("DBEdit5", "ftpHost");
    DBEdit6 = optionEdit("DBEdit6", "ftpDirectory");
    DBEdit8 = optionEdit("DBEdit8", "ftpPorta");
    DBEdit7 = optionEdit("DBEdit7", "ftpUsername");
    DBEdit9 = optionEdit("DBEdit9", "ftpPassword");
    DBEdit10 = optionEdit("DBEdit10", "ftpFileDownload");
    DBEdit11 = optionEdit("DBEdit11", "ftpFileUpload");
    DBEdit17 = companyEdit("DBEdit17", "NomeHostOnline");
    DBEdit18 = companyEdit("DBEdit18", "NomeDbOnline");
    DBEdit21 = companyEdit("DBEdit21", "PortaDbOnline");
    DBEdit22 = companyEdit("DBEdit22", "PreCodice_DBOscommerce");
    DBEdit20 = companyEdit("DBEdit20", "UtenteDbOnline");
    DBEdit19 = companyEdit("DBEdit19", "PasswordDbOnline");
    // Kept as typed, since programs outside read them, but never shown.
    DBEdit9->setPasswordChar(QLatin1Char('*'));
    DBEdit19->setPasswordChar(QLatin1Char('*'));

    // Builds a titled box with one labelled row per pair, in list order. Labels are read as
    // Latin-1, unlike the UTF-8 captions of the other pages, so they have to stay plain ASCII.
    const auto group = [page](const QString &title, const std::initializer_list<std::pair<const char *, QWidget *>> &rows) {
        auto *box = new QGroupBox(title, page);
        auto *fields = new QFormLayout(box);
        for (const auto &[label, control] : rows)
            fields->addRow(QString::fromLatin1(label), control);
        return box;
    };
    auto *layout = new QHBoxLayout(page);
    layout->addWidget(group(QStringLiteral("FTP"), {{"Host", DBEdit5}, {"Cartella", DBEdit6}, {"Porta", DBEdit8},
                                                    {"Username", DBEdit7}, {"Password", DBEdit9},
                                                    {"File Download", DBEdit10}, {"File Upload", DBEdit11}}));
    layout->addWidget(group(QStringLiteral("Mysql"), {{"Host", DBEdit17}, {"Nome DB", DBEdit18}, {"Porta", DBEdit21},
                                                      {"Precodice Tabelle Oscommerce", DBEdit22},
                                                      {"Username", DBEdit20}, {"Password", DBEdit19}}));
}

void TfrmOpzioni::connectHandlers()
{
    connect(this, &ui::Form::activated, this, &TfrmOpzioni::FormActivate);
    // The table's type takes handlers that return nothing. spdSalvaClick returns a bool and does
    // not fit it, which is why it is connected on its own below.
    const std::pair<QAbstractButton *, void (TfrmOpzioni::*)()> clicks[] = {
        {spdIndietro, &TfrmOpzioni::spdIndietroClick},   {spdHelp, &TfrmOpzioni::spdHelpClick},
        {SpeedButton20, &TfrmOpzioni::SpeedButton20Click}, {SpeedButton19, &TfrmOpzioni::SpeedButton19Click},
        {SpeedButton5, &TfrmOpzioni::SpeedButton5Click},   {SpeedButton6, &TfrmOpzioni::SpeedButton6Click},
        {Button1, &TfrmOpzioni::btnModificaLogoClick},     {Button9, &TfrmOpzioni::Button9Click},
        {Button6, &TfrmOpzioni::Button6Click},             {Button7, &TfrmOpzioni::Button7Click},
        {Button8, &TfrmOpzioni::Button8Click},
    };
    for (const auto &[button, handler] : clicks)
        connect(button, &QAbstractButton::clicked, this, handler);
    connect(spdSalva, &QAbstractButton::clicked, this, &TfrmOpzioni::spdSalvaClick);
}

// The start pages are the main window's, read anew on every showing.
void TfrmOpzioni::FormActivate()
{
    // Without the clear, every activation would append the captions once more.
    ComboBox1->clear();
    // The caption source is a callable that may be unset; the box then stays empty and
    // selectStored leaves it without a selection.
    if (MainWindowPageCaptions)
        ComboBox1->addItems(MainWindowPageCaptions());
    // Must follow the filling, since selectStored checks the stored number against the item count.
    // A choice not yet saved is replaced by the stored one.
    selectStored(ComboBox1, option("TabIniziale"));
    selectStored(cmbAzioneImportazioneVCard, option("AzioneImportazioneVCard"));
    DBEdit2->clear();
    // Only whether the stored text is empty is used here; the hash itself never reaches the box.
    DBEdit2->setPlaceholderText(option("PasswordAmministratore")->AsString().isEmpty()
                                    ? QStringLiteral("nessuna password")
                                    : QStringLiteral("password impostata: scrivere per cambiarla"));
    // The tick is a one-time order to remove the password, not a stored state, so it starts off
    // even when no password is set.
    chkNessunaPassword->setChecked(false);
}

// Expects the options row to be in edit mode already, as spdSalvaClick arranges, and leaves the
// posting to it. The tick wins: with both a tick and a typed password, the password is removed.
// The typed text is not trimmed, so a single blank counts as a password and is hashed.
void TfrmOpzioni::storeAdministratorPassword()
{
    db::Field *stored = option("PasswordAmministratore");
    if (chkNessunaPassword->isChecked())
        stored->SetAsString(QString());
    else if (!DBEdit2->text().isEmpty())
        stored->SetAsString(db::hashPassword(DBEdit2->text()));
}

// Stores the options row first and the company row second, and stops at the first failure. Each
// post can fail in two ways: RunShowingErrors returns false, or the SaveResult tests false and its
// message is shown here. When the second post fails, the options are already stored.
bool TfrmOpzioni::spdSalvaClick()
{
    db::Dataset &options = form_DB->TableOpzioni;
    SaveResult saved;
    const bool written = RunShowingErrors(this, [&] {
        options.Edit();
        // Stores the page's position, not its caption, so the number depends on the order
        // MainWindowPageCaptions returns.
        option("TabIniziale")->SetAsInteger(ComboBox1->currentIndex());
        option("AzioneImportazioneVCard")->SetAsInteger(cmbAzioneImportazioneVCard->currentIndex());
        storeAdministratorPassword();
        saved = PostAndLocate(options, QStringLiteral("Id"));
    });
    if (!written)
        return false;
    if (!saved) {
        ShowError(this, saved.message);
        return false;
    }
    // Cleared only once the options row is stored: after a failure the typed password is still
    // there for another try, and after a success a second save does not hash and store it again.
    DBEdit2->clear();
    chkNessunaPassword->setChecked(false);
    // No Edit is needed here: changes to this row were already made by the bound edits and the
    // logo buttons, which put the table in edit mode themselves.
    if (!RunShowingErrors(this, [&saved] { saved = PostAndReposition(form_DB->Table12); }))
        return false;
    if (!saved) {
        ShowError(this, saved.message);
        return false;
    }
    return true;
}

void TfrmOpzioni::spdIndietroClick()
{
    // Closing depends on both rows being stored; otherwise the form stays open with the error
    // shown.
    if (spdSalvaClick())
        Close();
}

void TfrmOpzioni::spdHelpClick()
{
    ui::HelpHook::pressF1(this);
}

// A folder cancelled or gone leaves the stored one; the row is written by
// the next save.
void TfrmOpzioni::SpeedButton20Click()
{
    const QString folder = ui::MessageService::selectFolder(this, QStringLiteral("Cartella di esportazione Documenti"),
                                                            ArchivePath);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    // Writes the column DBEdit1 is bound to. Edit comes first because the dataset may still be in
    // browse state.
    RunShowingErrors(this, [&folder] {
        form_DB->TableOpzioni.Edit();
        option("CartellaEsportazioneDocumenti")->SetAsString(IncludeTrailingSeparator(folder));
    });
}

void TfrmOpzioni::SpeedButton19Click()
{
    db::Dataset &options = form_DB->TableOpzioni;
    // Text typed into a bound edit may not have reached the record yet. Pushing it in first means
    // that a folder just typed is the one opened, even before a save.
    if (options.State() != db::DatasetState::Browse)
        options.UpdateRecord();
    const db::Field *stored = option("CartellaEsportazioneDocumenti");
    // Only a null gets this message; an empty text goes on to the last one.
    if (stored->IsNull()) {
        ui::MessageService::messageBox(this, QStringLiteral("Attenzione manca la Cartella di Lavoro"), ErrorTitle);
        return;
    }
    const QString folder = stored->AsString();
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
        if (!sys::OpenDocument(folder))
            ShowError(this, QStringLiteral("Impossibile aprire la cartella \"%1\": manca il programma che apre "
                                           "le cartelle (xdg-open).")
                                .arg(folder));
        // The folder exists, so the method ends here whether or not it could be opened; the
        // message below is for a path that is empty, missing or not a folder.
        return;
    }
    ui::MessageService::messageBox(
        this, QStringLiteral("la Cartella: ") + folder + QStringLiteral(" non esiste più o non è raggiungibile!!!"),
        ErrorTitle);
}

// Common part of the two label file buttons: asks for a file and writes its path to the options
// column `field`. A cancelled dialog returns before Edit, so the dataset is left untouched.
void TfrmOpzioni::chooseLabelFile(const QString &filter, const QString &initialDir, const char *field)
{
    ui::FileDialogOptions dialog;
    dialog.filter = filter;
    dialog.initialDir = initialDir;
    const QString path = ui::MessageService::openFile(this, dialog);
    if (path.isEmpty())
        return;
    RunShowingErrors(this, [&] {
        form_DB->TableOpzioni.Edit();
        // The path is made absolute, so it does not depend on the current folder, and takes the
        // platform's separators: on Windows C:/Met/MetLabel.exe is stored as C:\Met\MetLabel.exe.
        option(field)->SetAsString(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    });
}

void TfrmOpzioni::SpeedButton5Click()
{
    // The filter is a caption and a pattern divided by a bar; the pattern here is one full file
    // name.
    chooseLabelFile(QStringLiteral("Programma MetLabel|MetLabel.exe"), QString(), "MeteorProgramma");
}

void TfrmOpzioni::SpeedButton6Click()
{
    chooseLabelFile(QStringLiteral("File di testo di interscambio Mirvostel-MetLabel|Mirvostel_MetLabel.txt"),
                    ProgramFolder(), "MeteorFileTesto");
}

// The image editor works on LogoDorn.bmp of the program folder; when the
// file is not there yet it is written from the stored logo, so that the
// editor opens the logo instead of nothing.
void TfrmOpzioni::btnModificaLogoClick()
{
    // Joined without a separator, so this relies on ProgramFolder ending in one.
    const QString file = ProgramFolder() + QStringLiteral("LogoDorn.bmp");
    // A file already there is opened as it is, not rewritten from the stored logo. This method
    // does not read the file back either: an edited picture enters the record when it is loaded
    // with Button6.
    if (!QFileInfo::exists(file)) {
        if (company("Logo")->IsNull()) {
            ShowError(this, QStringLiteral("Manca il file \"%1\" e in archivio non c'è un logo da modificare: "
                                           "caricare prima il logo da un file o da uno scanner.")
                                .arg(file));
            return;
        }
        // Fails, for example, when the program folder cannot be written to; no editor is started
        // then.
        if (!DBImage1->Picture().save(file, "BMP")) {
            ShowError(this, QStringLiteral("Impossibile scrivere il logo in \"%1\".").arg(file));
            return;
        }
    }
    if (!sys::OpenDocument(file))
        ShowError(this, QStringLiteral("Impossibile aprire \"%1\": manca il programma che apre le immagini "
                                       "(xdg-open).")
                            .arg(file));
}

void TfrmOpzioni::Button9Click()
{
    // Makes the column null, the state that btnModificaLogoClick and Button8Click test for. The
    // stored logo goes at the next save.
    RunShowingErrors(this, [] {
        form_DB->Table12.Edit();
        company("Logo")->Clear();
    });
}

// Takes a picture already flattened by asBitmap. It goes in through the bound image box rather
// than the field, and the table is put in edit mode first because the box works on its Logo
// column.
void TfrmOpzioni::setLogo(const QImage &picture)
{
    RunShowingErrors(this, [&] {
        form_DB->Table12.Edit();
        DBImage1->setPicture(picture);
    });
}

// BMP, JPEG and PNG files become a bitmap; a file of any other kind loads
// nothing.
void TfrmOpzioni::Button6Click()
{
    ui::FileDialogOptions dialog;
    dialog.filter = QStringLiteral(
        "Immagini (*.png;*.jpg;*.jpeg;*.bmp;)|*.png;*.jpg;*.jpeg;*.bmp;|Bitmaps (*.bmp)|*.bmp|Portable Network "
        "Graphics (*.png)|*.png|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg");
    const QString path = ui::MessageService::openPicture(this, dialog);
    if (path.isEmpty())
        return;
    // The suffix is lowered and "jpeg" folded into "jpg", so Foto.JPEG passes the check below as
    // "jpg".
    QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("jpeg"))
        ext = QStringLiteral("jpg");
    // A row that cannot be edited ends the load here, before any file is read.
    if (!RunShowingErrors(this, [] { form_DB->Table12.Edit(); }))
        return;
    if (ext != QLatin1String("bmp") && ext != QLatin1String("jpg") && ext != QLatin1String("png"))
        return;
    QImageReader reader(path, ext.toLatin1());
    // The suffix, not the content, names the decoder: a PNG renamed to .jpg goes to the JPEG one.
    // If no picture results, the reader's own error text is shown.
    reader.setDecideFormatFromContent(false);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        ShowError(this, QStringLiteral("Impossibile leggere l'immagine \"%1\": %2").arg(path, reader.errorString()));
        return;
    }
    // Stored at the file's full size, unlike a scan, which is scaled down to the box.
    setLogo(asBitmap(picture));
}

// The scanned picture fitted into the image box; nothing is said when
// there is no scanner or no picture.
void TfrmOpzioni::Button7Click()
{
    if (!scan::TwainLoadManager())
        return;
    const QImage scanned = scan::TwainAcquireImage(this);
    if (scanned.isNull())
        return;
    // FitInto has already worked out the target size, so scaled() is told to take it exactly
    // instead of applying an aspect rule of its own.
    const QSize size = scan::FitInto(scanned.size(), DBImage1->contentsRect().size());
    setLogo(asBitmap(scanned.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

// A name ending in "jpg" gets JPEG data, any other name BMP data.
void TfrmOpzioni::Button8Click()
{
    // With no logo there is nothing to export, so the dialog is not opened.
    if (company("Logo")->IsNull())
        return;
    const QString path = ui::MessageService::savePicture(this, form_DB->SavePictureDialog);
    if (path.isEmpty())
        return;
    // Compares the last three characters in lower case, so LOGO.JPG counts as JPEG too.
    const bool jpeg = path.right(3).toLower() == QLatin1String("jpg");
    // JPEG is written at quality 90; -1 leaves the setting to Qt's default for BMP.
    if (!DBImage1->Picture().save(path, jpeg ? "JPG" : "BMP", jpeg ? 90 : -1))
        ShowError(this, QStringLiteral("Impossibile scrivere l'immagine \"%1\".").arg(path));
}
