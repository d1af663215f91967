#pragma once

#include "platform/db/FieldKind.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3_stmt;

namespace db {

class CompiledFilter;
class Connection;
class Dataset;

enum class DatasetState { Inactive, Browse, Edit, Insert };

// One column of an open dataset, seen through the dataset's current row
// (its edit buffer while editing). Owned by the dataset; valid while open.
class Field {
public:
    const QString &FieldName() const { return m_name; }
    FieldKind Kind() const { return m_kind; }
    int DataType() const;  // the form library's field-type number
    int AdoType() const;   // ADO's type number
    int Size() const { return m_size; } // text length, 0 when unlimited
    bool ReadOnly() const { return m_readOnly; }
    int Index() const { return m_index; }
    const QString &originTable() const { return m_originTable; }
    const QString &originColumn() const { return m_originColumn; }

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
    QString m_name;
    FieldKind m_kind = FieldKind::Text;
    int m_size = 0;
    bool m_readOnly = false;
    int m_index = 0;
    QString m_originTable;
    QString m_originColumn;
    bool m_isKey = false;
};

// Dates carry no time zone: the layer keeps them as UTC-spec values built
// from their date and time parts, which also spares a zone lookup per row.
QDateTime naiveDateTime(const QDate &date, const QTime &time = QTime(0, 0));
QDateTime naiveDateTime(const QDateTime &dateTime);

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
    using Bookmark = qint64;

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
    int RecNo() const { return m_current + 1; } // 1-based, 0 when empty
    bool IsEmpty() const { return RecordCount() == 0; }
    void First();
    void Prior();
    void Next();
    void Last();
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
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
    void Post();   // throws db::Error; the typed values stay on failure
    void Cancel();
    void Delete();
    void UpdateRecord(); // asks the bound controls for their pending values

    int FieldCount() const { return int(m_fields.size()); }
    Field *Fields(int index) const { return m_fields.at(index).get(); }
    Field *FieldByName(const QString &name) const; // throws when missing
    Field *FindField(const QString &name) const;   // nullptr when missing

    // Reading any visible row without moving the cursor (grids).
    QVariant valueAt(int index, int fieldIndex) const;
    Bookmark bookmarkAt(int index) const;
    int currentIndex() const { return m_current; }
    int indexOfBookmark(Bookmark bookmark) const; // -1 when not visible

    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }

Q_SIGNALS:
    void rowChanged();           // the cursor moved
    void dataChanged(int field); // a field of the current row changed; -1: all
    void stateChanged();         // Browse, Edit, Insert, Inactive
    void layoutChanged();        // opened, closed, requeried, filter or sort
    void updateRecordRequested(); // controls must write pending values now

private:
    friend class Field;
    using Row = std::vector<QVariant>;

    QVariant currentValue(int fieldIndex) const;
    void setCurrentValue(int fieldIndex, const QVariant &value);
    void requireActive() const;
    void postIfEditing();
    void readRows(sqlite3_stmt *statement);
    int stepRows(sqlite3_stmt *statement, const std::function<void(Row &row)> &take);
    void describeColumns(sqlite3_stmt *statement);
    void compileFilter();
    void rebuildView();
    void applySort();
    void setCursor(int index);
    void resetCursor();
    void setState(DatasetState state);
    void notifyRow();
    void notifyData(int field);
    void notifyLayout();
    void writeBuffer();
    Row rereadRow(const QVariant &key) const;
    int keyFieldOf(const QString &table) const;
    QString insertTable() const;
    Bookmark bookmarkOf(int storage) const;

    Connection *m_connection = nullptr;
    SqlText m_sql;
    DatasetState m_state = DatasetState::Inactive;
    std::vector<std::unique_ptr<Field>> m_fields;
    std::vector<Row> m_rows;     // storage; a row's index is part of its bookmark
    std::vector<bool> m_deleted; // rows deleted or cancelled inserts
    std::vector<int> m_view;     // storage indices, filtered and sorted
    Bookmark m_opening = 0;      // counts the openings; part of every bookmark
    int m_current = -1;          // position in m_view
    bool m_eof = true;
    bool m_bof = true;
    Row m_buffer;                // edit buffer of the current row
    QString m_filterText;
    bool m_filtered = false;
    std::shared_ptr<const CompiledFilter> m_filter;
    QString m_sortText;
    std::vector<std::pair<int, bool>> m_sortKeys; // field, descending
    int m_disableCount = 0;
    bool m_pendingNotify = false;
    QString m_rereadSql;         // reads one row back by its key
    int m_rereadKey = -1;        // field the re-read selects by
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
