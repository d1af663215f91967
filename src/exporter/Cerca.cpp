/*
 * Lets the user pick or delete a saved export definition. The grid is bound to the data source in
 * form_DB, so the dialog works on that shared dataset and keeps no list of its own. Prosegui and a
 * double click both end in choose(), which records the choice and closes. Cancella deletes the
 * dataset's current definition and leaves the dialog open.
 */
#include "exporter/Cerca.h"

#include "exporter/frmDB.h"
#include "platform/db/Dataset.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/MessageService.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

namespace esportazioni {

TfrmCerca *frmCerca = nullptr;

TfrmCerca::TfrmCerca(QWidget *parent)
    : ui::Form(parent),
      DBGrid1(new ui::DBGrid(this)),
      BitBtn2(new ui::BitBtn(QStringLiteral("Cancella"), this)),
      BitBtn1(new ui::BitBtn(QStringLiteral("Prosegui"), this))
{
    setObjectName(QStringLiteral("frmCerca"));
    setWindowTitle(QStringLiteral("Cerca"));
    setHelpContext(600);
    setBorderIcons(biHelp);

    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The grid takes the address of a member of form_DB, so form_DB must exist before this dialog
    // is constructed.
    DBGrid1->setDataSource(&form_DB->SourceDatiReportTestata);
    DBGrid1->Columns().Add(QStringLiteral("NomeReport"), 360, QStringLiteral("Nome Esportazione"));
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2->setGlyph(style()->standardIcon(QStyle::SP_TrashIcon), QSize(24, 24));
    BitBtn1->setGlyph(style()->standardIcon(QStyle::SP_DialogApplyButton), QSize(24, 24));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn2);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    auto *whole = new QVBoxLayout(this);
    whole->addWidget(DBGrid1, 1);
    whole->addLayout(buttons);
    resize(440, 400);

    connect(DBGrid1, &ui::DBGrid::dblClick, this, &TfrmCerca::DBGrid1DblClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmCerca::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmCerca::BitBtn2Click);
}

void TfrmCerca::choose()
{
    // Set before Close(), so that whatever runs on closing already sees the choice. A dialog
    // closed any other way leaves the flag as it was.
    chosen = true;
    Close();
}

void TfrmCerca::DBGrid1DblClick()
{
    choose();
}

void TfrmCerca::BitBtn1Click()
{
    choose();
}

// The definition's two rows go first, then its header row; the dialog
// stays open on the definitions left.
void TfrmCerca::BitBtn2Click()
{
    db::Dataset &headers = form_DB->TableDatiReportTestata;
    // With no definition left there is no current row to take an ID from.
    if (headers.IsEmpty())
        return;
    if (ui::MessageService::messageBox(this, QStringLiteral("Sei sicuro di voler eliminare l'Esportazione?"),
                                       QStringLiteral("Messaggio di avviso"), ui::MessageButtons::YesNo,
                                       ui::MessageIcon::Question)
        != ui::MessageAnswer::Yes)
        return;
    ShowingErrors([&headers] {
        db::Connection &connection = form_DB->Connessione;
        connection.BeginTrans();
        try {
            db::Command command(&connection);
            // The ID must be read while the header row is still current, hence before
            // headers.Delete().
            command.CommandText = QStringLiteral("delete * from DatiReportRighe where TestataReport_ID = ")
                + QString::number(headers.FieldByName(QStringLiteral("ID"))->AsInteger());
            command.Execute();
            headers.Delete();
            connection.CommitTrans();
        } catch (...) {
            // Undoes both deletions together, then reads the headers again so that the grid
            // matches the database. The rethrow hands the error to ShowingErrors.
            connection.RollbackTrans();
            headers.Requery();
            throw;
        }
    });
}

} // namespace esportazioni
