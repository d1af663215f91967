/*
 * Puts a toolbar above the bound controls of one record and decides when that record is written,
 * left or deleted. Bound controls are hooked up on show, and what the user does in them sets one
 * modified flag. Leaving runs a save when that flag is set: typed values go to the record, checks
 * run, computed fields are filled in, the row is stored. Two further flags tell the closing code
 * whether the save failed and whether the failure came after the checks; only then may the user
 * leave without saving. Annulla skips the save and removes the record.
 */
#include "core/pattern/DetailForm.h"

#include "core/pattern/ControlConventions.h"
#include "core/pattern/ListForm.h"
#include "core/pattern/Toolbar.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ColorBox.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBComboBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/HelpHook.h"
#include "platform/ui/KeyNavigation.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QLineEdit>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QString KeyField = QStringLiteral("ID");
// Set on a control once its signals are connected, so that opening the form again does not connect
// them a second time.
const char WatchedProperty[] = "detailFormWatched";

// True when the control edits the record: a data-aware box counts only once it has a data source,
// a colour box counts without one.
bool isBound(const QWidget *control)
{
    if (auto *edit = qobject_cast<const ui::DBEdit *>(control))
        return edit->dataSource();
    if (auto *memo = qobject_cast<const ui::DBMemo *>(control))
        return memo->dataSource();
    if (auto *check = qobject_cast<const ui::DBCheckBox *>(control))
        return check->dataSource();
    if (auto *combo = qobject_cast<const ui::DBComboBox *>(control))
        return combo->dataSource();
    if (auto *lookup = qobject_cast<const ui::DBLookupComboBox *>(control))
        return lookup->dataSource();
    // The colour box stands for a colour field that the form writes.
    return qobject_cast<const ui::ColorBox *>(control);
}

} // namespace

// The toolbar goes into the layout first, so what a derived form adds through mainLayout() lands
// below it. The clicks are connected to virtual slots, so an override in a derived form is the one
// that runs.
DetailForm::DetailForm(ui::DataSource *source, QWidget *parent)
    : ui::Form(parent), m_source(source), m_layout(new QVBoxLayout(this))
{
    ToolBar1 = new Toolbar(this);
    spdSalva = ToolBar1->add(QStringLiteral("spdSalva"), QStringLiteral("Salva"),
                             QStringLiteral("Sava le modifiche effettuate"));
    spdAnnulla = ToolBar1->add(QStringLiteral("spdAnnulla"), QStringLiteral("Annulla"),
                               QStringLiteral("Torna indietro senza salvare"));
    spdHelp = ToolBar1->add(QStringLiteral("spdHelp"), QStringLiteral("Aiuto"));
    spdIndietro = ToolBar1->add(QStringLiteral("spdIndietro"), QStringLiteral("Indietro"));
    // Hidden, not removed: spdIndietroClick runs the save handler itself, and
    // ListForm::showNewRecord shows Annulla for the time a new record is edited.
    spdSalva->setVisible(false);
    spdAnnulla->setVisible(false);
    m_layout->addWidget(ToolBar1);

    connect(spdSalva, &QAbstractButton::clicked, this, &DetailForm::spdSalvaClick);
    connect(spdAnnulla, &QAbstractButton::clicked, this, &DetailForm::spdAnnullaClick);
    connect(spdHelp, &QAbstractButton::clicked, this, &DetailForm::spdHelpClick);
    connect(spdIndietro, &QAbstractButton::clicked, this, &DetailForm::spdIndietroClick);
}

// Dereferences without a check: the data source must still exist and have a dataset whenever a
// handler runs.
db::Dataset &DetailForm::dataset() const
{
    return *m_source->DataSet();
}

// --- toolbar ------------------------------------------------------------------

bool DetailForm::Save()
{
    // Both flags are cleared first, so that spdIndietroClick judges this attempt and not an
    // earlier one.
    m_saveFailed = false;
    m_writeRefused = false;
    // The checks and the computed fields read the values as typed; a value
    // a box cannot write stops the save like a failed check, the box
    // keeping it and the focus.
    if (!takeTypedValues() || !validate()) {
        m_saveFailed = true;
        return false;
    }
    // An exception leaves `ran` false and has already been shown; a refusal returned in `result`
    // has not, so only that one gets the message box below. Both end as a refused write, and the
    // modified flag stays set, so the next Indietro tries again.
    db::Dataset &set = dataset();
    SaveResult result;
    const bool ran = RunShowingErrors(this, [&] {
        set.Edit();
        computeFields(set);
        result = storeRecord(set);
    });
    if (ran && !result) {
        // The typed values stay in the record, so the user can mend them.
        ui::MessageService::messageBox(this, result.message, QStringLiteral("Messaggio di errore"),
                                       ui::MessageButtons::Ok, ui::MessageIcon::Error);
    }
    if (!ran || !result) {
        m_saveFailed = true;
        m_writeRefused = true;
        return false;
    }
    // The record is stored by now: a failure in afterSave() is shown but does not turn the save
    // into a failed one.
    RunShowingErrors(this, [this] { afterSave(); });
    m_modified = false;
    return true;
}

// Pushes what the boxes hold into the record. With the dataset closed there is nothing to take,
// which counts as success.
bool DetailForm::takeTypedValues()
{
    db::Dataset &set = dataset();
    if (!set.Active())
        return true;
    return RunShowingErrors(this, [&set] { set.UpdateRecord(); });
}

void DetailForm::spdSalvaClick()
{
    Save();
}

// An unmodified record closes without a write. After a failed check the form just stays open;
// after a refused write the user is asked, and Yes lets it close. For example, a check that fails
// leaves m_writeRefused false, so leaveWithoutSaving() is not even called.
void DetailForm::spdIndietroClick()
{
    if (m_modified)
        spdSalvaClick();
    if (m_saveFailed && !(m_writeRefused && leaveWithoutSaving()))
        return;
    Close();
}

// A write the database keeps refusing would otherwise hold the user in a
// form that has no other way out.
bool DetailForm::leaveWithoutSaving()
{
    const ui::MessageAnswer answer = ui::MessageService::messageBox(
        this, QStringLiteral("Impossibile salvare le modifiche. Chiudere la scheda senza salvarle?"),
        QStringLiteral("Messaggio di avviso"), ui::MessageButtons::YesNo);
    if (answer != ui::MessageAnswer::Yes)
        return false;
    // Drops the pending edit before the flags are cleared; otherwise the refused values would stay
    // in the dataset after the form has closed.
    dataset().Cancel();
    m_saveFailed = false;
    m_writeRefused = false;
    m_modified = false;
    return true;
}

// Clears the modified flag so that nothing still counts as unsaved, then removes the record before
// closing.
void DetailForm::spdAnnullaClick()
{
    m_saveFailed = false;
    m_modified = false;
    deleteNewRecord();
    Close();
}

// The state is read before Cancel(), which ends it. A record still in Insert never reached the
// database, so cancelling is enough. One that ListForm::storeNewRecord has already posted is in
// Edit here: Cancel() drops only the typed values, and the row itself must then be deleted.
void DetailForm::deleteNewRecord()
{
    db::Dataset &set = dataset();
    // What was typed goes with the record: it is never written first.
    const bool stored = set.State() != db::DatasetState::Insert;
    set.Cancel();
    if (!stored)
        return;
    if (ListForm *list = cancelsThroughList()) {
        // Puts the previous value back on leaving the block, also by an exception, so that later
        // deletions by the user ask again.
        const QScopedValueRollback<bool> withoutQuestion(EliminaSenzaConferma, true);
        list->spdEliminaClick();
        return;
    }
    RunShowingErrors(this, [&set] { DeleteAndReposition(set, KeyField); });
}

void DetailForm::spdHelpClick()
{
    ui::HelpHook::pressF1(this);
}

bool DetailForm::failValidation(QWidget *control, const QString &message, const QString &caption)
{
    ui::MessageService::messageBox(this, message, caption, ui::MessageButtons::Ok);
    control->setFocus(Qt::OtherFocusReason);
    return false;
}

// --- bound controls -----------------------------------------------------------

void DetailForm::showEvent(QShowEvent *event)
{
    // A spontaneous show comes from the window system, such as restoring a minimised window; it is
    // not a new opening, so the flags are left alone.
    if (!event->spontaneous()) {
        // A save that failed in an earlier opening must not keep this one open.
        m_saveFailed = false;
        watchBoundControls();
    }
    ui::Form::showEvent(event);
}

// Runs on show and not in the constructor, because a derived form creates its controls after this
// constructor has finished. A control that is not yet bound is left unmarked and gets another
// chance at the next opening.
void DetailForm::watchBoundControls()
{
    for (QWidget *control : findChildren<QWidget *>()) {
        if (control->property(WatchedProperty).toBool() || !isBound(control))
            continue;
        control->setProperty(WatchedProperty, true);
        watch(control);
    }
}

// Connects each kind of control to markModified() through a signal for user input, so that moving
// to another record does not mark it.
void DetailForm::watch(QWidget *control)
{
    ui::ControlEvents *events = ui::ControlEvents::of(control);
    // A right click marks the record even if nothing is changed afterwards; Indietro then saves
    // it.
    const auto rightClickMarks = [this, events] {
        connect(events, &ui::ControlEvents::mouseDown, this, [this](Qt::MouseButton button) {
            if (button == Qt::RightButton)
                markModified();
        });
    };
    if (auto *edit = qobject_cast<ui::DBEdit *>(control)) {
        connect(edit, &QLineEdit::textEdited, this, &DetailForm::markModified);
        rightClickMarks();
        UseKeyNavigation(edit);
        UseFocusColours(edit);
    } else if (auto *memo = qobject_cast<ui::DBMemo *>(control)) {
        // The memo also changes when it shows another record; only a change
        // while the user is in it is theirs.
        connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] {
            if (memo->hasFocus())
                markModified();
        });
        // The memo gets no key navigation: Enter, Up and Down are needed inside its text.
        rightClickMarks();
    } else if (auto *check = qobject_cast<ui::DBCheckBox *>(control)) {
        connect(check, &QAbstractButton::clicked, this, &DetailForm::markModified);
    } else if (auto *combo = qobject_cast<ui::DBComboBox *>(control)) {
        connect(combo, &QComboBox::activated, this, &DetailForm::markModified);
        if (combo->lineEdit())
            connect(combo->lineEdit(), &QLineEdit::textEdited, this, &DetailForm::markModified);
        UseKeyNavigation(combo);
        UseFocusColours(combo);
    } else if (auto *lookup = qobject_cast<ui::DBLookupComboBox *>(control)) {
        // Lookup boxes go through lookupKeyDown instead of UseKeyNavigation, since some of them
        // keep the navigation keys and Backspace and Delete have a meaning of their own.
        connect(lookup, &ui::DBLookupComboBox::click, this, [this, lookup] { lookupChosen(lookup); });
        connect(events, &ui::ControlEvents::keyDown, this,
                [this, lookup](int &key, Qt::KeyboardModifiers) { lookupKeyDown(lookup, key); });
        connect(events, &ui::ControlEvents::keyPress, this, &DetailForm::markModified);
        UseFocusColours(lookup);
    } else if (auto *colours = qobject_cast<ui::ColorBox *>(control)) {
        connect(colours, &ui::ColorBox::click, this, &DetailForm::markModified);
    }
}

// A second call for the same box replaces its earlier pairs and null rule.
void DetailForm::copyOnChoice(ui::DBLookupComboBox *box, const QList<QPair<QString, QString>> &fields,
                              CopyNulls nulls)
{
    m_copied.insert(box, {fields, nulls});
}

void DetailForm::lookupChosen(ui::DBLookupComboBox *box)
{
    markModified();
    // A box without registered pairs yields an empty entry: the choice then only marks the record.
    const CopiedFields copied = m_copied.value(box);
    if (copied.fields.isEmpty())
        return;
    RunShowingErrors(this, [&] {
        db::Dataset &set = dataset();
        const db::Dataset *list = box->ListSource()->DataSet();
        // The record must be in edit before its fields are set. The values come from the list's
        // current row, which must be the chosen one by now.
        set.Edit();
        for (const auto &[recordField, listField] : copied.fields) {
            const db::Field *source = list->FieldByName(listField);
            if (copied.nulls == CopyNulls::Skip && source->IsNull())
                continue;
            set.FieldByName(recordField)->SetValue(source->Value());
        }
    });
}

// Navigation is tried first unless the box keeps its keys; once it has taken the key, nothing else
// happens. Of the remaining keys only Backspace and Delete matter.
void DetailForm::lookupKeyDown(ui::DBLookupComboBox *box, int &key)
{
    if (!m_keysKept.contains(box) && ui::navigateOnKey(box, key))
        return;
    if (key != Qt::Key_Backspace && key != Qt::Key_Delete)
        return;
    // The key arrives by reference: zeroing it leaves the sender no key to act on after the field
    // has been cleared here.
    key = 0;
    markModified();
    RunShowingErrors(this, [&] {
        db::Dataset &set = dataset();
        set.Edit();
        set.FieldByName(box->DataField())->Clear();
        // The copied fields describe the row the key pointed to, so they are cleared with it, also
        // those that CopyNulls::Skip would have left alone on a choice.
        for (const auto &pair : m_copied.value(box).fields)
            set.FieldByName(pair.first)->Clear();
    });
}
