#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DataSource.h"

#include <QObject>
#include <QString>
#include <functional>

// The export designer: named exports over the stored queries of the shared
// database, written as ";"-separated files.
class QWidget;

namespace esportazioni {

// The SELECT text of the query whose columns the main window lists; the
// filter dialog and the export read it.
extern QString ExportQuery;
// The WHERE clause the filter dialog builds: empty, or " Where " and the
// conditions the user added.
extern QString ExportFilter;
// The program's help file, known from the first activation on.
extern QString HelpFilePath;

// The data module: the program's one connection and its four datasets. It
// has no window; the forms reach it through form_DB.
class Tform_DB : public QObject {
    Q_OBJECT
public:
    explicit Tform_DB(QObject *parent = nullptr);

    db::Connection Connessione;

    db::Dataset TableQuery;
    db::Dataset TableDatiReportTestata;
    db::Dataset TableDatiReportRighe;
    db::Dataset TableStruttura;

    ui::DataSource SourceQuery{&TableQuery};
    ui::DataSource SourceDatiReportTestata{&TableDatiReportTestata};
    ui::DataSource SourceDatiReportRighe{&TableDatiReportRighe};
    ui::DataSource SourceStruttura{&TableStruttura};

    // Closes and reopens the three datasets of the stored queries and the
    // saved definitions. Throws db::Error.
    void reopenDefinitions();
};

extern Tform_DB *form_DB;

// A notice or refusal of the program's forms: a plain box titled
// "Messaggio di Avviso" with an OK button.
void Notice(QWidget *owner, const QString &text);

// The program's one way of showing a failure: a message box titled with
// the program's name and the failure's own words.
void ShowError(const QString &message);

// Runs a handler's work; a failure it throws is shown by ShowError and the
// program goes on. False when the work failed.
bool ShowingErrors(const std::function<void()> &work);

} // namespace esportazioni
