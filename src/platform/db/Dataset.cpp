/*
 * Reads a query's rows into memory, shows them through a filtered and sorted view, and writes
 * edits back one row at a time. Open fills m_rows and the fields; navigation moves the cursor of
 * m_rows. An edit lives in m_buffer from Edit or Insert until Post writes it to the database and
 * copies it into m_rows, or Cancel drops it. Moves, filter and sort changes post a pending edit
 * first, so the buffer belongs to the row under the cursor. Changes reach the forms as signals,
 * which DisableControls can hold back.
 */
#include "platform/db/Dataset.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Engine.h"
#include "platform/db/QueryReader.h"

#include <algorithm>

namespace db {

namespace {

// The statement as a sub-select: without the semicolon that may close it.
QString asSubquery(QString sql)
{
    // A semicolon left inside the parentheses of the sub-select would be a syntax error: "select *
    // from t ; " becomes "select * from t".
    while (!sql.isEmpty() && (sql.back().isSpace() || sql.back() == QLatin1Char(';')))
        sql.chop(1);
    return sql;
}

QVector<FilterColumn> filterColumns(const std::vector<Column> &columns)
{
    QVector<FilterColumn> list;
    list.reserve(int(columns.size()));
    for (const Column &column : columns)
        list.append(FilterColumn{column.name, column.kind});
    return list;
}

} // namespace

Dataset::Dataset(Connection *connection, QObject *parent) : QObject(parent)
{
    setConnection(connection);
}

// Only detaches: nothing is posted and no signal is sent. The pointer is already null when the
// connection was destroyed first.
Dataset::~Dataset()
{
    if (m_connection)
        m_connection->detach(this);
}

void Dataset::setConnection(Connection *connection)
{
    if (m_connection == connection)
        return;
    // Closing comes before the switch, so rows read from one connection are never written through
    // another. A pending edit is dropped, not posted.
    Close();
    if (m_connection)
        m_connection->detach(this);
    m_connection = connection;
    if (m_connection)
        m_connection->attach(this);
}

// --- opening and closing --------------------------------------------------

// The dataset's SQL opened as a query that returns rows.
std::unique_ptr<QueryReader> Dataset::openQuery() const
{
    if (!m_connection || !m_connection->Connected())
        throw Error(QStringLiteral("Connessione al database non aperta."));
    const QString jet = m_sql.Text();
    if (jet.trimmed().isEmpty())
        throw Error(QStringLiteral("Nessuna istruzione SQL da eseguire."));
    auto query = std::make_unique<QueryReader>(*m_connection->engine(), m_connection->translated(jet));
    if (!query->returnsRows())
        throw Error(QStringLiteral("L'istruzione non restituisce righe: %1").arg(jet));
    return query;
}

void Dataset::Open()
{
    if (Active())
        return;
    // The query is read completely before the fields are replaced, so a statement that fails
    // leaves the dataset closed with its earlier fields.
    const std::unique_ptr<QueryReader> query = openQuery();
    std::vector<Column> columns = query->describeColumns();
    RowStore rows = query->readRows(columns);
    adoptColumns(columns);
    prepareWriteBack(columns);
    m_rows.reset(filterColumns(columns), std::move(rows));

    // The state must be Browse before the next two calls: on an inactive dataset compileFilter
    // compiles nothing and setSort only stores the text. Both check their texts against the
    // columns just read, and one that no longer fits closes the dataset again.
    m_state = DatasetState::Browse;
    try {
        compileFilter();
        setSort(m_sortText);
    } catch (...) {
        Close();
        throw;
    }
    rebuildView();
    m_rows.resetCursor();
    notifyLayout();
    Q_EMIT stateChanged();
}

int Dataset::ReadEachRow(const std::function<void(const QVariant *values)> &visit)
{
    // Refused on an open dataset because adoptColumns would replace the fields that belong to the
    // rows in memory.
    if (Active())
        throw Error(QStringLiteral("Il dataset è già aperto."));
    const std::unique_ptr<QueryReader> query = openQuery();
    const std::vector<Column> columns = query->describeColumns();
    // The fields are in place before the first row, so the visitor can look up a column by name.
    // The rows bypass m_rows and the dataset stays inactive.
    adoptColumns(columns);
    return query->visitRows(columns, visit);
}

// Field objects of a column that keeps its name across a reopen are kept,
// so the pointers and display handlers that forms hold stay valid.
void Dataset::adoptColumns(const std::vector<Column> &columns)
{
    std::vector<std::unique_ptr<Field>> previous;
    previous.swap(m_fields);
    // Fields are matched by position and name together: when "ID, Nome" reopens as "Nome, ID",
    // both get new objects. Those not taken over are destroyed on return, and pointers to them end
    // there.
    for (int i = 0; i < int(columns.size()); ++i) {
        std::unique_ptr<Field> field;
        if (i < int(previous.size()) && previous[i]
            && previous[i]->FieldName().compare(columns[i].name, Qt::CaseInsensitive) == 0) {
            field = std::move(previous[i]);
            // Everything but the display handler is reset, so nothing of the earlier column is
            // left in the kept object.
            auto handler = std::move(field->OnGetText);
            *field = Field();
            field->OnGetText = std::move(handler);
        } else {
            field = std::make_unique<Field>();
        }
        field->m_dataset = this;
        field->m_index = i;
        field->m_column = columns[i];
        m_fields.push_back(std::move(field));
    }
}

// A written row is read back by its key when the key's name is not taken
// twice in the query.
void Dataset::prepareWriteBack(const std::vector<Column> &columns)
{
    QString rereadSql;
    int rereadKey = -1;
    for (int i = 0; i < int(columns.size()) && rereadKey < 0; ++i) {
        if (!columns[i].isKey)
            continue;
        const auto sameName = std::count_if(columns.begin(), columns.end(), [&](const Column &other) {
            return other.name.compare(columns[i].name, Qt::CaseInsensitive) == 0;
        });
        if (sameName != 1)
            continue;
        rereadKey = i;
        // The top-level limit is left out because a written row may no longer be among the first
        // ones. With a TOP 10 sorted by name, a renamed patient could move to place 11 and the
        // lookup by key would not find it.
        rereadSql = QStringLiteral("select * from (%1) where %2 = ?")
                        .arg(asSubquery(m_connection->translatedWithoutTopLevelLimit(m_sql.Text())), quoteName(columns[i].name));
    }
    // Without a usable key the text is empty and the index is -1.
    m_buffer.prepare(columns, rereadSql, rereadKey);
}

// Drops a pending edit without writing it. The fields and the filter and sort texts stay, and the
// next Open uses them again.
void Dataset::Close()
{
    if (!Active())
        return;
    m_state = DatasetState::Inactive;
    m_rows.clear();
    m_buffer.discard();
    m_filter.reset();
    notifyLayout();
    Q_EMIT stateChanged();
}

void Dataset::Requery()
{
    requireActive();
    // A pending edit is written first; one the database rejects is dropped,
    // as a reopen would. Filter and sort stay.
    try {
        postIfEditing();
    } catch (const Error &) {
    }
    m_buffer.discard();
    // The state is set directly instead of through Close, so the forms are not told of a closed
    // dataset between the two reads. It has to be inactive here, since Open returns at once on an
    // active one. If Open fails, the handler below sends the signals.
    m_state = DatasetState::Inactive;
    m_rows.clear();
    try {
        Open();
    } catch (...) {
        notifyLayout();
        Q_EMIT stateChanged();
        throw;
    }
}

void Dataset::requireActive() const
{
    if (!Active())
        throw Error(QStringLiteral("Operazione non consentita su un dataset chiuso."));
}

// --- filter and sort ----------------------------------------------------------

void Dataset::compileFilter()
{
    // Dropped first, so a blank text, a closed dataset or a text that does not compile leaves no
    // filter behind.
    m_filter.reset();
    if (!Active() || m_filterText.trimmed().isEmpty())
        return;
    m_filter = m_rows.compileFilter(m_filterText);
}

void Dataset::setFilter(const QString &text)
{
    postIfEditing();
    const QString previous = m_filterText;
    m_filterText = text;
    if (!Active())
        return;
    // The text is compiled even while filtering is off, so a wrong one is reported here and not
    // when it is switched on. On failure the previous text is put back and compiled again, and the
    // view has not changed.
    try {
        compileFilter();
    } catch (...) {
        m_filterText = previous;
        compileFilter();
        throw;
    }
    if (m_filtered) {
        rebuildView();
        m_rows.resetCursor();
        notifyLayout();
    }
}

void Dataset::setFiltered(bool filtered)
{
    if (m_filtered == filtered)
        return;
    postIfEditing();
    m_filtered = filtered;
    if (Active()) {
        rebuildView();
        m_rows.resetCursor();
        notifyLayout();
    }
}

void Dataset::setSort(const QString &text)
{
    // Parsing comes before the post and the assignments, so a wrong text throws with the previous
    // sort and the pending edit untouched. On a closed dataset the keys stay empty until Open
    // passes the stored text through here again.
    std::vector<RowView::SortKey> keys;
    if (Active())
        keys = m_rows.parseSort(text);
    postIfEditing();
    m_sortText = text;
    m_sortKeys = std::move(keys);
    if (Active() && !m_rows.empty()) {
        m_rows.resort(m_sortKeys);
        notifyLayout();
    }
}

void Dataset::rebuildView()
{
    // A compiled filter is kept while filtering is off, so the switch decides here whether the
    // view gets it.
    m_rows.rebuild(m_filtered ? m_filter.get() : nullptr, m_sortKeys);
}

// --- navigation -------------------------------------------------------------

int Dataset::RecordCount() const
{
    return Active() ? m_rows.count() : 0;
}

void Dataset::First()
{
    requireActive();
    postIfEditing();
    m_rows.resetCursor();
    notifyRow();
}

void Dataset::Last()
{
    requireActive();
    postIfEditing();
    m_rows.last();
    notifyRow();
}

void Dataset::Next()
{
    requireActive();
    postIfEditing();
    if (m_rows.next())
        notifyRow();
}

void Dataset::Prior()
{
    requireActive();
    postIfEditing();
    if (m_rows.prior())
        notifyRow();
}

void Dataset::moveTo(int index)
{
    requireActive();
    // Moving to the row already under the cursor does nothing while browsing, but during an edit
    // it goes on and posts that edit.
    if (index == m_rows.current() && m_state == DatasetState::Browse)
        return;
    postIfEditing();
    m_rows.setCursor(index);
    notifyRow();
}

bool Dataset::Locate(const QString &fieldName, const QVariant &value)
{
    requireActive();
    Field *field = FieldByName(fieldName);
    // Posted before the search, so the search sees the values just entered. The edit is therefore
    // written even when no row matches, though the cursor then stays where it was.
    postIfEditing();
    QVariant wanted;
    try {
        wanted = convertToKind(value, field->Kind());
    } catch (const Error &) {
        return false; // a value the column cannot hold matches no row
    }
    if (!wanted.isValid())
        return false;
    const int index = m_rows.locate(field->m_index, wanted);
    if (index < 0)
        return false;
    m_rows.setCursor(index);
    notifyRow();
    return true;
}

Dataset::Bookmark Dataset::GetBookmark() const
{
    return m_rows.currentBookmark();
}

bool Dataset::BookmarkValid(Bookmark bookmark) const
{
    return indexOfBookmark(bookmark) >= 0; // deleted rows are never in the view
}

void Dataset::GotoBookmark(Bookmark bookmark)
{
    requireActive();
    // Looked up before the post, so an unknown bookmark throws while the pending edit is still
    // open.
    const int index = indexOfBookmark(bookmark);
    if (index < 0)
        throw Error(QStringLiteral("Record non trovato."));
    postIfEditing();
    m_rows.setCursor(index);
    notifyRow();
}

int Dataset::indexOfBookmark(Bookmark bookmark) const
{
    return m_rows.indexOfBookmark(bookmark);
}

QVariant Dataset::valueAt(int index, int fieldIndex) const
{
    if (index < 0 || index >= m_rows.count() || fieldIndex < 0 || fieldIndex >= int(m_fields.size()))
        return {};
    // m_rows keeps the stored values until Post, so the row being edited is read from the buffer
    // to show what was entered. An index outside the view or the fields gives an invalid QVariant.
    if (index == m_rows.current() && editing())
        return m_buffer.value(fieldIndex);
    return m_rows.valueAt(index, fieldIndex);
}

Dataset::Bookmark Dataset::bookmarkAt(int index) const
{
    return m_rows.bookmarkAt(index);
}

// --- fields -------------------------------------------------------------------

Field *Dataset::FindField(const QString &name) const
{
    for (const auto &field : m_fields)
        if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    return nullptr;
}

Field *Dataset::FieldByName(const QString &name) const
{
    Field *field = FindField(name);
    if (!field)
        throw Error(QStringLiteral("Campo \"%1\" non trovato.").arg(name));
    return field;
}

QVariant Dataset::currentValue(int fieldIndex) const
{
    if (editing())
        return m_buffer.value(fieldIndex);
    if (m_rows.current() < 0)
        return {};
    return m_rows.valueAt(m_rows.current(), fieldIndex);
}

void Dataset::setCurrentValue(int fieldIndex, const QVariant &value)
{
    requireActive();
    const Field &field = *m_fields[fieldIndex];
    if (field.ReadOnly())
        throw Error(QStringLiteral("Il campo \"%1\" non può essere modificato.").arg(field.FieldName()));
    // Converted before Edit is called, so a value the column cannot hold leaves a browsing dataset
    // in Browse. The error is thrown again with the field's name.
    QVariant converted;
    try {
        converted = convertToKind(value, field.Kind());
    } catch (const Error &e) {
        throw FieldError(field.FieldName(), e.message());
    }
    // On an empty view Edit turns into Insert, so setting a value there starts a new record.
    if (m_state == DatasetState::Browse)
        Edit();
    m_buffer.setValue(fieldIndex, std::move(converted));
    notifyData(fieldIndex);
}

// --- editing --------------------------------------------------------------------

void Dataset::setState(DatasetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    if (m_disableCount == 0)
        Q_EMIT stateChanged();
    else
        m_pendingNotify = true;
}

void Dataset::postIfEditing()
{
    if (editing())
        Post();
}

void Dataset::Insert()
{
    requireActive();
    if (m_state == DatasetState::Insert)
        return;
    postIfEditing();
    // The new row is shown where the cursor stands, as the grid expects.
    Row row(m_fields.size());
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i]->Kind() == FieldKind::YesNo && !m_fields[i]->ReadOnly())
            row[i] = false;
    // The buffer takes its values before the row is moved into the view; after the move the row
    // would have none to give. With no current row (-1) the new one goes to index 0.
    m_buffer.start(row, true);
    m_rows.insertAt(std::max(0, m_rows.current()), std::move(row));
    notifyLayout();
    setState(DatasetState::Insert);
}

void Dataset::Edit()
{
    requireActive();
    if (editing())
        return;
    if (m_rows.empty()) {
        Insert();
        return;
    }
    m_buffer.start(m_rows.rowAt(m_rows.current()), false);
    setState(DatasetState::Edit);
}

void Dataset::Cancel()
{
    if (m_state == DatasetState::Insert) {
        // The inserted row exists only in memory until Post, so removing it from the view is
        // enough and the database is not touched.
        m_rows.removeCurrent();
        m_buffer.discard();
        m_state = DatasetState::Browse;
        notifyLayout();
        Q_EMIT stateChanged();
        return;
    }
    if (m_state == DatasetState::Edit) {
        m_buffer.discard();
        setState(DatasetState::Browse);
        // The -1 stands for the whole row, where setCurrentValue passes the index of one field.
        notifyData(-1);
    }
}

void Dataset::UpdateRecord()
{
    requireActive();
    takePendingValues();
}

void Dataset::takePendingValues()
{
    bool complete = true;
    // Listeners hand over values still being typed and set the flag to false when they cannot. It
    // is read right after the signal, so they must be connected directly. With no listener it
    // stays true.
    Q_EMIT updateRecordRequested(complete);
    if (!complete)
        throw PendingValueError();
}

void Dataset::Post()
{
    requireActive();
    if (!editing())
        return;
    // Taken while the dataset is still editing, so what the listeners set goes into the buffer
    // that is written next.
    takePendingValues();
    // The write gets the row as last stored along with the buffer. If it throws, the state, the
    // buffer and the view stay as they were, and the user can correct the values or cancel.
    m_buffer.write(*m_connection->engine(), m_rows.rowAt(m_rows.current()));
    m_rows.setRow(m_rows.current(), m_buffer.values());
    m_buffer.discard();
    m_state = DatasetState::Browse;
    if (m_disableCount == 0) {
        Q_EMIT stateChanged();
        Q_EMIT dataChanged(-1);
    } else {
        m_pendingNotify = true;
    }
}

void Dataset::Delete()
{
    requireActive();
    if (m_state == DatasetState::Insert) {
        Cancel();
        return;
    }
    if (m_rows.empty())
        throw Error(QStringLiteral("Impossibile eliminare: nessun record presente."));
    // The edit is posted first, so the row handed to remove is the one last written. If the post
    // fails, nothing is deleted.
    if (m_state == DatasetState::Edit)
        Post();
    // The database comes first: a refused delete throws and the row stays in the view.
    m_buffer.remove(*m_connection->engine(), m_rows.rowAt(m_rows.current()));
    m_rows.removeCurrent();
    notifyLayout();
}

// --- notifications -----------------------------------------------------------

void Dataset::DisableControls()
{
    ++m_disableCount;
}

void Dataset::EnableControls()
{
    if (m_disableCount == 0)
        return;
    // Calls nest: after two DisableControls the first EnableControls goes from 2 to 1 and sends
    // nothing, the second reaches 0 and sends one layoutChanged and one stateChanged in place of
    // the signals held back. A surplus call is ignored above.
    if (--m_disableCount == 0) {
        m_pendingNotify = false;
        Q_EMIT layoutChanged();
        Q_EMIT stateChanged();
    }
}

void Dataset::notifyRow()
{
    if (m_disableCount > 0)
        m_pendingNotify = true;
    else
        Q_EMIT rowChanged();
}

void Dataset::notifyData(int field)
{
    if (m_disableCount > 0)
        m_pendingNotify = true;
    else
        Q_EMIT dataChanged(field);
}

void Dataset::notifyLayout()
{
    if (m_disableCount > 0)
        m_pendingNotify = true;
    else
        Q_EMIT layoutChanged();
}

} // namespace db
