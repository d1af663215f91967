#include "patients/AvvisiPazienti_Griglia.h"

#include "core/DB.h"
#include "core/helpers/TextHelpers.h"
#include "core/pattern/ControlConventions.h"
#include "core/pattern/Toolbar.h"
#include "platform/db/DbError.h"
#include "platform/ui/CheckListBox.h"
#include "platform/ui/HelpHook.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

TfrmAvvisiPazienti_Griglia *frmAvvisiPazienti_Griglia = nullptr;

namespace {

// The key after the separator is a plain number, so the last "|" of an entry is the one added by
// LoadPatients, even when the name contains the character itself.
const QChar KeySeparator = QLatin1Char('|');

// What the list shows of an entry: everything before its last "|".
QString shownName(const QString &entry)
{
    // "   Rossi Anna|42" gives "   Rossi Anna"; the three leading blanks stay and serve as the
    // left margin of the drawn text. An entry without a separator comes back whole, because left()
    // returns the entire string for -1.
    return entry.left(entry.lastIndexOf(KeySeparator));
}

} // namespace

TfrmAvvisiPazienti_Griglia::TfrmAvvisiPazienti_Griglia(QWidget *parent)
    : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmAvvisiPazienti_Griglia"));
    setWindowTitle(QStringLiteral("Avvisi per Pazienti"));
    setHelpContext(1600);
    setBorderIcons(biHelp);
    setWindowState(Qt::WindowMaximized);
    resize(1024, 640);

    // Step 2 sets the query before every use.
    TableTempPazienti.setConnection(&form_DB->Connessione);
    TableTempPazienti.SQL().Add(
        QStringLiteral("SELECT distinct Pazienti.NominativoVisualizzato,Pazienti.Id FROM Pazienti"));

    ToolBar1 = new Toolbar(this);
    spdHelp = ToolBar1->add(QStringLiteral("spdHelp"), QStringLiteral("Aiuto"));
    spdIndietro = ToolBar1->add(QStringLiteral("spdIndietro"), QStringLiteral("Indietro"));
    btnStampa = ToolBar1->add(QStringLiteral("btnStampa"), QStringLiteral("Stampa"));

    CheckListBox1 = new ui::CheckListBox(this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    CheckListBox1->setColumns(3);
    // The entries hold the key as well as the name, so the drawing goes through this handler,
    // which cuts the key off.
    CheckListBox1->OnDrawItem = [this](QPainter &canvas, int index, const QRect &rect) {
        CheckListBox1DrawItem(canvas, index, rect);
    };
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    SelezionaTutti = PopupMenu1->addAction(QStringLiteral("Seleziona tutti"));
    SelezionaTutti->setObjectName(QStringLiteral("SelezionaTutti"));
    NessunaSelezione = PopupMenu1->addAction(QStringLiteral("Nessuna selezione"));
    NessunaSelezione->setObjectName(QStringLiteral("NessunaSelezione"));
    // Qt emits customContextMenuRequested only under this policy; the connection at the end of the
    // constructor then opens the menu.
    CheckListBox1->setContextMenuPolicy(Qt::CustomContextMenu);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ToolBar1);
    layout->addWidget(CheckListBox1, 1);

    connect(spdHelp, &QAbstractButton::clicked, this, &TfrmAvvisiPazienti_Griglia::spdHelpClick);
    connect(spdIndietro, &QAbstractButton::clicked, this, &TfrmAvvisiPazienti_Griglia::spdIndietroClick);
    connect(btnStampa, &QAbstractButton::clicked, this, &TfrmAvvisiPazienti_Griglia::btnStampaClick);
    connect(SelezionaTutti, &QAction::triggered, this, &TfrmAvvisiPazienti_Griglia::SelezionaTuttiClick);
    connect(NessunaSelezione, &QAction::triggered, this, &TfrmAvvisiPazienti_Griglia::NessunaSelezioneClick);
    // For a scrolling view the requested position is in viewport coordinates, so it is mapped from
    // the viewport and not from the list itself.
    connect(CheckListBox1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(CheckListBox1->viewport()->mapToGlobal(at)); });
}

void TfrmAvvisiPazienti_Griglia::LoadPatients(const QString &sql)
{
    TableTempPazienti.Close();
    TableTempPazienti.SQL().Clear();
    TableTempPazienti.SQL().Add(sql);
    TableTempPazienti.Open();

    CheckListBox1->setUpdatesEnabled(false);
    CheckListBox1->clear();
    const db::Field *name = TableTempPazienti.FieldByName(QStringLiteral("NominativoVisualizzato"));
    const db::Field *key = TableTempPazienti.FieldByName(QStringLiteral("Id"));
    QStringList entries;
    for (TableTempPazienti.First(); !TableTempPazienti.Eof(); TableTempPazienti.Next()) {
        const QString shown = name->AsString();
        if (!shown.isEmpty())
            entries.append(QStringLiteral("   ") + shown + KeySeparator + QString::number(key->AsInteger()));
    }
    CheckListBox1->addEntries(entries);
    SelezionaTuttiClick();
    CheckListBox1->setUpdatesEnabled(true);
}

// Takes the text after the last separator: in "Rossi|Bianchi|42" that one is at position 13, so
// the text from 14 on is "42" and the key 42. Without a separator the whole text is converted, and
// text that is no number gives 0.
int TfrmAvvisiPazienti_Griglia::PatientKey(const QString &entry)
{
    return entry.mid(entry.lastIndexOf(KeySeparator) + 1).toInt();
}

void TfrmAvvisiPazienti_Griglia::CheckListBox1DrawItem(QPainter &canvas, int index, const QRect &rect)
{
    // The background is filled before the name is drawn; in the opposite order it would cover the
    // text.
    canvas.fillRect(rect, CheckListBox1->palette().color(QPalette::Base));
    canvas.setFont(CheckListBox1->font());
    canvas.setPen(CheckListBox1->palette().color(QPalette::Text));
    canvas.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    shownName(CheckListBox1->entryText(index)));
}

void TfrmAvvisiPazienti_Griglia::SelezionaTuttiClick()
{
    CheckListBox1->setAllChecked(true);
}

void TfrmAvvisiPazienti_Griglia::NessunaSelezioneClick()
{
    CheckListBox1->setAllChecked(false);
}

void TfrmAvvisiPazienti_Griglia::spdHelpClick()
{
    ui::HelpHook::pressF1(this);
}

void TfrmAvvisiPazienti_Griglia::spdIndietroClick()
{
    Close();
}

// Walks the list and not the dataset, so the result follows the ticks at the moment of the call.
// The keys come in list order, and the result is empty when nothing is ticked.
QList<int> TfrmAvvisiPazienti_Griglia::tickedPatients() const
{
    QList<int> patients;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        if (CheckListBox1->Checked(i))
            patients.append(PatientKey(CheckListBox1->entryText(i)));
    return patients;
}

// The letters go to the ticked patients, in list order. The list stays:
// the ticks can be changed and the letters printed again.
void TfrmAvvisiPazienti_Griglia::btnStampaClick()
{
    const QList<int> patients = tickedPatients();
    if (patients.isEmpty()) {
        ui::MessageService::messageBox(
            this, QStringLiteral("Attenzione nessun paziente selezionato: spuntare i pazienti a cui stampare l'avviso."),
            QStringLiteral("Messaggio di avviso"), ui::MessageButtons::Ok);
        return;
    }
    // On failure recordTickedPatients has already shown the reason, so nothing more is reported
    // here.
    if (recordTickedPatients(patients))
        startPrint();
}

// This workstation's patients of the print, replaced all at once: when a
// write fails the rows of the last print stay as they were.
bool TfrmAvvisiPazienti_Griglia::recordTickedPatients(const QList<int> &patients)
{
    db::Connection &connection = form_DB->Connessione;
    // The name goes between single quotes in both statements below, which add those quotes
    // themselves.
    const QString workstation = QuoteSqlText(NomeComputer);
    db::Command command(&connection);
    try {
        connection.BeginTrans();
        command.CommandText = QStringLiteral("delete * from TempAvvisiPazienti where NomeComputer ='") + workstation
            + QStringLiteral("'");
        command.Execute();
        // One row per patient: keys 12 and 42 give two inserts with the same workstation name.
        // They share the transaction of the delete, so a failure at the second undoes the first as
        // well.
        for (const int patient : patients) {
            command.CommandText = QStringLiteral("insert into TempAvvisiPazienti (NomeComputer, Paziente_ID) VALUES('")
                + workstation + QStringLiteral("',") + QString::number(patient) + QStringLiteral(")");
            command.Execute();
        }
        connection.CommitTrans();
        return true;
    } catch (const db::Error &error) {
        // The error may come from BeginTrans itself, and then there is no transaction to roll
        // back.
        if (connection.inTransaction())
            connection.RollbackTrans();
        ShowError(this, QStringLiteral("Impossibile preparare la stampa degli avvisi, che non è stata avviata: ")
                            + error.message());
        return false;
    }
}

void TfrmAvvisiPazienti_Griglia::startPrint()
{
    // Button2Click takes no argument, so the kind of print is left in this shared variable before
    // the call.
    TipoStampa = StampaAvvisi;
    try {
        RunShowingErrors(this, [] { form_DB->Button2Click(); });
    } catch (const PrintStartError &error) {
        // Handles the PrintStartError that gets past RunShowingErrors; its text is read as UTF-8.
        ShowError(this, QString::fromUtf8(error.what()));
    }
}
