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
#include "platform/ui/DBGrid.h"
#include "platform/ui/MessageService.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QWidget>

namespace {

// The UID this program writes: the prefix and the patient's key.
const QString UidPrefix = QStringLiteral("tolvanerap");
// Cards written between two commits: another workstation waits for the
// register at most this long.
constexpr int CardsPerTransaction = 200;
// Cards named one by one in the closing message.
constexpr int NamedNotes = 20;

// --- export -------------------------------------------------------------------

const QString ExportSql = QStringLiteral(
    "SELECT Pazienti.Cognome,Pazienti.Nome,Pazienti.DataNascita, PazientiCategoria.descrizione AS Categoria, "
    "Pazienti.Telefono, Pazienti.Cellulare, Pazienti.EMail, Pazienti.Comune, Pazienti.Via, Pazienti.Numero, "
    "Pazienti.Cap, Pazienti.Internet,  Pazienti.Fax, Pazienti.Note, Pazienti.ID as Ide"
    " FROM (Pazienti LEFT JOIN PazientiCategoria ON Pazienti.Categoria_ID = PazientiCategoria.Id)"
    " where Pazienti.Id = ");

// The card of one patient; empty when the patient is no longer there.
QString patientCard(qint64 id)
{
    db::Command query(&form_DB->Connessione);
    query.CommandText = ExportSql + QString::number(id);
    const std::unique_ptr<db::Dataset> row = query.Execute();
    if (row->RecordCount() < 1)
        return {};
    Vcard4 card;
    card.FamilyName = FieldText(*row, "Cognome");
    card.GivenName = FieldText(*row, "Nome");
    if (!row->FieldByName(QStringLiteral("DataNascita"))->IsNull())
        card.Birthday = VCardDateText(row->FieldByName(QStringLiteral("DataNascita"))->AsDateTime().date());
    card.Categories = FieldText(*row, "Categoria");
    card.TelHome1 = FieldText(*row, "Telefono");
    card.CellHome1 = FieldText(*row, "Cellulare");
    card.EmailHome1 = FieldText(*row, "EMail");
    card.LocalityHome = FieldText(*row, "Comune");
    card.StreetHome = FieldText(*row, "Via");
    card.HouseNumberHome = FieldText(*row, "Numero");
    card.PostalCodeHome = FieldText(*row, "Cap");
    card.UrlHome = FieldText(*row, "Internet");
    card.FaxHome = FieldText(*row, "Fax");
    card.Note = FieldText(*row, "Note");
    const qint64 key = row->FieldByName(QStringLiteral("Ide"))->AsLargeInt();
    if (key > 0)
        card.UidRead = UidPrefix + QString::number(key);
    return WriteVCard(card);
}

// --- import -------------------------------------------------------------------

// A card's value, or the one of the same kind for work when the card has
// none for home: either is how the patient is reached.
QString homeOrWork(const QString &home, const QString &work)
{
    return home.isEmpty() ? work : home;
}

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
    const bool home = !(card.StreetHome + card.LocalityHome + card.PostalCodeHome + card.RegionHome).isEmpty();
    Address address;
    address.street = home ? card.StreetHome : card.StreetWork;
    address.number = home ? card.HouseNumberHome : card.HouseNumberWork;
    address.locality = home ? card.LocalityHome : card.LocalityWork;
    address.postalCode = home ? card.PostalCodeHome : card.PostalCodeWork;
    const QString region = home ? card.RegionHome : card.RegionWork;
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (address.postalCode.isEmpty() && digits.match(region).hasMatch())
        address.postalCode = region;
    return address;
}

// The patient key of a UID this program wrote, 0 for any other UID.
qint64 patientKeyOf(const QString &uid)
{
    const QString lower = uid.trimmed().toLower();
    if (!lower.startsWith(UidPrefix))
        return 0;
    const QString digits = lower.mid(UidPrefix.size());
    static const QRegularExpression onlyDigits(QStringLiteral("^[0-9]{1,18}$"));
    return onlyDigits.match(digits).hasMatch() ? digits.toLongLong() : 0;
}

QString jetDate(const QDate &date)
{
    return QLatin1Char('#') + JetDateText(date.toString(QStringLiteral("dd/MM/yyyy"))) + QLatin1Char('#');
}

// The first row's key of a query, 0 when it finds nothing.
qint64 firstKey(const QString &sql)
{
    db::Command query(&form_DB->Connessione);
    query.CommandText = sql;
    const std::unique_ptr<db::Dataset> rows = query.Execute();
    return rows->RecordCount() < 1 ? 0 : rows->Fields(0)->AsLargeInt();
}

class VCardImport {
public:
    explicit VCardImport(QWidget *owner);
    ~VCardImport();
    VCardImport(const VCardImport &) = delete;
    VCardImport &operator=(const VCardImport &) = delete;

    void run(const QList<Vcard4> &cards);
    // What the user must know: the cards skipped and why, and what was
    // left out of the cards imported.
    const QStringList &notes() const { return m_notes; }

private:
    void importCard(const Vcard4 &card, int number);
    qint64 duplicateOf(const Vcard4 &card, const QDate &birth) const;
    bool skipsDuplicate(const Vcard4 &card);
    void openPatient(qint64 key);
    void writePatient(const Vcard4 &card, const QDate &birth);
    void setText(const char *field, const QString &value);
    QVariant municipalityKey(const QString &name) const;
    qint64 categoryKey(const QString &name);
    void beginWrites();
    void commitWrites();
    void note(const Vcard4 &card, int number, const QString &reason);

    QWidget *m_owner;
    db::Connection &m_connection;
    db::Dataset m_patient;
    int m_policy = 0;
    int m_writesSinceCommit = 0;
    QStringList m_notes;
};

VCardImport::VCardImport(QWidget *owner)
    : m_owner(owner), m_connection(form_DB->Connessione), m_patient(&form_DB->Connessione)
{
    const db::Dataset &options = form_DB->TableOpzioni;
    if (options.Active() && options.RecordCount() > 0)
        m_policy = options.FieldByName(QStringLiteral("AzioneImportazioneVCard"))->AsInteger();
    db::Dataset &patients = form_DB->TablePazienti;
    patients.DisableControls();
    patients.setFiltered(true);
    m_owner->setCursor(Qt::WaitCursor);
}

// Whatever happened to the cards, the register is shown again, re-read.
VCardImport::~VCardImport()
{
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
    for (int i = 0; i < cards.size(); ++i) {
        const Vcard4 &card = cards.at(i);
        if (card.FamilyName.isEmpty())
            continue;
        try {
            importCard(card, i + 1);
        } catch (const UserError &error) {
            if (m_patient.Active())
                m_patient.Cancel();
            note(card, i + 1, error.message());
        }
    }
    RunShowingErrors(m_owner, [this] { commitWrites(); });
}

void VCardImport::importCard(const Vcard4 &card, int number)
{
    QDate birth = ReadVCardDate(card.Birthday);
    if (birth.year() < db::FirstDateYear)
        birth = QDate(); // "00240315" is a slip, not the year 24: the card comes in without it
    if (!card.Birthday.isEmpty() && !birth.isValid())
        note(card, number, QStringLiteral("importato senza la data di nascita \"%1\", che non è una data")
                               .arg(card.Birthday));
    const qint64 duplicate = duplicateOf(card, birth);
    if (duplicate > 0 && skipsDuplicate(card))
        return;
    beginWrites();
    openPatient(duplicate);
    writePatient(card, birth);
    m_patient.Post();
    if (++m_writesSinceCommit >= CardsPerTransaction)
        commitWrites();
}

// The patient the card stands for: the one whose key the card's UID
// carries, else the first with the card's surname, name and birth date.
qint64 VCardImport::duplicateOf(const Vcard4 &card, const QDate &birth) const
{
    const qint64 key = patientKeyOf(card.UidRead);
    if (key > 0)
        return firstKey(QStringLiteral("SELECT Id FROM Pazienti WHERE Id = ") + QString::number(key));
    QString condition = QStringLiteral("Cognome = '") + QuoteSqlText(card.FamilyName) + QLatin1Char('\'');
    if (!card.GivenName.isEmpty())
        condition += QStringLiteral(" and Nome = '") + QuoteSqlText(card.GivenName) + QLatin1Char('\'');
    // The whole day, whatever time a stored date may carry.
    if (birth.isValid())
        condition += QStringLiteral(" and DataNascita >= ") + jetDate(birth) + QStringLiteral(" and DataNascita < ")
                     + jetDate(birth.addDays(1));
    return firstKey(QStringLiteral("SELECT Id FROM Pazienti WHERE ") + condition + QStringLiteral(" ORDER BY Id"));
}

bool VCardImport::skipsDuplicate(const Vcard4 &card)
{
    if (m_policy == 1)
        return true;
    if (m_policy != 0)
        return false;
    // Nobody else waits for the register while the user thinks.
    commitWrites();
    return ui::MessageService::messageBox(m_owner,
                                          QStringLiteral("Il Paziente :") + card.FamilyName + QLatin1Char(' ')
                                              + card.GivenName
                                              + QStringLiteral(" e' già presente in archivio: Come si vuole "
                                                               "procedere ? Salto il Paziente ?"),
                                          QStringLiteral("Messaggio di avviso"), ui::MessageButtons::YesNo,
                                          ui::MessageIcon::None)
           == ui::MessageAnswer::Yes;
}

// The patient of that key in edit, or a new patient for key 0.
void VCardImport::openPatient(qint64 key)
{
    m_patient.Close();
    m_patient.SQL().Clear();
    m_patient.SQL().Add(QStringLiteral("select * from Pazienti where Id = ") + QString::number(key));
    m_patient.Open();
    if (key > 0 && m_patient.RecordCount() > 0)
        m_patient.Edit();
    else
        m_patient.Insert();
}

void VCardImport::setText(const char *field, const QString &value)
{
    if (!value.isEmpty())
        m_patient.FieldByName(QLatin1String(field))->SetAsString(value);
}

void VCardImport::writePatient(const Vcard4 &card, const QDate &birth)
{
    const Address address = addressOf(card);
    setText("Cognome", card.FamilyName);
    setText("Nome", card.GivenName);
    if (birth.isValid())
        m_patient.FieldByName(QStringLiteral("DataNascita"))->SetAsDateTime(db::naiveDateTime(birth));
    setText("Telefono", homeOrWork(card.TelHome1, card.TelWork1));
    setText("Cellulare", homeOrWork(card.CellHome1, card.CellWork1));
    setText("EMail", homeOrWork(card.EmailHome1, card.EmailWork1));
    setText("Via", address.street);
    setText("Cap", address.postalCode);
    setText("Numero", address.number);
    if (!address.locality.isEmpty()) {
        setText("Comune", address.locality);
        // A municipality not in the register leaves no key of another one.
        m_patient.FieldByName(QStringLiteral("Comune_id"))->SetValue(municipalityKey(address.locality));
    }
    setText("Internet", homeOrWork(card.UrlHome, card.UrlWork));
    setText("Fax", homeOrWork(card.FaxHome, card.FaxWork));
    setText("Note", card.Note);
    if (!card.Categories.isEmpty())
        m_patient.FieldByName(QStringLiteral("Categoria_ID"))->SetValue(categoryKey(card.Categories));
    const PatientDisplayNames names =
        BuildPatientDisplayNames(FieldText(m_patient, "Cognome"), FieldText(m_patient, "Nome"), FieldText(m_patient, "CodFiscale"),
                                 FieldText(m_patient, "DataNascita"));
    m_patient.FieldByName(QStringLiteral("NominativoDocumenti"))->SetAsString(names.NominativoDocumenti);
    m_patient.FieldByName(QStringLiteral("NominativoVisualizzato"))->SetAsString(names.NominativoVisualizzato);
}

QVariant VCardImport::municipalityKey(const QString &name) const
{
    const qint64 key = firstKey(QStringLiteral("SELECT ID FROM Comuni WHERE Comune = '") + QuoteSqlText(name)
                                + QStringLiteral("' ORDER BY ID"));
    return key > 0 ? QVariant(key) : QVariant();
}

// The category of that name; a new one (with no colour) when there is none.
qint64 VCardImport::categoryKey(const QString &name)
{
    const qint64 key = firstKey(QStringLiteral("SELECT ID FROM PazientiCategoria WHERE Descrizione = '")
                                + QuoteSqlText(name) + QStringLiteral("' ORDER BY ID"));
    if (key > 0)
        return key;
    db::Dataset &categories = form_DB->TableCategoriePazienti;
    categories.setFilter(QString());
    categories.Insert();
    categories.FieldByName(QStringLiteral("Descrizione"))->SetAsString(name);
    const SaveResult stored = PostAndLocate(categories, QStringLiteral("ID"));
    if (!stored) {
        categories.Cancel();
        throw db::Error(QStringLiteral("la categoria \"%1\" non si può creare: %2").arg(name, stored.message));
    }
    return categories.FieldByName(QStringLiteral("ID"))->AsLargeInt();
}

void VCardImport::beginWrites()
{
    if (!m_connection.inTransaction())
        m_connection.BeginTrans();
}

void VCardImport::commitWrites()
{
    if (m_connection.inTransaction())
        m_connection.CommitTrans();
    m_writesSinceCommit = 0;
}

void VCardImport::note(const Vcard4 &card, int number, const QString &reason)
{
    m_notes.append(QStringLiteral("scheda %1, %2 %3: %4")
                       .arg(QString::number(number), card.FamilyName, card.GivenName, reason));
}

// One message for all the notes, over the register as it now stands.
void tellNotes(QWidget *owner, const QStringList &notes)
{
    if (notes.isEmpty())
        return;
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
        db::Dataset &patients = form_DB->TablePazienti;
        for (const qint64 bookmark : chosen) {
            patients.GotoBookmark(bookmark);
            cards += patientCard(patients.FieldByName(QStringLiteral("Id"))->AsLargeInt());
        }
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
    QStringList notes;
    {
        VCardImport import(owner);
        import.run(cards);
        notes = import.notes();
    }
    tellNotes(owner, notes);
}
