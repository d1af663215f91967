/*
 * Holds what the forms share: the connection with its datasets, the texts of the current query and
 * filter, and the boxes for notices and errors. The constructor only prepares the datasets; they
 * can be opened once the main window has opened the connection.
 */
#include "exporter/frmDB.h"

#include "platform/UserError.h"
#include "platform/ui/MessageService.h"

#include <QApplication>

namespace esportazioni {

QString ExportQuery;
QString ExportFilter;
QString HelpFilePath;
Tform_DB *form_DB = nullptr;

namespace {

void prepare(db::Dataset &dataset, db::Connection &connection, const QString &sql)
{
    dataset.setConnection(&connection);
    dataset.SQL().Add(sql);
    // Filtering is switched on once here, so callers only set a filter text or empty it.
    dataset.setFiltered(true);
}

} // namespace

Tform_DB::Tform_DB(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("form_DB"));
    prepare(TableQuery, Connessione, QStringLiteral("select * from QueryCreazioneStampe order by Descrizione"));
    prepare(TableDatiReportTestata, Connessione, QStringLiteral("select * from DatiReportTestata order by NomeReport"));
    prepare(TableDatiReportRighe, Connessione, QStringLiteral("select * from DatiReportRighe order by Ordinamento"));
    // A starting text only: listColumnsOf replaces it with the chosen query.
    prepare(TableStruttura, Connessione, QStringLiteral("select * from QueryCreazioneStampe order by Descrizione"));
}

void Tform_DB::reopenDefinitions()
{
    // TableStruttura is left out because it is opened only for a chosen query.
    for (db::Dataset *dataset : {&TableQuery, &TableDatiReportTestata, &TableDatiReportRighe}) {
        dataset->Close();
        dataset->Open();
    }
}

void Notice(QWidget *owner, const QString &text)
{
    ui::MessageService::messageBox(owner, text, QStringLiteral("Messaggio di Avviso"));
}

void ShowError(const QString &message)
{
    ui::MessageService::messageBox(QApplication::activeWindow(), message, QStringLiteral("Esportazioni"),
                                   ui::MessageButtons::Ok, ui::MessageIcon::Error);
}

bool ShowingErrors(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const UserError &error) {
        ShowError(error.message());
    } catch (const std::exception &error) {
        ShowError(QString::fromLocal8Bit(error.what()));
    }
    // Reached after either kind of failure; an exception of another type passes through to the
    // caller.
    return false;
}

} // namespace esportazioni
