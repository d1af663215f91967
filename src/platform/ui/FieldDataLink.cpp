/*
 * Carries values between one control and one dataset field. The refresh signal tells the control
 * to reload; in the other direction beginChange puts the dataset into edit and marks the link
 * modified, then commit stores the value and clears the mark. Pending input is called in through
 * commitRequested, when the control is being left or the dataset wants its row complete, and a
 * mark still set afterwards means the value was not stored. While m_changing is set, refreshes set
 * off by the link's own work are held back.
 */
#include "platform/ui/FieldDataLink.h"

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/ControlLabel.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/MessageService.h"

#include <QLineEdit>
#include <QScopedValueRollback>
#include <QWidget>

namespace ui {

namespace {

bool isAllowedControl(QChar c, FieldDataLink::LineBreaks breaks)
{
    return breaks == FieldDataLink::LineBreaks::Kept
        && (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'));
}

// The character as the user knows it: a line break or a tab pasted from
// elsewhere, anything else by its code.
QString controlName(QChar c)
{
    if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
        return QStringLiteral("un a capo");
    if (c == QLatin1Char('\t'))
        return QStringLiteral("una tabulazione");
    return QStringLiteral("un carattere di controllo (codice %1)").arg(c.unicode());
}

// Throws the field's error for text the column cannot hold as typed.
void requireStorableText(const db::Field &field, const QString &typed, FieldDataLink::LineBreaks breaks)
{
    for (const QChar c : typed) {
        if (c.category() == QChar::Other_Control && !isAllowedControl(c, breaks))
            throw db::FieldError(field.FieldName(),
                                 QStringLiteral("non si può salvare un testo che contiene %1: correggere il "
                                                "testo e riprovare.")
                                     .arg(controlName(c)));
    }
    // Only Text and Memo fields have their length checked, and a Size of 0 sets no limit. Lengths
    // count UTF-16 units: with Size 5, "abcdef" gives 6 and is refused, and a character outside
    // the basic plane counts as two.
    const bool text = field.Kind() == db::FieldKind::Text || field.Kind() == db::FieldKind::Memo;
    if (text && field.Size() > 0 && typed.size() > field.Size())
        throw db::FieldError(field.FieldName(),
                             QStringLiteral("il testo è lungo %1 caratteri, il campo ne contiene al massimo %2.")
                                 .arg(typed.size())
                                 .arg(field.Size()));
}

} // namespace

FieldDataLink::FieldDataLink(QWidget *control)
    : QObject(control), m_control(control)
{
    connect(ControlEvents::of(control), &ControlEvents::leaving, this, &FieldDataLink::onLeaving);
}

void FieldDataLink::setDataSource(DataSource *source)
{
    // Without this the former source would go on refreshing the control.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        connect(source, &DataSource::recordChanged, this, &FieldDataLink::onRecordChanged);
        connect(source, &DataSource::stateChange, this, &FieldDataLink::onRefresh);
        connect(source, &DataSource::dataSetChanged, this, &FieldDataLink::onRefresh);
        connect(source, &DataSource::updateRecordRequested, this, &FieldDataLink::onUpdateRecord);
    }
    onRefresh();
}

void FieldDataLink::setFieldName(const QString &name)
{
    m_fieldName = name;
    onRefresh();
}

db::Dataset *FieldDataLink::dataset() const
{
    return m_source ? m_source->DataSet() : nullptr;
}

db::Field *FieldDataLink::field() const
{
    db::Dataset *set = dataset();
    if (!set || !set->Active() || m_fieldName.isEmpty())
        return nullptr;
    return set->FindField(m_fieldName);
}

QString FieldDataLink::fieldText() const
{
    const db::Field *own = field();
    if (!own)
        return {};
    try {
        return own->AsString();
    } catch (const std::exception &) {
        // A value that cannot be formatted is shown in its raw form rather than letting the
        // exception reach the control.
        return own->Value().toString();
    }
}

void FieldDataLink::onRecordChanged(int fieldIndex)
{
    // A negative index means the whole row. Otherwise a change to another field is ignored, so
    // text still pending here survives it: a link on field 2 skips a change of field 3.
    if (fieldIndex >= 0) {
        const db::Field *own = field();
        if (!own || own->Index() != fieldIndex)
            return;
    }
    onRefresh();
}

void FieldDataLink::onRefresh()
{
    if (m_changing)
        return;
    // The control is about to reload, so input not yet committed is given up.
    m_modified = false;
    Q_EMIT refresh();
}

bool FieldDataLink::beginChange()
{
    db::Field *own = field();
    if (!own || own->ReadOnly())
        return false;
    // Edit can signal a state change, and a refresh at that point would overwrite what the user
    // has just typed.
    QScopedValueRollback<bool> changing(m_changing, true);
    try {
        dataset()->Edit();
    } catch (const db::Error &error) {
        reportError(error.message());
        return false;
    }
    m_modified = true;
    return true;
}

bool FieldDataLink::commit(const std::function<void(db::Field &)> &write)
{
    // With nothing pending this succeeds at once. While an error is on display a pending value
    // counts as refused, so a focus change caused by the message box cannot bring up a second one.
    if (!m_modified || m_reporting)
        return !m_modified;
    db::Field *own = field();
    if (!own) {
        // With no field left to write to, the mark is dropped so that it does not hold the user in
        // the control.
        m_modified = false;
        return true;
    }
    try {
        {
            // The guard ends with this block, before the refresh below. If the write throws,
            // m_modified stays set, and the typed text stays pending for another try.
            QScopedValueRollback<bool> changing(m_changing, true);
            write(*own);
        }
        m_modified = false;
        Q_EMIT refresh(); // the value as stored (a date typed 1/2/2024 shows 01/02/2024)
        return true;
    } catch (const db::FieldError &error) {
        // The user knows the box by its label, not by the column's name.
        const QString label = ControlLabel(m_control);
        reportError((label.isEmpty() ? error.field() : label) + QStringLiteral(": ") + error.reason());
        return false;
    } catch (const db::Error &error) {
        reportError(error.message());
        return false;
    }
}

bool FieldDataLink::change(const std::function<void(db::Field &)> &write)
{
    // A failed beginChange has to stop here: commit with no mark set would report success without
    // writing.
    return beginChange() && commit(write);
}

bool FieldDataLink::commitText(const QString &typed, LineBreaks breaks)
{
    return commit([&](db::Field &field) {
        requireStorableText(field, typed, breaks);
        field.SetAsString(typed);
    });
}

bool FieldDataLink::changeText(const QString &typed)
{
    return beginChange() && commitText(typed);
}

void FieldDataLink::onUpdateRecord(bool &complete)
{
    // One refused value at a time: the user mends it before hearing of the next.
    if (!complete)
        return;
    // The signal is handled before the next line runs, so m_modified already tells whether the
    // control's commit succeeded.
    Q_EMIT commitRequested();
    if (m_modified)
        complete = false;
}

void FieldDataLink::onLeaving(bool &canLeave)
{
    // The field holds the value before the form's exit handler reads it.
    Q_EMIT commitRequested();
    canLeave = !m_modified;
}

void FieldDataLink::reportError(const QString &message)
{
    // Stays set until the focus is back on the control, covering the focus moves around the
    // message box as well.
    QScopedValueRollback<bool> reporting(m_reporting, true);
    MessageService::messageBox(m_control->window(), message, QStringLiteral("Messaggio di errore"),
                               MessageButtons::Ok, MessageIcon::Error);
    m_control->setFocus(Qt::OtherFocusReason);
    if (auto *edit = qobject_cast<QLineEdit *>(m_control))
        edit->selectAll();
}

} // namespace ui
