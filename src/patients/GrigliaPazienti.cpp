/*
 * Shows the patients in a multi-select grid with a search panel, vCard import and export, and a
 * window that collects e-mail addresses. The marked rows are what the address copy works on, and
 * it moves the list's own dataset while it reads them. Row colours are worked out at drawing time
 * from the patient's colour and the category's, with white standing for no colour. The same
 * convention holds when the card is prepared and when a new patient gets its first values.
 */
#include "patients/GrigliaPazienti.h"

#include "core/DB.h"
#include "core/pattern/ControlConventions.h"
#include "core/pattern/GridLayouts.h"
#include "core/pattern/SearchPanel.h"
#include "core/pattern/Toolbar.h"
#include "patients/IndirizziEmail.h"
#include "patients/PazientiDettaglio.h"
#include "patients/PazientiVCard.h"
#include "platform/db/Dataset.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ColorBox.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/SpeedButton.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

TfrmGrigliaPazienti *frmGrigliaPazienti = nullptr;

namespace {

const QString GridKey = QStringLiteral("frmGrigliaPazienti");

// A colour of its own: anything but none (0, black, or a null) and white.
bool isOwnColour(int bgr)
{
    return bgr > 0 && bgr != ui::clWhite;
}

// The patient's colour wins over the category's. Patient 255 with category 65280 gives 255;
// patient white or 0 with category 65280 gives 65280; 0 for both gives white.
int rowColour(int patientColour, int categoryColour)
{
    if (isOwnColour(patientColour))
        return patientColour;
    if (isOwnColour(categoryColour))
        return categoryColour;
    return ui::clWhite;
}

} // namespace

TfrmGrigliaPazienti::TfrmGrigliaPazienti(QWidget *parent)
    : ListForm(&form_DB->SourcePazienti, parent)
{
    setObjectName(QStringLiteral("frmGrigliaPazienti"));
    setWindowTitle(QStringLiteral("Pazienti"));
    setHelpContext(1100);
    setBorderIcons(biHelp);
    setWindowState(Qt::WindowMaximized);

    // SpeedButton1 to SpeedButton3 are the buttons ListForm already made, under a second name. A
    // change through one pointer shows through the other, and the new object names replace the
    // earlier ones.
    SpeedButton1 = spdHelp;
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton2 = spdIndietro;
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton3 = spdAvanti;
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    // Each new button goes in before SpeedButton2, so the calls run in screen order: import,
    // export, copy e-mail, then back.
    btImportaVCard = ToolBar1->insertBefore(SpeedButton2, QStringLiteral("btImportaVCard"),
                                            QStringLiteral("Importa vcard"),
                                            QStringLiteral("Importa in archivio i Dati di una VCard"));
    connect(btImportaVCard, &QAbstractButton::clicked, this, &TfrmGrigliaPazienti::btImportaVCardClick);
    btEsportaVCard = ToolBar1->insertBefore(SpeedButton2, QStringLiteral("btEsportaVCard"),
                                            QStringLiteral("Esporta vcard"),
                                            QStringLiteral("Esporta i record selezionati in Vcard"));
    connect(btEsportaVCard, &QAbstractButton::clicked, this, &TfrmGrigliaPazienti::btEsportaVCardClick);
    OpenDialog1.filter = QStringLiteral("Vcard|*.vcf");
    // Copied from the open dialog, so import and export offer the same kind of file.
    SaveDialog1.filter = OpenDialog1.filter;
    spdCopyEmail = ToolBar1->insertBefore(SpeedButton2, QStringLiteral("spdCopyEmail"), QStringLiteral("Copia email"));
    connect(spdCopyEmail, &QAbstractButton::clicked, this, &TfrmGrigliaPazienti::spdCopyEmailClick);

    // Lets several rows be marked; spdCopyEmailClick reads them through SelectedRows.
    DBGrid1->setMultiSelect(true);
    DBGrid1->Columns().Add(QStringLiteral("NominativoVisualizzato"), 394, QStringLiteral("Paziente"));
    DBGrid1->Columns().Add(QStringLiteral("Telefono"), 121);
    DBGrid1->Columns().Add(QStringLiteral("Cellulare"), 102);
    DBGrid1->Columns().Add(QStringLiteral("EMail"), 157, QStringLiteral("Email"));
    DBGrid1->Columns().Add(QStringLiteral("Comune"), 120);
    DBGrid1->Columns().Add(QStringLiteral("Provincia"), 35, QStringLiteral("Prov."));
    // The handler is stored without an instance, so it has to draw from the DrawCell alone and
    // cannot use the form's members.
    DBGrid1->OnDrawColumnCell = &TfrmGrigliaPazienti::DBGrid1DrawColumnCell;
    setGridLayout(GridKey, &form_DB->TableGriglie, NomeComputer);
    RegisterStartupGrid(GridKey, DBGrid1);
    addGridCommand(GridCommand::SelectAll, QStringLiteral("Seleziona tutti"), QStringLiteral("Selezionatutti1"));
    addGridCommand(GridCommand::SaveLayout, QStringLiteral("Salva la Griglia"), QStringLiteral("SalvalaGriglia1"));
    addGridCommand(GridCommand::RemoveColumn, QStringLiteral("Elimina Colonna"), QStringLiteral("EliminaColonna1"));
    addGridCommand(GridCommand::ResetLayout, QStringLiteral("Reset Griglia"), QStringLiteral("ResetGriglia1"));

    setDeleteQuestion(QStringLiteral("Sei sicuro di voler eliminare il paziente ?"));
    setFieldDefaults(QStringLiteral("Pazienti"), &form_DB->TablePersonalizzazioni);
    setInsertClearsSearch(true);

    buildSearchPanel();
}

void TfrmGrigliaPazienti::buildSearchPanel()
{
    GroupBox1 = new QGroupBox(QStringLiteral("Ricerche Per :"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    // Created in tab order.
    Edit1 = Named(new QLineEdit(GroupBox1), "Edit1");
    Edit6 = Named(new QLineEdit(GroupBox1), "Edit6");
    Edit2 = Named(new QLineEdit(GroupBox1), "Edit2");
    DBLookupComboBox1 = new ui::DBLookupComboBox(GroupBox1);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setListSource(&form_DB->SourceCategoriePazienti);
    // The box is not tied to a field of the patient; it only supplies the category key for the
    // search condition on Categoria_ID.
    DBLookupComboBox1->setKeyField(QStringLiteral("Id"));
    DBLookupComboBox1->setListField(QStringLiteral("Descrizione"));
    Edit3 = Named(new QLineEdit(GroupBox1), "Edit3");
    Edit4 = Named(new QLineEdit(GroupBox1), "Edit4");
    Edit5 = Named(new QLineEdit(GroupBox1), "Edit5");
    Filtra = new ui::SpeedButton(QStringLiteral("cerca"), GroupBox1);
    Filtra->setObjectName(QStringLiteral("Filtra"));
    BitBtn3 = new ui::BitBtn(QStringLiteral("reset"), GroupBox1);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));

    auto *boxes = new QGridLayout(GroupBox1);
    // The result is the first column after the boxes. With a result of 7, Filtra goes into column
    // 7 and BitBtn3 into 8.
    int column = LayOutSearchColumns(boxes, {{"Cognome", Edit1},
                                             {"Nome", Edit6},
                                             {"Comune", Edit2},
                                             {"Categoria", DBLookupComboBox1},
                                             {"Provincia", Edit3},
                                             {"Cellulare", Edit4},
                                             {" Note", Edit5}});
    boxes->addWidget(Filtra, 1, column++);
    boxes->addWidget(BitBtn3, 1, column);
    mainLayout()->addWidget(GroupBox1);

    // The conditions stand in this order, whatever the tab order.
    auto *panel = new SearchPanel(this, &form_DB->SourcePazienti, SearchKeys::MoveThenSearch);
    panel->addText(Edit1, QStringLiteral("Cognome"));
    panel->addText(Edit2, QStringLiteral("Comune"));
    panel->addText(Edit4, QStringLiteral("Cellulare"));
    panel->addText(Edit3, QStringLiteral("Provincia"));
    panel->addText(Edit5, QStringLiteral("Note"));
    panel->addText(Edit6, QStringLiteral("Nome"));
    // Unlike the text boxes above, this condition works on the chosen key and not on the
    // description shown in the box.
    panel->addLookup(DBLookupComboBox1, QStringLiteral("Categoria_ID"));
    setSearchPanel(panel);
    // Both handlers go through search(), so they are connected after the panel has been set.
    connect(Filtra, &QAbstractButton::clicked, this, &TfrmGrigliaPazienti::FiltraClick);
    connect(BitBtn3, &QAbstractButton::clicked, this, &TfrmGrigliaPazienti::BitBtn3Click);
}

DetailForm *TfrmGrigliaPazienti::detailForm() const
{
    return frmPazientiDettaglio;
}

void TfrmGrigliaPazienti::FiltraClick()
{
    // Runs the panel built in buildSearchPanel, with the conditions as they stand in the boxes at
    // the click.
    search()->run();
}

void TfrmGrigliaPazienti::BitBtn3Click()
{
    search()->reset();
}

// The card opens on the patient's own colour, white when it has none.
void TfrmGrigliaPazienti::prepareDetail()
{
    // Only the patient's colour counts here, unlike in the grid: a patient with 0 in a coloured
    // category has a tinted row but opens on white.
    const int colour = dataset().FieldByName(QStringLiteral("NumeroColore"))->AsInteger();
    frmPazientiDettaglio->ColorBox1->setSelected(colour > 0 ? colour : ui::clWhite);
}

void TfrmGrigliaPazienti::setInitialValues(db::Dataset &dataset)
{
    // White does not count as a colour of its own in isOwnColour, so a new patient's row takes the
    // category's colour until another one is chosen.
    dataset.FieldByName(QStringLiteral("NumeroColore"))->SetAsInteger(ui::clWhite);
    dataset.FieldByName(QStringLiteral("PrivacyFirmata"))->SetAsBoolean(false);
    dataset.FieldByName(QStringLiteral("Sesso"))->SetAsString(QStringLiteral("F"));
    // Stored as a definite false, because in SQL a null would match neither a test for true nor
    // one for false.
    dataset.FieldByName(QStringLiteral("Annullato"))->SetAsBoolean(false);
}

void TfrmGrigliaPazienti::btImportaVCardClick()
{
    ImportPatientsVCard(this, OpenDialog1);
}

void TfrmGrigliaPazienti::btEsportaVCardClick()
{
    // The grid itself is passed along, so the export can reach the marked rows as well as the
    // data.
    ExportPatientsVCard(this, *DBGrid1, SaveDialog1);
}

void TfrmGrigliaPazienti::spdCopyEmailClick()
{
    // The marked rows are taken as a list of bookmarks before the dataset moves, so the loop below
    // does not depend on the grid while it walks.
    const QList<qint64> chosen = DBGrid1->SelectedRows();
    if (chosen.isEmpty()) {
        ui::MessageService::messageBox(this, QStringLiteral("Attenzione devi selezionare i contatti per copiare le email"),
                                       QStringLiteral("Messaggio di errore"), ui::MessageButtons::Ok,
                                       ui::MessageIcon::None);
        // Leaves before the address window is touched, so what an earlier copy gathered is still
        // there.
        return;
    }
    // The window is shared and keeps its lines between uses; without this the new addresses would
    // be added to the old ones.
    frmIndirizziEmail->RichEdit1->clearLines();
    const bool gathered = RunShowingErrors(this, [&] {
        db::Dataset &set = dataset();
        for (const qint64 bookmark : chosen) {
            // This moves the list's own dataset, so afterwards the current row is the last marked
            // one and not the one the user was on.
            set.GotoBookmark(bookmark);
            const QString address = set.FieldByName(QStringLiteral("EMail"))->AsString();
            // Patients without an address are passed over silently. Each address gets a comma and
            // a blank after it, the last one included.
            if (!address.isEmpty())
                frmIndirizziEmail->RichEdit1->addLine(address + QStringLiteral(", "));
        }
    });
    // An error on the way has already been shown and leaves the list incomplete, so the window
    // stays closed. If no marked patient has an address, it opens empty.
    if (gathered)
        frmIndirizziEmail->ShowModal();
}

// Every cell of a row in the row's colour, the selection included; the
// current and the marked rows show by a frame in the highlight colour.
void TfrmGrigliaPazienti::DBGrid1DrawColumnCell(ui::DrawCell &cell)
{
    // Both colours are asked for by field name because neither is among the grid's columns.
    const int brush = rowColour(cell.FieldAsInteger(QStringLiteral("NumeroColore")),
                                cell.FieldAsInteger(QStringLiteral("ColoreCategoria")));
    // Covers the whole cell, so it has to come before the frame and the text.
    cell.Canvas.fillRect(cell.Rect, ui::toQColor(brush));
    if (cell.Selected || cell.Current) {
        const QColor frame = QApplication::palette().color(QPalette::Highlight);
        // The frame is a bar of 2 pixels at the top and one at the bottom of each cell. Side by
        // side the cells join them into two lines along the row, which is why no vertical edges
        // are drawn.
        cell.Canvas.fillRect(QRect(cell.Rect.left(), cell.Rect.top(), cell.Rect.width(), 2), frame);
        // QRect::bottom() is the last row inside the rectangle. In a cell with top 0 and height 20
        // it is 19, so the bar starts at 18 and fills rows 18 and 19.
        cell.Canvas.fillRect(QRect(cell.Rect.left(), cell.Rect.bottom() - 1, cell.Rect.width(), 2), frame);
    }
    QFont font = cell.Canvas.font();
    // Bold tells a marked row from one that is merely current, as both have the frame. Setting it
    // each time also takes bold off again if the canvas still has it from an earlier cell.
    font.setBold(cell.Selected);
    cell.Canvas.setFont(font);
    cell.Canvas.setPen(ui::toQColor(ui::clBlack));
    // The shift of 2 pixels from the left and the top keeps the text clear of the upper bar of the
    // frame.
    cell.Canvas.drawText(cell.Rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, cell.Text);
}
