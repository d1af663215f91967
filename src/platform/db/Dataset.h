#pragma once

#include "platform/db/Column.h"
#include "platform/db/EditBuffer.h"
#include "platform/db/RowView.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace db {

class Connection;
class Dataset;
class QueryReader;

enum class DatasetState { Inactive, Browse, Edit, Insert };

// One column of an open dataset, seen through the dataset's current row
// (its edit buffer while editing). Owned by the dataset; valid while open.
class Field {
public:
    const QString &FieldName() const { return m_column.name; }
    FieldKind Kind() const { return m_column.kind; }
    int DataType() const;  // the form library's field-type number
    int AdoType() const;   // ADO's type number
    int Size() const { return m_column.size; } // text length, 0 when unlimited
    bool ReadOnly() const { return m_column.readOnly; }
    int Index() const { return m_index; }
    const QString &originTable() const { return m_column.originTable; }
    const QString &originColumn() const { return m_column.originColumn; }

    // Value conversions as the forms use them: "True"/"False" into yes/no,
    // Italian short dates (dd/mm/yyyy [hh:mm[:ss]]) into dates, numbers with
    // a decimal comma; "" stays "" for text and is Null for other kinds.
    QVariant Value() const;
    void SetValue(const QVariant &value);
    QString AsString() const;
    void SetAsString(const QString &value) { SetValue(value); }
    int AsInteger() const;
    void SetAsInteger(int value) { SetValue(qint64(value)); }
    qint64 AsLargeInt() const;
    double AsFloat() const;
    void SetAsFloat(double value) { SetValue(value); }
    bool AsBoolean() const;
    void SetAsBoolean(bool value) { SetValue(value); }
    QDateTime AsDateTime() const;
    void SetAsDateTime(const QDateTime &value) { SetValue(value); }
    QByteArray AsBytes() const;
    void SetAsBytes(const QByteArray &value) { SetValue(value); }
    bool IsNull() const;
    void Clear() { SetValue(QVariant()); }

    // The text a control shows: OnGetText when set, else AsString.
    QString DisplayText() const;
    std::function<void(Field &field, QString &text, bool displayText)> OnGetText;

private:
    friend class Dataset;
    Dataset *m_dataset = nullptr;
    Column m_column;
    int m_index = 0;
};

// Dates carry no time zone: the layer keeps them as UTC-spec values built
// from their date and time parts, which also spares a zone lookup per row.
QDateTime naiveDateTime(const QDate &date, const QTime &time = QTime(0, 0));
QDateTime naiveDateTime(const QDateTime &dateTime);

// The first year a date may have: a year typed with fewer digits ("024",
// "0024") is a slip of the keyboard, not the year 24.
constexpr int FirstDateYear = 1000;

// Turns a value of any type into the stored type of a kind; throws db::Error
// with a clear message when it cannot ("abc" into a number, "31/02/2024").
QVariant convertToKind(const QVariant &value, FieldKind kind);
// Text of a stored value as the form library shows it (dates dd/mm/yyyy,
// decimal comma, yes/no as "True"/"False").
QString valueToText(const QVariant &value, FieldKind kind);

// The query dataset of the forms (TADOQuery): a client-side cursor over
// the rows of its SQL, with filter and sort applied in memory, and edits
// written through to the base table by its key.
class Dataset : public QObject {
    Q_OBJECT
public:
    using Bookmark = RowView::Bookmark;

    explicit Dataset(Connection *connection = nullptr, QObject *parent = nullptr);
    ~Dataset() override;

    void setConnection(Connection *connection);
    Connection *connection() const { return m_connection; }

    // The SQL text list (TStrings): the Jet text as the code wrote it.
    class SqlText {
    public:
        void Clear() { m_lines.clear(); }
        void Add(const QString &line) { m_lines.append(line); }
        QString Text() const { return m_lines.join(QLatin1Char('\n')); }
        void setText(const QString &text) { m_lines = QStringList{text}; }
        const QStringList &lines() const { return m_lines; }
    private:
        QStringList m_lines;
    };
    SqlText &SQL() { return m_sql; }
    const SqlText &SQL() const { return m_sql; }

    bool Active() const { return m_state != DatasetState::Inactive; }
    void setActive(bool active) { active ? Open() : Close(); }
    void Open();   // throws db::Error; the filter and sort stay in force
    void Close();  // discards a pending edit
    void Requery(); // re-runs the SQL, drops a pending edit, cursor on first

    // Runs the SQL as Open does but keeps no row: each row's values, one
    // per field in field order, go to `visit` as they are read. For work
    // that reads every row of a large result once, such as an export. The
    // dataset must be closed and stays so; Fields() then name the columns
    // and their kinds (an expression column's values keep their own type).
    // Returns the number of rows. Throws db::Error.
    int ReadEachRow(const std::function<void(const QVariant *values)> &visit);

    QString Filter() const { return m_filterText; }
    void setFilter(const QString &text); // posts a pending edit first
    bool Filtered() const { return m_filtered; }
    void setFiltered(bool filtered);
    QString Sort() const { return m_sortText; }
    void setSort(const QString &text); // "Field [ASC|DESC][, ...]"

    int RecordCount() const;
    int RecNo() const { return m_rows.current() + 1; } // 1-based, 0 when empty
    bool IsEmpty() const { return RecordCount() == 0; }
    void First();
    void Prior();
    void Next();
    void Last();
    bool Eof() const { return m_rows.eof(); }
    bool Bof() const { return m_rows.bof(); }
    // Moves to view row `index` (0-based) of the filtered, sorted rows.
    void moveTo(int index);

    // Exact comparison, letter case counts; the cursor stays when nothing
    // matches.
    bool Locate(const QString &fieldName, const QVariant &value);

    Bookmark GetBookmark() const;
    bool BookmarkValid(Bookmark bookmark) const;
    void GotoBookmark(Bookmark bookmark);

    DatasetState State() const { return m_state; }
    void Insert();
    void Edit();
    // Throws db::Error; the typed values stay on failure. A bound control
    // that cannot write its pending value makes it throw PendingValueError
    // before anything is written.
    void Post();
    void Cancel();
    void Delete();
    // Asks the bound controls for their pending values; PendingValueError
    // when one cannot be written.
    void UpdateRecord();

    int FieldCount() const { return int(m_fields.size()); }
    Field *Fields(int index) const { return m_fields.at(index).get(); }
    Field *FieldByName(const QString &name) const; // throws when missing
    Field *FindField(const QString &name) const;   // nullptr when missing

    // Reading any visible row without moving the cursor (grids).
    QVariant valueAt(int index, int fieldIndex) const;
    Bookmark bookmarkAt(int index) const;
    int currentIndex() const { return m_rows.current(); }
    // The view row of a bookmark, -1 when not visible; constant time, so
    // callers may ask it for every row (BookmarkValid and GotoBookmark too).
    int indexOfBookmark(Bookmark bookmark) const;

    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }

Q_SIGNALS:
    void rowChanged();           // the cursor moved
    void dataChanged(int field); // a field of the current row changed; -1: all
    void stateChanged();         // Browse, Edit, Insert, Inactive
    void layoutChanged();        // opened, closed, requeried, filter or sort
    // Controls must write pending values now; one that cannot sets
    // `complete` false (the others then leave theirs pending).
    void updateRecordRequested(bool &complete);

private:
    friend class Field;

    bool editing() const { return m_state == DatasetState::Edit || m_state == DatasetState::Insert; }
    QVariant currentValue(int fieldIndex) const;
    void setCurrentValue(int fieldIndex, const QVariant &value);
    void requireActive() const;
    void postIfEditing();
    void takePendingValues();
    std::unique_ptr<QueryReader> openQuery() const;
    void adoptColumns(const std::vector<Column> &columns);
    void prepareWriteBack(const std::vector<Column> &columns);
    void compileFilter();
    void rebuildView();
    void setState(DatasetState state);
    void notifyRow();
    void notifyData(int field);
    void notifyLayout();

    Connection *m_connection = nullptr;
    SqlText m_sql;
    DatasetState m_state = DatasetState::Inactive;
    std::vector<std::unique_ptr<Field>> m_fields;
    RowView m_rows;
    EditBuffer m_buffer; // the current row while editing or inserting
    QString m_filterText;
    bool m_filtered = false;
    std::shared_ptr<const CompiledFilter> m_filter;
    QString m_sortText;
    std::vector<RowView::SortKey> m_sortKeys;
    int m_disableCount = 0;
    bool m_pendingNotify = false;
};

// A statement object (TADOCommand) on a connection.
class Command {
public:
    explicit Command(Connection *connection) : m_connection(connection) {}
    QString CommandText;
    // Runs CommandText. A select gives an open dataset (its fields known even
    // with no rows); any other statement gives nullptr and `rowsAffected`.
    std::unique_ptr<Dataset> Execute(int *rowsAffected = nullptr);

private:
    Connection *m_connection;
};

} // namespace db
