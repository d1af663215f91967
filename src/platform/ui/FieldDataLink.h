#pragma once

#include "platform/ui/DataSource.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

namespace db {
class Dataset;
class Field;
} // namespace db

namespace ui {

// What a data-aware control shares with the others: its data source and
// field name, the field looked up afresh whenever it is needed (a dataset
// closed and reopened by some handler has new fields), the pending value
// typed but not yet written, and the clear message when a value cannot be
// written (the focus goes back to the control).
class FieldDataLink : public QObject {
    Q_OBJECT
public:
    explicit FieldDataLink(QWidget *control);

    DataSource *dataSource() const { return m_source; }
    void setDataSource(DataSource *source);
    QString fieldName() const { return m_fieldName; }
    void setFieldName(const QString &name);

    db::Dataset *dataset() const;
    db::Field *field() const; // nullptr while closed, unbound or missing
    // The field's text; a stored value the kind cannot read shows as it is,
    // and no field shows as empty.
    QString fieldText() const;

    // The user changed the control: the dataset goes into edit (inserting
    // when it is empty) and the value is pending. False when the dataset
    // cannot be edited; the control should then show the field again.
    bool beginChange();
    bool modified() const { return m_modified; }

    // Writes the pending value through `write`; on failure shows why and
    // gives the focus back to the control. True when nothing is pending.
    bool commit(const std::function<void(db::Field &)> &write);
    // Writes at once (a tick, a choice): beginChange and commit together.
    bool change(const std::function<void(db::Field &)> &write);

    // The same for typed text, which is refused, field named, when it is
    // longer than the column takes or holds a control character (a memo
    // keeps its tabs and line breaks): the engine would cut the one or
    // reject the other with a message of its own.
    enum class LineBreaks { Refused, Kept };
    bool commitText(const QString &typed, LineBreaks breaks = LineBreaks::Refused);
    bool changeText(const QString &typed);

    void reportError(const QString &message);

Q_SIGNALS:
    void refresh();         // show the field's current value
    void commitRequested(); // the dataset wants the pending value now

private:
    void onRecordChanged(int field);
    void onRefresh();
    void onLeaving(bool &canLeave);
    void onUpdateRecord(bool &complete);

    QWidget *m_control;
    QPointer<DataSource> m_source;
    QString m_fieldName;
    bool m_modified = false;
    bool m_changing = false;  // our own edit or write: its echo is no news
    bool m_reporting = false; // a message is up: leaving the control again is not a new error
};

} // namespace ui
