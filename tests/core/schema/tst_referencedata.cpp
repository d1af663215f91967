/*
 * Builds one database with its reference rows included and checks the contents of Comuni,
 * Province, regioni and Nazioni with SQL. The tests share that database and send it nothing but
 * selects, so they do not depend on one another's order. Many checks count the rows that break a
 * rule and expect 0; others compare one looked-up text with a known value. Comuni holds three
 * kinds of row that the queries must keep apart: foreign states (Provincia 'EE'), current
 * municipalities (with a COD_ISTAT) and suppressed ones (without).
 */
#include "TestDatabase.h"

#include <QtTest>

// A new database's reference rows, read straight from the file.
class TestReferenceData : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_database;
    // toInt() turns text that is not a number into 0, so this suits only queries that select a
    // count.
    int count(const QString &sql) const { return m_database->scalar(sql).toInt(); }
    QString value(const QString &sql) const { return m_database->scalar(sql); }

    // A bare condition to put after "where". It joins its parts with "and", so alternatives added
    // to it need their own parentheses, as in currentMunicipalitiesAreComplete().
    static QString current() { return QStringLiteral("Provincia <> 'EE' and COD_ISTAT is not null"); }

private Q_SLOTS:
    // Qt Test calls this once before the test slots, so m_database is set by the time count() and
    // value() dereference it.
    void initTestCase() { m_database = std::make_unique<TestDatabase>(ReferenceData::Included); }

    void holdsTheWholeCountry()
    {
        // A lower bound lets the number of municipalities move a little, while the provinces and
        // regions below must match exactly.
        QVERIFY(count(QStringLiteral("select count(*) from Comuni where ") + current()) >= 7890);
        QCOMPARE(count(QStringLiteral("select count(*) from Province")), 107);
        QCOMPARE(count(QStringLiteral("select count(*) from regioni")), 20);
        QVERIFY(count(QStringLiteral("select count(*) from Comuni where Provincia = 'EE' and "
                                     "Comune not like '%(cessato)'")) >= 200);
        QVERIFY(count(QStringLiteral("select count(*) from Nazioni")) >= 200);
        QCOMPARE(count(QStringLiteral("select count(*) from Indirizzi")), 0);
    }

    void currentMunicipalitiesAreComplete()
    {
        // Counts rows that break at least one condition. The parentheses keep the "or" list inside
        // the %1 filter; without them foreign and suppressed rows would be counted too. Codes are
        // matched as text, so leading zeros matter: '00100' fits the five-digit pattern, '100'
        // does not.
        const QString incomplete = QStringLiteral(
            "select count(*) from Comuni where %1 and (length(COD_ISTAT) <> 6 or CODICE_F not glob '[A-M][0-9][0-9][0-9]'"
            " or Cap not glob '[0-9][0-9][0-9][0-9][0-9]' or Nazione_ID <> 1"
            " or Provincia not in (select PROVINCIA from Province)"
            " or Regione_ID not in (select IDRegione from regioni))");
        QCOMPARE(count(incomplete.arg(current())), 0);
        // The inner select gives one row per COD_ISTAT used more than once, so 0 means the codes
        // are unique among current municipalities.
        QCOMPARE(count(QStringLiteral("select count(*) from (select COD_ISTAT from Comuni where ") + current()
                       + QStringLiteral(" group by COD_ISTAT having count(*) > 1)")),
                 0);
        // One chief town for every province, three for Barletta-Andria-Trani.
        QCOMPARE(count(QStringLiteral("select count(*) from Comuni where Capoluogo = 1")), 109);
        QCOMPARE(count(QStringLiteral("select count(*) from Province where Regione_ID not in "
                                      "(select IDRegione from regioni) or CAPOLUOGO is null")),
                 0);
    }

    void knownRows_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        // Joining the columns with || checks a whole row in one comparison, and the subselect also
        // proves that Regione_ID leads to the right region name.
        QTest::newRow("Roma") << "select Cap || ' ' || COD_ISTAT || ' ' || Provincia || ' ' || CODICE_F || ' ' || "
                                 "Capoluogo || ' ' || (select Descrizione from regioni where IDRegione = Regione_ID) "
                                 "from Comuni where Comune = 'Roma'"
                              << "00100 058091 RM H501 1 Lazio";
        QTest::newRow("a municipality formed by a merger since 2020")
            << "select Cap || ' ' || CODICE_F || ' ' || Provincia from Comuni where Comune = 'Setteville'"
            << "32031 M437 BL";
        QTest::newRow("a municipality that changed province keeps its code")
            << "select CODICE_F || ' ' || Provincia from Comuni where Comune = 'Montecopiolo'" << "F478 RN";
        // In SQL a null operand makes the whole || result null, so coalesce puts a word in place
        // of each missing value and the other columns stay visible.
        QTest::newRow("a suppressed municipality") << "select CODICE_F || ' ' || Provincia || ' ' || "
                                                      "coalesce(COD_ISTAT, 'no istat') || ' ' || coalesce(Cap, 'no cap') "
                                                      "from Comuni where Comune = 'Sovizzo (VI, soppresso)'"
                                                   << "I879 VI no istat no cap";
        QTest::newRow("a foreign state") << "select CODICE_F || ' ' || (select DENOMINAZ from Nazioni where "
                                            "IDNazione = Nazione_ID) from Comuni where Comune = 'Francia'"
                                         << "Z110 Francia";
        QTest::newRow("the province lookup") << "select CODPROV || ' ' || CAPOLUOGO || ' ' || Regione_ID from Province "
                                                "where PROVINCIA = 'MB'"
                                             << "108 Monza 3";
        QTest::newRow("Italia") << "select DENOMINAZ from Nazioni where IDNazione = 1" << "Italia";
    }
    void knownRows()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QCOMPARE(value(sql), expected);
    }

    // A state in use shows its plain name and is a country of the lookup;
    // only a code no longer assigned carries the mark.
    void foreignStates_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("inUse");
        QTest::newRow("Germania") << "Z112" << "Germania" << true;
        QTest::newRow("Francia") << "Z110" << "Francia" << true;
        QTest::newRow("Regno Unito") << "Z114" << "Regno Unito" << true;
        QTest::newRow("Stati Uniti") << "Z404" << "Stati Uniti d'America" << true;
        QTest::newRow("Haiti") << "Z510" << "Haiti" << true;
        QTest::newRow("Belize") << "Z512" << "Belize" << true;
        QTest::newRow("Sud Sudan") << "Z907" << "Sud Sudan" << true;
        QTest::newRow("Figi, written with markup in the source") << "Z704" << "Figi" << true;
        QTest::newRow("Jugoslavia") << "Z118" << "Repubblica Socialista Federale di Jugoslavia (cessato)" << false;
        QTest::newRow("URSS") << "Z135" << "Unione Sovietica (cessato)" << false;
        QTest::newRow("German Democratic Republic") << "Z111" << "Repubblica Democratica Tedesca (cessato)" << false;
        QTest::newRow("Guyana francese, written with markup in the source")
            << "Z607" << "Guyana Francese (cessato)" << false;
    }
    void foreignStates()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(bool, inUse);
        // The leading space lets this tail follow any select list below.
        const QString where = QStringLiteral(" from Comuni where Provincia = 'EE' and CODICE_F = '%1'").arg(code);
        // Exactly one row per code, so the single values read next cannot come from a duplicate.
        QCOMPARE(count(QStringLiteral("select count(*)") + where), 1);
        QCOMPARE(value(QStringLiteral("select Comune") + where), name);
        // The subselect yields null when no Nazioni row matches, and coalesce turns that into
        // 'none'. Z110 must therefore give "Francia", the same name as in Comuni, while Z118 must
        // give "none".
        QCOMPARE(value(QStringLiteral("select coalesce((select DENOMINAZ from Nazioni where IDNazione = Nazione_ID), "
                                      "'none')") + where),
                 inUse ? name : QStringLiteral("none"));
    }

    void noStateNameKeepsTheSourcesMarkup()
    {
        // An equals sign anywhere in a name counts as leftover markup.
        QCOMPARE(count(QStringLiteral("select count(*) from Comuni where Provincia = 'EE' and Comune like '%=%'")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from Nazioni where DENOMINAZ like '%=%' or "
                                      "DENOMINAZ like '%cessato%'")),
                 0);
    }

    // A suppressed municipality never takes the name of a current one, so a
    // lookup by name finds the current one.
    void suppressedNamesAreMarked()
    {
        // The pattern wants a space before "soppresso)", as in "Sovizzo (VI, soppresso)". Foreign
        // states are left out because theirs is a different mark, "(cessato)".
        QCOMPARE(count(QStringLiteral("select count(*) from Comuni where COD_ISTAT is null and Provincia <> 'EE' and "
                                      "Comune not like '% soppresso)'")),
                 0);
        // Comparing the IDs stops a row from matching itself in the self-join. The other side, c,
        // is not filtered, so two suppressed rows sharing a name would fail here as well.
        QCOMPARE(count(QStringLiteral("select count(*) from Comuni s join Comuni c on s.Comune = c.Comune and "
                                      "s.ID <> c.ID where s.COD_ISTAT is null")),
                 0);
    }
};

// The guiless main creates a QCoreApplication, which is enough because these tests use no widgets.
QTEST_GUILESS_MAIN(TestReferenceData)
#include "tst_referencedata.moc"
