#pragma once

#include "core/helpers/RecordHelpers.h"
#include "platform/ui/Form.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSet>

class ListForm;
class QVBoxLayout;
class Toolbar;

namespace db {
class Dataset;
}
namespace ui {
class DataSource;
class DBLookupComboBox;
class SpeedButton;
} // namespace ui

// A detail form: data-aware controls over the current record of its
// list's dataset, and a toolbar whose visible buttons are "Aiuto" and
// "Indietro". "Indietro" saves a modified record and closes unless the
// save failed; when the database refused the write it asks whether to
// close without saving, dropping what was typed. "Annulla" is shown only
// while a record just inserted is edited, and deletes it. "Salva" is
// hidden: the code runs it.
//
// Every change typed or chosen in a bound control marks the record
// modified; edits, combo and lookup boxes move the focus on Enter, Down and
// Up and turn aqua while focused. Lookup boxes bound to a key field copy
// the chosen row's fields into the record (copyOnChoice) and are cleared
// with Backspace or Delete.
//
// A form states its checks in validate() (failValidation at the first
// failing control) and the fields it computes in computeFields().
class DetailForm : public ui::Form {
    Q_OBJECT
public:
    explicit DetailForm(ui::DataSource *source, QWidget *parent = nullptr);

    db::Dataset &dataset() const;

    bool Modified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }
    bool SaveFailed() const { return m_saveFailed; }

    // The save of spdSalva; true when the record is stored. On a value a
    // bound box cannot write, a failed check or a write the database
    // refuses, the reason is shown and the record stays in edit with what
    // was typed; nothing is written.
    bool Save();

    Toolbar *ToolBar1;
    ui::SpeedButton *spdSalva;
    ui::SpeedButton *spdAnnulla;
    ui::SpeedButton *spdHelp;
    ui::SpeedButton *spdIndietro;

public Q_SLOTS:
    virtual void spdSalvaClick();
    virtual void spdAnnullaClick();
    virtual void spdHelpClick();
    virtual void spdIndietroClick();

protected:
    QVBoxLayout *mainLayout() const { return m_layout; }

    // Names a data-aware control and binds it to a field of the record.
    template <typename Control>
    Control *bound(Control *control, const char *name, const char *field) const
    {
        control->setObjectName(QLatin1String(name));
        control->setDataSource(m_source);
        control->setDataField(QLatin1String(field));
        return control;
    }

    // When box's row is chosen, each pair copies a field of the list's row
    // (second) into the record's field (first); with CopyNulls::Skip a null
    // in the list's row leaves the record's field as it was. Backspace or
    // Delete clears the key and these fields.
    enum class CopyNulls { Copy, Skip };
    void copyOnChoice(ui::DBLookupComboBox *box, const QList<QPair<QString, QString>> &fields,
                      CopyNulls nulls = CopyNulls::Copy);

    // The box keeps Enter and the arrow keys to itself (the arrows step
    // through its rows) instead of moving the focus.
    void keepKeysInLookup(ui::DBLookupComboBox *box) { m_keysKept.insert(box); }

    virtual bool validate() { return true; }
    // Shows the message, gives the control the focus; answers false.
    bool failValidation(QWidget *control, const QString &message,
                        const QString &caption = QStringLiteral("Messaggio di errore"));
    virtual void computeFields(db::Dataset &) {}
    virtual SaveResult storeRecord(db::Dataset &dataset) { return PostAndReposition(dataset); }
    virtual void afterSave() {}
    // The list whose delete "Annulla" runs, without its question, so that
    // the list's dependent rows go too; none: "Annulla" deletes the record.
    virtual ListForm *cancelsThroughList() const { return nullptr; }

    void showEvent(QShowEvent *event) override;

private:
    void watchBoundControls();
    void watch(QWidget *control);
    void markModified() { m_modified = true; }
    void lookupChosen(ui::DBLookupComboBox *box);
    void lookupKeyDown(ui::DBLookupComboBox *box, int &key);
    bool takeTypedValues();
    void deleteNewRecord();
    bool leaveWithoutSaving();

    QPointer<ui::DataSource> m_source;
    QVBoxLayout *m_layout;
    bool m_modified = false;
    bool m_saveFailed = false;
    bool m_writeRefused = false; // by the database, not by a check
    QSet<QWidget *> m_watched;
    struct CopiedFields {
        QList<QPair<QString, QString>> fields;
        CopyNulls nulls = CopyNulls::Copy;
    };
    QHash<ui::DBLookupComboBox *, CopiedFields> m_copied;
    QSet<ui::DBLookupComboBox *> m_keysKept;
};
