#pragma once

#include <QString>

namespace db {
class Dataset;
}

// How every list and detail form stores, deletes and re-finds the records
// of its dataset. The helpers re-find records by the name of the dataset's
// integer counter key ("Id" or "ID") and leave the cursor on the record the
// user was working on, so the bound controls keep showing it.

// The outcome of a save. A failed save keeps the record in edit (or insert)
// with every typed value and writes nothing, so the form can show `message`
// (the database's reason, in words for the user) and let the user mend it.
// A value that a bound control cannot write is no outcome: the save throws
// db::PendingValueError, the control having told the user already.
struct SaveResult {
    bool saved = true;
    QString message;
    // PostAndLocate: false when the stored record is not among the rows of
    // the refreshed dataset (its query leaves it out), so the cursor is on
    // another record.
    bool located = true;
    explicit operator bool() const { return saved; }
};

// The current record's value of the field as text ("" for a null).
QString FieldText(const db::Dataset &dataset, const char *field);

// Sets the columns of target, already on its new record, to the defaults
// stored in Personalizzazioni for tableName, in the order the defaults
// dataset reads them (column name). Tipo "t" is text as stored, "n" a
// decimal integer, "f" a number with the locale's decimal separator; any
// other Tipo (letter case counts) is ignored. The target is left in edit or
// insert, not posted; the defaults dataset's filter is emptied again.
// Throws HelperError for a value that does not convert and db::Error for a
// column the target lacks; the defaults before the failing one stay set.
void ApplyFieldDefaults(const QString &tableName, db::Dataset &target, db::Dataset &defaults);

// Writes the current record and leaves it in edit on
// the same record, so the detail form goes on editing it. It needs no key:
// a failed write leaves the cursor where it was, so nothing is re-found.
[[nodiscard]] SaveResult PostAndReposition(db::Dataset &dataset);

// Writes the current record, new or existing, refreshes the dataset and
// makes the record current again by its key. A new record's key is the
// counter the write filled in, or else the connection's last counter.
// When the write fails nothing is refreshed: a new record stays in insert.
// A stored record the refreshed dataset does not show is told by `located`.
// Errors of the refresh itself (the record is then stored) are thrown.
[[nodiscard]] SaveResult PostAndLocate(db::Dataset &dataset, const QString &keyField);

// Deletes the current record and moves to the one that preceded it (to the
// one that followed, when it was the first). Nothing on an empty dataset.
// The callers ask the user first. Throws db::Error when the delete fails.
void DeleteAndReposition(db::Dataset &dataset, const QString &keyField);

// Refreshes the dataset and moves back to the current record; a record
// without a stored key (null, 0 or less) is left alone.
void RequeryAndLocate(db::Dataset &dataset, const QString &keyField);
