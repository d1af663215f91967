#include "patients/PazientiVCard.h"

#include "core/DB.h"
#include "core/codecs/VCard4.h"
#include "core/helpers/RecordHelpers.h"
#include "core/helpers/TextHelpers.h"
#include "core/pattern/ControlConventions.h"
#include "patients/logic/Nominativi.h"
#include "platform/UserError.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/TextFold.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/MessageService.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QWidget>

namespace {

// The UID this program writes: the prefix and the patient's key.
const QString UidPrefix = QStringLiteral("tolvanerap");
// Cards looked up and written between two commits: another workstation
// waits for the register at most this long.
constexpr int CardsPerTransaction = 200;
// Cards named one by one in the closing message.
constexpr int NamedNotes = 20;

// --- export -------------------------------------------------------------------

const QString ExportSql = QStringLiteral(
    "SELECT Pazienti.Cognome,Pazienti.Nome,Pazienti.DataNascita, PazientiCategoria.descrizione AS Categoria, "
    "Pazienti.Telefono, Pazienti.Cellulare, Pazienti.EMail, Pazienti.Comune, Pazienti.Via, Pazienti.Numero, "
    "Pazienti.Cap, Pazienti.Internet,  Pazienti.Fax, Pazienti.Note, Pazienti.ID as Ide"
    " FROM (Pazienti LEFT JOIN PazientiCategoria ON Pazienti.Categoria_ID = PazientiCategoria.Id)"
    " where Pazienti.Id in (");
// Patients read by one query: few enough for the engine's limits, many
// enough that a large selection costs few queries.
constexpr int PatientsPerQuery = 1000;

enum ExportColumn { Cognome, Nome, DataNascita, Categoria, Telefono, Cellulare, EMail, Comune, Via, Numero, Cap,
                    Internet, Fax, Note, Ide };

// The card of one patient's row of the export query.
QString patientCard(const QVariant *row)
{
    const auto text = [row](ExportColumn column) { return row[column].toString(); };
    Vcard4 card;
    card.FamilyName = text(Cognome);
    card.GivenName = text(Nome);
    if (row[DataNascita].typeId() == QMetaType::QDateTime)
        card.Birthday = VCardDateText(row[DataNascita].toDateTime().date());
    card.Categories = text(Categoria);
    card.TelHome1 = text(Telefono);
    card.CellHome1 = text(Cellulare);
    card.EmailHome1 = text(EMail);
    card.LocalityHome = text(Comune);
    card.StreetHome = text(Via);
    card.HouseNumberHome = text(Numero);
    card.PostalCodeHome = text(Cap);
    card.UrlHome = text(Internet);
    card.FaxHome = text(Fax);
    card.Note = text(Note);
    const qint64 key = row[Ide].toLongLong();
    if (key > 0)
        card.UidRead = UidPrefix + QString::number(key);
    return WriteVCard(card);
}

// A progress window over the owner for work on every patient of a choice,
// shown only when the work lasts. Every patient is taken or named at the
// end: there is nothing to stop halfway.
void setUpProgress(QProgressDialog &progress, const QString &title)
{
    progress.setWindowTitle(title);
    progress.setCancelButton(nullptr);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
}

// The cards of the patients, in the order of their keys in `ids`; a patient
// no longer there adds nothing.
QString patientCards(QWidget *owner, const QList<qint64> &ids)
{
    QProgressDialog progress(QStringLiteral("Esportazione dei pazienti in schede vCard..."), QString(), 0,
                             int(ids.size()), owner);
    setUpProgress(progress, QStringLiteral("Esportazione vCard"));
    QHash<qint64, QString> cards;
    cards.reserve(ids.size());
    for (qsizetype from = 0; from < ids.size(); from += PatientsPerQuery) {
        progress.setValue(int(from));
        QStringList keys;
        for (const qint64 id : ids.mid(from, PatientsPerQuery))
            keys.append(QString::number(id));
        db::Dataset rows(&form_DB->Connessione);
        rows.SQL().Add(ExportSql + keys.join(QLatin1Char(',')) + QLatin1Char(')'));
        rows.ReadEachRow([&](const QVariant *row) { cards.insert(row[Ide].toLongLong(), patientCard(row)); });
    }
    QString text;
    for (const qint64 id : ids)
        text += cards.value(id);
    return text;
}

// --- import -------------------------------------------------------------------

// A card's value, or the one of the same kind for work when the card has
// none for home: either is how the patient is reached.
QString homeOrWork(const QString &home, const QString &work)
{
    return home.isEmpty() ? work : home;
}

// One address taken whole from either the home or the work side of a card, never a mixture of the
// two.
struct Address {
    QString street;
    QString number;
    QString locality;
    QString postalCode;
};

// The home address, or the work one when the card has no home address.
// Files written before the postal code had its own component carry it in
// the region component.
Address addressOf(const Vcard4 &card)
{
    // A single filled component is enough to choose the home side, and the work address is then
    // ignored altogether. The house number is not among them: alone it makes no address.
    const bool home = !(card.StreetHome + card.LocalityHome + card.PostalCodeHome + card.RegionHome).isEmpty();
    Address address;
    address.street = home ? card.StreetHome : card.StreetWork;
    address.number = home ? card.HouseNumberHome : card.HouseNumberWork;
    address.locality = home ? card.LocalityHome : card.LocalityWork;
    address.postalCode = home ? card.PostalCodeHome : card.PostalCodeWork;
    const QString region = home ? card.RegionHome : card.RegionWork;
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    // Only a region made entirely of digits is taken for a postal code, and only when the proper
    // component is empty: "20121" moves over, "Lombardia" does not.
    if (address.postalCode.isEmpty() && digits.match(region).hasMatch())
        address.postalCode = region;
    return address;
}

// The patient key of a UID this program wrote, 0 for any other UID.
qint64 patientKeyOf(const QString &uid)
{
    // UidPrefix is lower case, so the UID is lowered before comparing: a program that changed its
    // case or put blanks around it does not break the link to the patient.
    const QString lower = uid.trimmed().toLower();
    if (!lower.startsWith(UidPrefix))
        return 0;
    const QString digits = lower.mid(UidPrefix.size());
    // Eighteen digits at most always fit a qint64, so toLongLong cannot overflow. "tolvanerap42"
    // gives 42, while "tolvanerap42b" and the bare prefix give 0.
    static const QRegularExpression onlyDigits(QStringLiteral("^[0-9]{1,18}$"));
    return onlyDigits.match(digits).hasMatch() ? digits.toLongLong() : 0;
}

// The card's birth date; "00240315" is a slip, not the year 24: the card
// comes in without it.
QDate birthOf(const Vcard4 &card)
{
    const QDate birth = ReadVCardDate(card.Birthday);
    return birth.year() < db::FirstDateYear ? QDate() : birth;
}

// The text of one code point; the surrogates, which no text holds alone,
// give way to the first code point after them.
QString codePointText(char32_t code)
{
    if (code >= 0xD800 && code < 0xE000)
        code = 0xE000;
    return QString::fromUcs4(&code, 1);
}

// The first code point of a text that is not empty.
char32_t firstCodePoint(const QString &text)
{
    const QChar first = text.at(0);
    return first.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate()
               ? QChar::surrogateToUcs4(first, text.at(1))
               : first.unicode();
}

// Adds the condition that finds, as Jet compares texts, every text of the
// column equal to `value`. A value of plain letters is looked up in the
// column's index as it stands. One with an accented letter takes the
// accent-aware comparison, which no index serves: a range of the index
// first narrows it to the few texts that start with the plain letters
// before the first accented one, or, when that one comes first, with that
// letter in either case.
void addNameCondition(QStringList &conditions, QVariantList &values, const QString &column, const QString &value)
{
    qsizetype plain = 0;
    while (plain < value.size() && value.at(plain).unicode() < 0x80)
        ++plain;
    if (plain == value.size()) {
        conditions.append(column + QStringLiteral(" = ?"));
        values.append(value);
        return;
    }
    QString from;
    QString to;
    if (plain > 0) {
        from = value.left(plain).toLower();
        to = from;
        to.back() = QChar(char16_t(to.back().unicode() + 1));
    } else {
        const char32_t first = firstCodePoint(value);
        const char32_t lower = QChar::toLower(first);
        const char32_t upper = QChar::toUpper(first);
        from = codePointText(std::min(lower, upper));
        to = codePointText(std::max(lower, upper) + 1);
    }
    conditions.append(QStringLiteral("%1 >= ? and %1 < ? and %1 = ? collate JETTEXT").arg(column));
    values << from << to << value;
}

// A patient of the register as the user knows them.
struct LocalPatient {
    qint64 key = 0;
    QString family;
    QString given;
    QDate birth;
};

QString personText(const QString &family, const QString &given, const QDate &birth)
{
    const QString name = given.isEmpty() ? family : family + QLatin1Char(' ') + given;
    return name + (birth.isValid() ? QStringLiteral(", nato/a il ") + birth.toString(QStringLiteral("dd/MM/yyyy"))
                                   : QStringLiteral(", data di nascita non indicata"));
}

// Names as Jet compares them: letter case does not count.
bool sameName(const QString &a, const QString &b)
{
    return db::foldCase(a) == db::foldCase(b);
}

// Keys of a small table by a name as sameName compares names, read once
// for the whole import.
class NameKeys {
public:
    struct Entry {
        qint64 key = 0;
        QString name;     // as the table spells it
        QString province; // the municipalities' only
    };
    // sql: the key, the name and, optionally, the province.
    void load(const QString &sql)
    {
        db::Dataset rows(&form_DB->Connessione);
        rows.SQL().Add(sql);
        rows.ReadEachRow([&](const QVariant *row) {
            const QString name = row[1].toString();
            const QString key = db::foldCase(name);
            // The first of two rows of one name, as a filter shows it.
            if (!m_entries.contains(key))
                m_entries.insert(key,
                                 {row[0].toLongLong(), name, rows.FieldCount() > 2 ? row[2].toString() : QString()});
        });
        m_loaded = true;
    }
    bool loaded() const { return m_loaded; }
    const Entry *find(const QString &name) const
    {
        const auto it = m_entries.constFind(db::foldCase(name));
        return it == m_entries.cend() ? nullptr : &it.value();
    }
    void add(qint64 key, const QString &name) { m_entries.insert(db::foldCase(name), {key, name, QString()}); }

private:
    QHash<QString, Entry> m_entries;
    bool m_loaded = false;
};

// The patient columns as the register defines them, read once per
// import: each value is converted and measured as a bound box would do.
class PatientColumns {
public:
    explicit PatientColumns(db::Connection &connection)
    {
        db::Dataset empty(&connection);
        empty.SQL().Add(QStringLiteral("select * from Pazienti where Id = 0"));
        empty.Open();
        for (int i = 0; i < empty.FieldCount(); ++i) {
            const db::Field &field = *empty.Fields(i);
            m_columns.insert(field.FieldName(), {field.Kind(), field.Size()});
            // A new row's yes/no boxes start unticked, as a form's new record.
            if (field.Kind() == db::FieldKind::YesNo && !field.ReadOnly())
                m_unticked.append(field.FieldName());
        }
    }
    db::FieldKind kind(const QString &column) const { return m_columns.value(column).kind; }
    int size(const QString &column) const { return m_columns.value(column).size; }
    const QStringList &unticked() const { return m_unticked; }

private:
    struct Column {
        db::FieldKind kind = db::FieldKind::Text;
        int size = 0;
    };
    QHash<QString, Column> m_columns;
    QStringList m_unticked;
};

// The columns a card sets on one patient, in the order set, each value
// converted to its column's kind.
class PatientRow {
public:
    explicit PatientRow(const PatientColumns &columns) : m_columns(columns) {}
    void clear()
    {
        m_names.clear();
        m_values.clear();
    }
    void set(const QString &column, const QVariant &value)
    {
        QVariant converted;
        try {
            converted = db::convertToKind(value, m_columns.kind(column));
        } catch (const db::Error &e) {
            throw db::FieldError(column, e.message());
        }
        const qsizetype at = m_names.indexOf(column);
        if (at >= 0) {
            m_values[at] = std::move(converted);
            return;
        }
        m_names.append(column);
        m_values.append(std::move(converted));
    }
    bool has(const QString &column) const { return m_names.contains(column); }
    // The value as the patient card shows it.
    QString text(const QString &column) const
    {
        return db::valueToText(m_values.value(m_names.indexOf(column)), m_columns.kind(column));
    }
    const QStringList &names() const { return m_names; }
    const QVariantList &values() const { return m_values; }

private:
    const PatientColumns &m_columns;
    QStringList m_names;
    QVariantList m_values;
};

class VCardImport {
public:
    VCardImport(QWidget *owner, int cards);
    ~VCardImport();
    VCardImport(const VCardImport &) = delete;
    VCardImport &operator=(const VCardImport &) = delete;

    void run(const QList<Vcard4> &cards);
    // What the user must know: the cards skipped and why, and what was
    // left out of the cards imported.
    const QStringList &notes() const { return m_notes; }

private:
    void importCard(const Vcard4 &card, int number);
    LocalPatient duplicateOf(const Vcard4 &card, const QDate &birth);
    bool skipsDuplicate(const Vcard4 &card, const QDate &birth, const LocalPatient &local);
    void writePatient(const Vcard4 &card, const QDate &birth, int number);
    void setText(const char *field, const QString &value, const Vcard4 &card, int number);
    void setMunicipality(const QString &name, const Vcard4 &card, int number);
    qint64 insertPatient();
    void updatePatient(qint64 key);
    qint64 categoryKey(const QString &name);
    void beginWrites();
    void commitWrites();
    void note(const Vcard4 &card, int number, const QString &reason);

    QWidget *m_owner;
    db::Connection &m_connection;
    PatientColumns m_columns;
    PatientRow m_row; // what the card being imported writes
    NameKeys m_municipalities;
    NameKeys m_categories;
    QProgressDialog m_progress;
    int m_policy = 0;
    QStringList m_notes;
};

VCardImport::VCardImport(QWidget *owner, int cards)
    : m_owner(owner), m_connection(form_DB->Connessione), m_columns(form_DB->Connessione), m_row(m_columns),
      m_progress(QStringLiteral("Importazione dei pazienti dalle schede vCard..."), QString(), 0, cards, owner)
{
    const db::Dataset &options = form_DB->TableOpzioni;
    if (options.Active() && options.RecordCount() > 0)
        m_policy = options.FieldByName(QStringLiteral("AzioneImportazioneVCard"))->AsInteger();
    db::Dataset &patients = form_DB->TablePazienti;
    patients.DisableControls();
    patients.setFiltered(true);
    m_owner->setCursor(Qt::WaitCursor);
    setUpProgress(m_progress, QStringLiteral("Importazione vCard"));
}

// Whatever happened to the cards, the register is shown again, re-read.
VCardImport::~VCardImport()
{
    m_progress.reset();
    db::Dataset &patients = form_DB->TablePazienti;
    RunShowingErrors(m_owner, [&] {
        if (m_connection.inTransaction())
            m_connection.RollbackTrans();
        form_DB->TableCategoriePazienti.setFilter(QString());
        patients.setFilter(QString());
    });
    patients.EnableControls();
    RunShowingErrors(m_owner, [&] { patients.Requery(); });
    m_owner->unsetCursor();
}

void VCardImport::run(const QList<Vcard4> &cards)
{
    for (int start = 0; start < cards.size(); start += CardsPerTransaction) {
        m_progress.setValue(start);
        const int end = std::min(int(cards.size()), start + CardsPerTransaction);
        for (int i = start; i < end; ++i) {
            const Vcard4 &card = cards.at(i);
            if (card.FamilyName.isEmpty())
                continue;
            try {
                importCard(card, i + 1);
            } catch (const UserError &error) {
                note(card, i + 1, error.message());
            }
        }
        if (!RunShowingErrors(m_owner, [this] { commitWrites(); }))
            return;
    }
}

void VCardImport::importCard(const Vcard4 &card, int number)
{
    const QDate birth = birthOf(card);
    if (!card.Birthday.isEmpty() && !birth.isValid())
        note(card, number, QStringLiteral("importato senza la data di nascita \"%1\", che non è una data")
                               .arg(card.Birthday));
    const LocalPatient duplicate = duplicateOf(card, birth);
    if (duplicate.key > 0 && skipsDuplicate(card, birth, duplicate))
        return;
    beginWrites();
    m_row.clear();
    writePatient(card, birth, number);
    if (duplicate.key > 0)
        updatePatient(duplicate.key);
    else
        insertPatient();
}

// The patient of the register the card stands for: the one whose key the
// card's UID carries, else the first (by key) with the card's surname,
// name and birth date. The query runs in the import's transaction, so a
// card can stand for a patient an earlier card of the file added.
LocalPatient VCardImport::duplicateOf(const Vcard4 &card, const QDate &birth)
{
    QStringList conditions;
    QVariantList values;
    if (const qint64 key = patientKeyOf(card.UidRead); key > 0) {
        conditions.append(QStringLiteral("Id = ?"));
        values.append(key);
    } else {
        addNameCondition(conditions, values, QStringLiteral("Cognome"), card.FamilyName);
        if (!card.GivenName.isEmpty())
            addNameCondition(conditions, values, QStringLiteral("Nome"), card.GivenName);
        // The whole day, whatever time a stored date may carry.
        if (birth.isValid()) {
            conditions.append(QStringLiteral("DataNascita >= ? and DataNascita < ?"));
            values << db::naiveDateTime(birth) << db::naiveDateTime(birth.addDays(1));
        }
    }
    const std::vector<db::Row> rows = m_connection.rowsBound(
        QStringLiteral("select Id, Cognome, Nome, DataNascita from Pazienti where ")
            + conditions.join(QStringLiteral(" and ")),
        values, {db::FieldKind::Counter, db::FieldKind::Text, db::FieldKind::Text, db::FieldKind::DateTime});
    LocalPatient found;
    for (const db::Row &row : rows) {
        const qint64 key = row[0].toLongLong();
        if (found.key > 0 && key > found.key)
            continue;
        const QVariant &born = row[3];
        found = {key, row[1].toString(), row[2].toString(),
                 born.typeId() == QMetaType::QDateTime ? born.toDateTime().date() : QDate()};
    }
    return found;
}

// The question shows the patient of the register that would be updated
// beside the card: a card of another office can carry the key of a
// different patient here.
bool VCardImport::skipsDuplicate(const Vcard4 &card, const QDate &birth, const LocalPatient &local)
{
    if (m_policy == 1)
        return true;
    if (m_policy != 0)
        return false;
    // Nobody else waits for the register while the user thinks.
    commitWrites();
    QString question = QStringLiteral("Il Paziente :") + card.FamilyName + QLatin1Char(' ') + card.GivenName
                       + QStringLiteral(" e' già presente in archivio: Come si vuole procedere ? Salto il Paziente ?")
                       + QStringLiteral("\n\nScheda: ") + personText(card.FamilyName, card.GivenName, birth)
                       + QStringLiteral("\nIn archivio: ") + personText(local.family, local.given, local.birth);
    if (!sameName(card.FamilyName, local.family) || !sameName(card.GivenName, local.given))
        question += QStringLiteral("\n\nAttenzione: i nomi sono diversi. Rispondendo No, %1 prende il nome e i "
                                   "dati di %2.")
                        .arg(local.family + QLatin1Char(' ') + local.given,
                             card.FamilyName + QLatin1Char(' ') + card.GivenName);
    return ui::MessageService::messageBox(m_owner, question, QStringLiteral("Messaggio di avviso"),
                                          ui::MessageButtons::YesNo, ui::MessageIcon::None)
           == ui::MessageAnswer::Yes;
}

// A value is stored whole; one longer than its column says so, since the
// patient card holds no more.
void VCardImport::setText(const char *field, const QString &value, const Vcard4 &card, int number)
{
    if (value.isEmpty())
        return;
    const QString column = QLatin1String(field);
    const int size = m_columns.size(column);
    if (size > 0 && value.size() > size)
        note(card, number, QStringLiteral("%1 di %2 caratteri, più dei %3 del campo: conservato per intero")
                               .arg(column)
                               .arg(value.size())
                               .arg(size));
    m_row.set(column, value);
}

// A municipality of the register gives its key, its name as the register
// spells it and its province; one not in the register leaves no key of
// another one.
void VCardImport::setMunicipality(const QString &name, const Vcard4 &card, int number)
{
    if (!m_municipalities.loaded())
        m_municipalities.load(QStringLiteral("SELECT ID, Comune, Provincia FROM Comuni ORDER BY ID"));
    const NameKeys::Entry *found = m_municipalities.find(name);
    setText("Comune", found ? found->name : name, card, number);
    m_row.set(QStringLiteral("Comune_id"), found ? QVariant(found->key) : QVariant());
    if (found && !found->province.isEmpty())
        m_row.set(QStringLiteral("Provincia"), found->province);
}

void VCardImport::writePatient(const Vcard4 &card, const QDate &birth, int number)
{
    const Address address = addressOf(card);
    setText("Cognome", card.FamilyName, card, number);
    setText("Nome", card.GivenName, card, number);
    if (birth.isValid())
        m_row.set(QStringLiteral("DataNascita"), db::naiveDateTime(birth));
    setText("Telefono", homeOrWork(card.TelHome1, card.TelWork1), card, number);
    setText("Cellulare", homeOrWork(card.CellHome1, card.CellWork1), card, number);
    setText("EMail", homeOrWork(card.EmailHome1, card.EmailWork1), card, number);
    setText("Via", address.street, card, number);
    setText("Cap", address.postalCode, card, number);
    setText("Numero", address.number, card, number);
    if (!address.locality.isEmpty())
        setMunicipality(address.locality, card, number);
    setText("Internet", homeOrWork(card.UrlHome, card.UrlWork), card, number);
    setText("Fax", homeOrWork(card.FaxHome, card.FaxWork), card, number);
    setText("Note", card.Note, card, number);
    if (!card.Categories.isEmpty())
        m_row.set(QStringLiteral("Categoria_ID"), categoryKey(card.Categories));
}

// The names lists and documents show, from the card's values and, for what
// the card leaves out, the patient's stored ones (`stored` holds the
// columns' texts; empty for a new patient).
void setDisplayNames(PatientRow &row, const QHash<QString, QString> &stored)
{
    const auto text = [&](const QString &column) { return row.has(column) ? row.text(column) : stored.value(column); };
    const PatientDisplayNames names =
        BuildPatientDisplayNames(text(QStringLiteral("Cognome")), text(QStringLiteral("Nome")),
                                 text(QStringLiteral("CodFiscale")), text(QStringLiteral("DataNascita")));
    row.set(QStringLiteral("NominativoDocumenti"), names.NominativoDocumenti);
    row.set(QStringLiteral("NominativoVisualizzato"), names.NominativoVisualizzato);
}

// Runs one write of a patient with its values bound; the engine's refusal
// says, as a form's save does, that the record was not saved.
void writeRow(db::Connection &connection, const QString &sql, const QVariantList &values)
{
    try {
        connection.executeBound(sql, values);
    } catch (const db::Error &e) {
        throw db::Error(QStringLiteral("Impossibile salvare il record: %1").arg(e.message()));
    }
}

QStringList quotedNames(const QStringList &names)
{
    QStringList quoted;
    quoted.reserve(names.size());
    for (const QString &name : names)
        quoted.append(db::quoteName(name));
    return quoted;
}

// The new patient's key. The statement for one set of columns is prepared
// once by the engine and kept for the cards that fill the same columns.
qint64 VCardImport::insertPatient()
{
    setDisplayNames(m_row, {});
    QStringList names = m_row.names();
    QVariantList values = m_row.values();
    for (const QString &unticked : m_columns.unticked()) {
        if (!names.contains(unticked)) {
            names.append(unticked);
            values.append(false);
        }
    }
    const QString columns = quotedNames(names).join(QLatin1Char(','));
    const QString marks = QStringLiteral("?,").repeated(names.size()).chopped(1);
    writeRow(m_connection, QStringLiteral("insert into Pazienti (%1) values (%2)").arg(columns, marks), values);
    return m_connection.lastInsertId();
}

// The card's values over the stored patient; the columns the card leaves
// out keep theirs. The patient is read in the transaction that writes it,
// so nothing another workstation saves comes in between. One removed
// meanwhile comes back as a new patient, as a form's save of a record
// another workstation removed.
void VCardImport::updatePatient(qint64 key)
{
    const db::FieldKind birthKind = m_columns.kind(QStringLiteral("DataNascita"));
    const std::vector<db::Row> found = m_connection.rowsBound(
        QStringLiteral("select Cognome, Nome, CodFiscale, DataNascita from Pazienti where Id = ?"), {key},
        {db::FieldKind::Text, db::FieldKind::Text, db::FieldKind::Text, birthKind});
    if (found.empty()) {
        insertPatient();
        return;
    }
    const db::Row &cells = found.front();
    QHash<QString, QString> stored;
    stored.insert(QStringLiteral("Cognome"), cells[0].toString());
    stored.insert(QStringLiteral("Nome"), cells[1].toString());
    stored.insert(QStringLiteral("CodFiscale"), cells[2].toString());
    // A date shows as the form shows it; junk text in the column as it is.
    stored.insert(QStringLiteral("DataNascita"), cells[3].typeId() == QMetaType::QDateTime
                                                     ? db::valueToText(cells[3], birthKind)
                                                     : cells[3].toString());
    setDisplayNames(m_row, stored);
    QVariantList values = m_row.values();
    values.append(key);
    writeRow(m_connection,
             QStringLiteral("update Pazienti set %1 = ? where Id = ?")
                 .arg(quotedNames(m_row.names()).join(QStringLiteral(" = ?, "))),
             values);
}

// The category of that name; a new one (with no colour) when there is none.
qint64 VCardImport::categoryKey(const QString &name)
{
    if (!m_categories.loaded())
        m_categories.load(QStringLiteral("SELECT ID, Descrizione FROM PazientiCategoria ORDER BY ID"));
    if (const NameKeys::Entry *found = m_categories.find(name))
        return found->key;
    db::Dataset &categories = form_DB->TableCategoriePazienti;
    categories.setFilter(QString());
    categories.Insert();
    categories.FieldByName(QStringLiteral("Descrizione"))->SetAsString(name);
    const SaveResult stored = PostAndLocate(categories, QStringLiteral("ID"));
    if (!stored) {
        categories.Cancel();
        throw db::Error(QStringLiteral("la categoria \"%1\" non si può creare: %2").arg(name, stored.message));
    }
    const qint64 key = categories.FieldByName(QStringLiteral("ID"))->AsLargeInt();
    m_categories.add(key, name);
    return key;
}

void VCardImport::beginWrites()
{
    // Called for every card but opens a transaction only when none is running, so consecutive
    // cards share one until commitWrites ends it.
    if (!m_connection.inTransaction())
        m_connection.BeginTrans();
}

void VCardImport::commitWrites()
{
    if (m_connection.inTransaction())
        m_connection.CommitTrans();
}

void VCardImport::note(const Vcard4 &card, int number, const QString &reason)
{
    // One arg call with all four values replaces the markers in a single pass, so a "%2" inside a
    // name or an error text stays as it is.
    m_notes.append(QStringLiteral("scheda %1, %2 %3: %4")
                       .arg(QString::number(number), card.FamilyName, card.GivenName, reason));
}

// One message for all the notes, over the register as it now stands.
void tellNotes(QWidget *owner, const QStringList &notes)
{
    if (notes.isEmpty())
        return;
    // With 25 notes the message holds the first 20 and a line for the other 5, which keeps it from
    // outgrowing the screen.
    QStringList lines = notes.mid(0, NamedNotes);
    if (notes.size() > NamedNotes)
        lines.append(QStringLiteral("... e altre %1 schede").arg(notes.size() - NamedNotes));
    ui::MessageService::messageBox(owner,
                                   QStringLiteral("Importazione conclusa, con queste eccezioni:\n")
                                       + lines.join(QLatin1Char('\n')),
                                   QStringLiteral("Messaggio di avviso"), ui::MessageButtons::Ok,
                                   ui::MessageIcon::None);
}

} // namespace

void ExportPatientsVCard(QWidget *owner, ui::DBGrid &grid, const ui::FileDialogOptions &dialog)
{
    const QList<qint64> chosen = grid.SelectedRows();
    if (chosen.isEmpty()) {
        ui::MessageService::messageBox(owner, QStringLiteral("Attenzione devi selezionare i pazienti da Esportare"),
                                       QStringLiteral("Messaggio di errore"), ui::MessageButtons::Ok,
                                       ui::MessageIcon::None);
        return;
    }
    QString cards;
    const bool gathered = RunShowingErrors(owner, [&] {
        // The keys are read where the rows stand; only the last selected
        // row becomes the current one, as the user left the selection.
        db::Dataset &patients = form_DB->TablePazienti;
        const int key = patients.FieldByName(QStringLiteral("Id"))->Index();
        QList<qint64> ids;
        ids.reserve(chosen.size());
        for (const qint64 bookmark : chosen) {
            if (const int row = patients.indexOfBookmark(bookmark); row >= 0)
                ids.append(patients.valueAt(row, key).toLongLong());
        }
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        cards = patientCards(owner, ids);
        if (patients.BookmarkValid(chosen.last()))
            patients.GotoBookmark(chosen.last());
    });
    if (!gathered)
        return;
    QString path = ui::MessageService::saveFile(owner, dialog);
    if (path.isEmpty())
        return;
    // A dot in a folder's name is no extension of the file.
    if (FileExtNoDot(QFileInfo(path).fileName()).isEmpty())
        path += QStringLiteral(".vcf");
    RunShowingErrors(owner, [&] { SaveVCards(path, cards); });
}

void ImportPatientsVCard(QWidget *owner, const ui::FileDialogOptions &dialog)
{
    const QString path = ui::MessageService::openFile(owner, dialog);
    if (path.isEmpty())
        return;
    QList<Vcard4> cards;
    if (!RunShowingErrors(owner, [&] { cards = ReadVCards(path); }))
        return;
    // A file of another kind, or one the reader cannot make sense of, is
    // never "imported" as nothing without a word.
    if (cards.isEmpty()) {
        ui::MessageService::messageBox(owner,
                                       QStringLiteral("Il file %1 non contiene schede vCard: nessun paziente "
                                                      "importato.")
                                           .arg(QDir::toNativeSeparators(path)),
                                       QStringLiteral("Messaggio di avviso"), ui::MessageButtons::Ok,
                                       ui::MessageIcon::Warning);
        return;
    }
    QStringList notes;
    {
        VCardImport import(owner, int(cards.size()));
        import.run(cards);
        notes = import.notes();
    }
    tellNotes(owner, notes);
}
