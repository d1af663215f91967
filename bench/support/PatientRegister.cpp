/*
 * Fills a temporary SQLite file with made-up patient rows and then opens it through the program's
 * own database layer as well. The constructor does all the work in a fixed order: schema and
 * workgroup file, bulk insert through the raw handle, commit, then the layer's connection. The
 * random numbers start from a constant seed, so equal patient counts give equal rows in every run.
 * Both handles stay open until destruction, while copyInto gives a caller files of its own to
 * change.
 */
#include "PatientRegister.h"

#include "core/schema/SystemTables.h"
#include "platform/db/Workgroup.h"

#include <QDate>
#include <QFile>
#include <sqlite3.h>

namespace {

struct Person {
    QString surname;
    QString name;
    QString street;
    QString town;
};

// Names from syllables, so that the keys are many and varied (about one
// surname in twenty starts with "Ro", one in forty with an accented letter).
template <typename Random>
Person person(Random &random)
{
    static const char *const parts[] = {"Ro", "Bi", "Ma", "Del", "Fer", "Co", "Lu", "Espo", "Ric", "Gal",
                                        "Ar", "To", "Vi", "San", "Ne", "Gre", "Pa", "Di", "Sal", "Mo"};
    static const char *const towns[] = {"Perugia", "Città di Castello", "Forlì", "Milano", "Roma", "Napoli",
                                        "Torino", "Cantù", "Bologna", "Firenze", "Assisi", "Gubbio"};
    // Picks 4 and 0 give "FerRo", lowered after the first letter to "Ferro", then "Ferroi" or
    // "Ferroo" by a further draw.
    auto word = [&](int syllables) {
        QString text;
        for (int i = 0; i < syllables; ++i)
            text += QLatin1String(parts[random(20)]);
        text = text.left(1) + text.mid(1).toLower() + (random(2) ? QStringLiteral("i") : QStringLiteral("o"));
        if (random(40) == 0)
            text[0] = QChar(0xC0 + random(6)); // À Á Â Ã Ä Å
        return text;
    };
    // A braced list is evaluated left to right, which keeps the order of the draws, and so the
    // generated data, the same under every compiler.
    return {word(2 + int(random(2))), word(2), word(2), QString::fromUtf8(towns[random(12)])};
}

} // namespace

PatientRegister::PatientRegister(int patients)
{
    const QString account = PatientRegister::account();
    const QString path = m_dir.path() + QStringLiteral("/archivio.mdb");
    m_path = path;
    m_account = account;
    // The schema comes first because preparing the insert below needs the table Pazienti to exist.
    CreateSystemDatabase(path);
    db::createWorkgroupFile(m_dir.path() + QStringLiteral("/zor.mdw"), account, account);
    sqlite3_open(path.toUtf8().constData(), &m_raw);
    // One transaction around all rows; otherwise SQLite would commit each insert by itself, which
    // is far slower.
    sqlite3_exec(m_raw, "begin", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(m_raw,
                       "insert into Pazienti (Cognome, Nome, Via, Numero, Cap, Comune, Comune_id, Provincia, "
                       "Telefono, Telefono2, Fax, Cellulare, EMail, Internet, DataNascita, ComuneNascita, "
                       "ComuneNascita_id, Sesso, CodFiscale, Note, Categoria_ID, ColoreCategoria, NumeroColore, "
                       "Annullato, PrivacyFirmata, SaldoInizioAnno, NominativoDocumenti, NominativoVisualizzato) "
                       "values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, "
                       "?19, ?20, ?21, ?22, ?23, ?24, ?25, ?26, ?27, ?28)",
                       -1, &insert, nullptr);
    quint32 seed = 20240301;
    // Returns 0 to bound - 1; bound must not be zero. The shift drops the low bits, the least
    // random ones of such a generator, and leaves 24 bits. Adding, removing or reordering a call
    // changes all later values.
    auto random = [&seed](quint32 bound) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    // SQLITE_TRANSIENT makes SQLite copy the bytes, needed because many callers pass temporaries
    // that are gone before the step.
    auto text = [&insert](int position, const QByteArray &value) {
        sqlite3_bind_text(insert, position, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    };
    for (int i = 0; i < patients; ++i) {
        const Person p = person(random);
        const QByteArray surname = p.surname.toUtf8();
        const QByteArray name = p.name.toUtf8();
        const QByteArray town = p.town.toUtf8();
        const QByteArray number = QByteArray::number(i);
        text(1, surname);
        text(2, name);
        text(3, "Via " + p.street.toUtf8());
        text(4, QByteArray::number(1 + random(200)));
        text(5, QByteArray::number(10000 + random(89999)));
        text(6, town);
        sqlite3_bind_int(insert, 7, int(random(8000)));
        text(8, town.left(2).toUpper());
        text(9, "075 " + QByteArray::number(1000000 + random(8999999)));
        text(10, "075 " + QByteArray::number(1000000 + random(8999999)));
        text(11, "075 " + QByteArray::number(1000000 + random(8999999)));
        text(12, "333 " + QByteArray::number(1000000 + random(8999999)));
        text(13, name.toLower() + "." + number + "@esempio.it");
        text(14, "www.esempio.it/" + number);
        // Dates run from 1930-01-01 to 2012-02-19, as the largest offset is 29999 days.
        text(15, QDate(1930, 1, 1).addDays(random(30000)).toString(Qt::ISODate).toUtf8() + " 00:00:00");
        text(16, town);
        sqlite3_bind_int(insert, 17, int(random(8000)));
        text(18, random(2) ? "M" : "F");
        // Sixteen bytes: "Ferroi", "Bimao" and 42 give "FERBIM42A01H501U". The cut counts UTF-8
        // bytes, so an accented initial uses two of its three.
        text(19, (surname.left(3) + name.left(3)).toUpper() + QByteArray::number(10 + random(89)) + "A01H501U");
        text(20, "Nota " + number);
        sqlite3_bind_int(insert, 21, int(1 + random(5)));
        sqlite3_bind_int(insert, 22, int(random(0xFFFFFF)));
        sqlite3_bind_int(insert, 23, int(random(16)));
        sqlite3_bind_int(insert, 24, random(10) == 0);
        sqlite3_bind_int(insert, 25, random(2));
        sqlite3_bind_double(insert, 26, random(100000) / 100.0);
        text(27, surname + " " + name);
        text(28, surname + " " + name);
        sqlite3_step(insert);
        // The statement must be reset before it can be bound again for the next row.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    // Committed before the second connection opens, so that it sees the rows.
    sqlite3_exec(m_raw, "commit", nullptr, nullptr, nullptr);
    m_connection = std::make_unique<db::Connection>();
    m_connectionString = QStringLiteral("Data Source=%1;User ID=%2;Password=%2").arg(path, account);
    m_connection->setConnectionString(m_connectionString);
    m_connection->Open();
}

QString PatientRegister::copyInto(const QString &folder) const
{
    // The folder should hold neither file yet, since QFile::copy does not overwrite.
    const QString copy = folder + QStringLiteral("/archivio.mdb");
    QFile::copy(m_path, copy);
    QFile::copy(m_dir.path() + QStringLiteral("/zor.mdw"), folder + QStringLiteral("/zor.mdw"));
    return QStringLiteral("Data Source=%1;User ID=%2;Password=%2").arg(copy, m_account);
}

PatientRegister::~PatientRegister()
{
    // The members go after this body in reverse order, so the layer's connection closes before
    // m_dir, declared first, removes the folder.
    sqlite3_close(m_raw);
}
