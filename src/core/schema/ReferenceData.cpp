/*
 * Loads reference rows from a tab-separated resource into four tables. readSections parses and
 * checks the whole file first, so a malformed line raises db::Error before any row is written.
 * WriteReferenceData then inserts section by section, and finds out only on reaching a section
 * that it has no rows.
 */
#include "core/schema/ReferenceData.h"

#include "platform/db/DbError.h"
#include "platform/db/Schema.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>

// The data lives in a static library's resources, which register only
// when asked to; outside any namespace, as the registration requires.
static void loadDataResource()
{
    Q_INIT_RESOURCE(riferimenti);
}

namespace {

// The shipped file: sections headed "#name", one row a line, fields
// separated by tabs; an empty field is a null.
const char DataFile[] = ":/riferimenti/riferimenti.tsv";

// Each field is an integer (I) or a text (T).
struct Section {
    const char *name;
    const char *insert;
    // One letter for each ? of insert, in the same order. "ITTI" therefore demands four fields,
    // the first and last of them integers.
    const char *kinds;
};

// Rows are inserted in this order, whatever the order of the sections in the file.
const Section Sections[] = {
    {"regioni", "INSERT INTO regioni (IDRegione, Descrizione) VALUES (?, ?)", "IT"},
    {"province", "INSERT INTO Province (CODPROV, PROVINCIA, CAPOLUOGO, Regione_ID) VALUES (?, ?, ?, ?)", "ITTI"},
    {"nazioni", "INSERT INTO Nazioni (IDNazione, DENOMINAZ) VALUES (?, ?)", "IT"},
    {"comuni",
     "INSERT INTO Comuni (Comune, Cap, COD_ISTAT, Provincia, CODICE_F, Regione_ID, Nazione_ID, Capoluogo) "
     "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
     "TTTTTIII"},
};

// Never returns, so callers simply go on after a check without an else.
[[noreturn]] void damaged(const QString &detail)
{
    throw db::Error(QStringLiteral("I dati di riferimento dei comuni sono danneggiati (%1).").arg(detail));
}

QVariant fieldValue(const QString &text, bool integer, int line)
{
    if (text.isEmpty())
        return {};
    // Text stays as it is, so a Cap such as 00100 keeps its leading zeros.
    if (!integer)
        return text;
    bool ok = false;
    // toInt also fails on a number too large for an int, which then counts as damage.
    const int value = text.toInt(&ok);
    if (!ok)
        damaged(QStringLiteral("riga %1").arg(line));
    return value;
}

QHash<QString, QList<QVariantList>> readSections()
{
    loadDataResource();
    QFile file(QString::fromLatin1(DataFile));
    if (!file.open(QIODevice::ReadOnly))
        damaged(QStringLiteral("file mancante"));
    // Only \n ends a line. A \r before it would stay in the last field, or in the heading, which
    // would then match no section.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QHash<QString, QList<QVariantList>> rows;
    const Section *section = nullptr;
    for (int number = 0; number < lines.size(); ++number) {
        const QString &line = lines[number];
        if (line.startsWith(QLatin1Char('#'))) {
            // Forgets the previous section, so an unknown heading is caught instead of its rows
            // joining the section before it.
            section = nullptr;
            for (const Section &known : Sections)
                if (line.mid(1) == QLatin1String(known.name))
                    section = &known;
            if (!section)
                damaged(QStringLiteral("riga %1").arg(number + 1));
            continue;
        }
        // split keeps empty fields, so a row that ends in a tab still has its last field, a null.
        const QStringList fields = line.split(QLatin1Char('\t'));
        // The section is also null for a row that stands before the first heading.
        if (!section || fields.size() != int(qstrlen(section->kinds)))
            damaged(QStringLiteral("riga %1").arg(number + 1));
        QVariantList values;
        for (int i = 0; i < fields.size(); ++i)
            values.append(fieldValue(fields[i], section->kinds[i] == 'I', number + 1));
        rows[QLatin1String(section->name)].append(values);
    }
    return rows;
}

} // namespace

void WriteReferenceData(db::SeedWriter &database)
{
    const QHash<QString, QList<QVariantList>> rows = readSections();
    for (const Section &section : Sections) {
        const QList<QVariantList> sectionRows = rows.value(QLatin1String(section.name));
        if (sectionRows.isEmpty())
            damaged(QStringLiteral("manca la sezione %1").arg(QLatin1String(section.name)));
        database.runForEach(QString::fromLatin1(section.insert), sectionRows);
    }
}
