#include "core/pattern/SearchPanel.h"

#include "core/helpers/TextHelpers.h"
#include "core/pattern/ControlConventions.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/ItalianLocale.h"
#include "platform/ui/KeyNavigation.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/MonthCalendar.h"

#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>

namespace {

const QString DateMask = QStringLiteral("!99/99/0000;1;_");

// A date box counts only when it holds a whole date: a partly typed one is
// left out without a word.
QString completeDate(const ui::MaskEdit *box)
{
    // There may be no box: addDates was not called, or the box is gone and its QPointer is null.
    if (!box)
        return {};
    const QString text = box->Text().trimmed();
    // Ten characters are two digits, a slash, two digits, a slash and four digits. 31/02/2024
    // passes here and is stopped only by isRealDate.
    return text.size() == 10 ? text : QString();
}

// A whole date that the calendar has (no 31/02): only such a date goes
// into the filter.
QString checkedDate(const ui::MaskEdit *box)
{
    const QString text = completeDate(box);
    return ui::ItalianLocale::dateFromText(text).isValid() ? text : QString();
}

} // namespace

int LayOutSearchColumns(QGridLayout *grid, std::initializer_list<std::pair<const char *, QWidget *>> columns)
{
    int column = 0;
    for (const auto &[caption, box] : columns) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), grid->parentWidget()), 0, column);
        grid->addWidget(box, 1, column);
        grid->setColumnStretch(column, 1);
        ++column;
    }
    return column;
}

SearchPanel::SearchPanel(QWidget *form, ui::DataSource *source, SearchKeys keys, bool searchAsYouType)
    : QObject(form), m_form(form), m_source(source), m_keys(keys), m_asYouType(searchAsYouType)
{
}

db::Dataset *SearchPanel::dataset() const
{
    return m_source ? m_source->DataSet() : nullptr;
}

void SearchPanel::addText(QLineEdit *box, const QString &fieldName)
{
    m_texts.append({box, fieldName});
    UseFocusColours(box);
    if (m_keys != SearchKeys::None)
        connect(ui::ControlEvents::of(box), &ui::ControlEvents::keyDown, this,
                [this, box](int &key, Qt::KeyboardModifiers) { textKeyDown(box, key); });
    if (m_asYouType)
        connect(box, &QLineEdit::textChanged, this, &SearchPanel::run);
}

void SearchPanel::addLookup(ui::DBLookupComboBox *box, const QString &keyField)
{
    m_lookups.append({box, keyField});
    UseFocusColours(box);
    connect(box, &ui::DBLookupComboBox::click, this, &SearchPanel::run);
    connect(ui::ControlEvents::of(box), &ui::ControlEvents::keyDown, this, &SearchPanel::run);
}

void SearchPanel::addDates(ui::MaskEdit *from, ui::MaskEdit *to, ui::MonthCalendar *dayPicker)
{
    m_from = from;
    m_to = to;
    for (ui::MaskEdit *box : {from, to}) {
        box->setEditMask(DateMask);
        UseFocusColours(box);
        connect(ui::ControlEvents::of(box), &ui::ControlEvents::keyDown, this,
                [this, box](int &key, Qt::KeyboardModifiers) { dateKeyDown(box, key); });
    }
    m_dayPicker = dayPicker;
    if (dayPicker) {
        // The date is set before click is connected, so showing today cannot count as picking a
        // day.
        dayPicker->setDate(QDate::currentDate());
        connect(dayPicker, &ui::MonthCalendar::click, this, &SearchPanel::pickDay);
    }
}

void SearchPanel::textKeyDown(QLineEdit *box, int &key)
{
    // Worked out before the switch because navigateOnKey is handed key itself and may change it,
    // while MoveThenSearch must still know afterwards whether it was Enter.
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    switch (m_keys) {
    case SearchKeys::None:
        return;
    case SearchKeys::MoveFocus:
        ui::navigateOnKey(box, key);
        return;
    case SearchKeys::MoveThenSearch:
        ui::navigateOnKey(box, key);
        if (enter)
            run();
        return;
    case SearchKeys::SearchOnEnter:
        if (enter) {
            key = 0;
            run();
        } else {
            ui::navigateOnKey(box, key);
        }
        return;
    case SearchKeys::SearchInPlace:
        if (enter) {
            key = 0;
            run();
        } else if (key == Qt::Key_Up) {
            ui::navigateOnKey(box, key);
        }
        return;
    }
}

void SearchPanel::dateKeyDown(ui::MaskEdit *box, int &key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        key = 0;
        run();
        return;
    case Qt::Key_Up:
        ui::navigateOnKey(box, key);
        return;
    case Qt::Key_Escape:
        // Esc does not run the search, so the filter in force stays until the next run.
        key = 0;
        box->SetText(QString());
        if (!m_texts.isEmpty() && m_texts.first().box)
            m_texts.first().box->setFocus(Qt::OtherFocusReason);
        return;
    default:
        return;
    }
}

void SearchPanel::pickDay()
{
    // Set before run, since dateConditions reads the flag to choose the day over the boxes.
    m_dayFilter = true;
    run();
}

QString SearchPanel::dateConditions() const
{
    if (m_dayFilter && m_dayPicker) {
        // The range stops short of the start of the next day, so a row at any hour of the picked
        // day is kept. Picking 31 December 2024 ends it at 1 January 2025.
        const QDate day = m_dayPicker->Date();
        return QStringLiteral("Data >= #%1# and Data <#%2#").arg(ui::ItalianLocale::dateToText(day),
                                                                 ui::ItalianLocale::dateToText(day.addDays(1)));
    }
    QStringList conditions;
    const QString from = checkedDate(m_from);
    if (!from.isEmpty())
        conditions.append(QStringLiteral("Data >= #%1#").arg(from));
    // The time takes in the whole last day: 01/03/2024 and 31/03/2024 give Data >= #01/03/2024#
    // and Data <= #31/03/2024 23.59.59#. Either bound may stand alone.
    const QString to = checkedDate(m_to);
    if (!to.isEmpty())
        conditions.append(QStringLiteral("Data <= #%1 23.59.59#").arg(to));
    return conditions.join(QStringLiteral(" and "));
}

QString SearchPanel::leadingCondition() const
{
    // Calling an empty std::function throws, hence the test. A condition that is set is asked anew
    // for each filter.
    return m_leading ? m_leading() : QString();
}

QString SearchPanel::filterText() const
{
    // With "Ros" typed for Cognome and a lookup showing key 3 of Categoria_ID, the result is
    // Cognome like 'Ros*' and Categoria_ID = 3. A leading condition that holds an "or" needs its
    // own brackets, because the parts are joined by a bare "and".
    QStringList conditions;
    const QString leading = leadingCondition();
    if (!leading.isEmpty())
        conditions.append(leading);
    for (const TextBox &text : m_texts) {
        const QString typed = text.box ? text.box->text() : QString();
        // No trimming: a box holding blanks searches for them.
        if (!typed.isEmpty() && typed != QLatin1String("*"))
            conditions.append(QStringLiteral("%1 like '%2*'").arg(text.fieldName, QuoteSqlText(typed)));
    }
    // The shown text decides, not the key, so a lookup that shows no row adds nothing whatever its
    // key. The key goes in without quotes, which suits numeric key columns.
    for (const Lookup &lookup : m_lookups)
        if (lookup.box && !lookup.box->Text().isEmpty())
            conditions.append(QStringLiteral("%1 = %2").arg(lookup.keyField, lookup.box->KeyValue().toString()));
    const QString dates = dateConditions();
    if (!dates.isEmpty())
        conditions.append(dates);
    return conditions.join(QStringLiteral(" and "));
}

void SearchPanel::tellImpossibleDates() const
{
    if (m_dayFilter)
        return;
    for (const ui::MaskEdit *box : {m_from.data(), m_to.data()}) {
        const QString text = completeDate(box);
        if (!text.isEmpty() && !ui::ItalianLocale::dateFromText(text).isValid())
            ui::MessageService::messageBox(m_form,
                                           QStringLiteral("Attenzione la data %1 non esiste: la ricerca non ne tiene conto.")
                                               .arg(text),
                                           QStringLiteral("Messaggio di avviso"));
    }
}

void SearchPanel::run()
{
    db::Dataset *set = dataset();
    if (!set)
        return;
    tellImpossibleDates();
    try {
        set->setFiltered(true);
        // Emptied first, so that the old filter is already gone if the new text is refused.
        set->setFilter(QString());
        // Built inside the try, so a db::Error thrown by the leading condition is shown as well.
        const QString text = filterText();
        if (!text.isEmpty())
            set->setFilter(text);
    } catch (const db::Error &error) {
        ShowError(m_form, error.message());
    }
}

void SearchPanel::clear()
{
    for (const TextBox &text : m_texts)
        if (text.box)
            text.box->clear();
    for (const Lookup &lookup : m_lookups)
        if (lookup.box)
            lookup.box->setKeyValue(0);
    for (ui::MaskEdit *box : {m_from.data(), m_to.data()})
        if (box)
            box->SetText(QString());
    if (m_dayPicker)
        m_dayPicker->setDate(QDate::currentDate());
    m_dayFilter = false;
}

void SearchPanel::reset()
{
    // Done before the dataset is looked up, so the boxes empty even without one. When the panel
    // searches as you type, clearing a filled box also fires run, so the filter below has to be
    // set after this call.
    clear();
    db::Dataset *set = dataset();
    if (!set)
        return;
    try {
        set->setFilter(leadingCondition());
    } catch (const db::Error &error) {
        ShowError(m_form, error.message());
    }
}
