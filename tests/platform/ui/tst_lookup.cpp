#include "support/FormFixture.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/ItalianLocale.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using namespace ui;

namespace {

// Towns known by their name, two of them called alike, and people who
// live in them (their town by name and by counter).
struct Towns : FormFixture {
    db::Dataset towns;
    DataSource townsSource{&towns};
    db::Dataset people;
    DataSource peopleSource{&people};

    Towns()
    {
        database.exec(QStringLiteral(
            "create table ProvaComuni (ID integer primary key autoincrement, Comune TEXT(50), Provincia TEXT(2));"
            "insert into ProvaComuni (Comune, Provincia) values ('Calliano', 'AT'), ('Roma', 'RM'),"
            " ('Calliano', 'TN'), ('Èrba', 'CO');"
            "create table ProvaResidenti (Id integer primary key autoincrement, Comune TEXT(50), Comune_id INTEGER);"
            "insert into ProvaResidenti (Comune, Comune_id) values ('ROMA', 2), ('Calliano', 3), ('calliano', 1),"
            " ('èrba', 4), ('Milano', null);"));
        open(towns, QStringLiteral("select * from ProvaComuni order by Comune"));
        open(people, QStringLiteral("select * from ProvaResidenti order by Id"));
    }
    void open(db::Dataset &set, const QString &sql)
    {
        set.setConnection(connection.get());
        set.SQL().Add(sql);
        set.Open();
    }
    void list(DBLookupComboBox &box)
    {
        box.setDataSource(&peopleSource);
        box.setDataField(QStringLiteral("Comune"));
        box.setListSource(&townsSource);
        box.setKeyField(QStringLiteral("Comune"));
        box.setListField(QStringLiteral("Comune"));
        box.setDistinguishingField(QStringLiteral("Provincia"));
        box.setSameKeyChoice(QStringLiteral("Comune_id"), QStringLiteral("ID"));
    }
};

} // namespace

class TestLookup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ItalianLocale::install(); }

    // Each resident's stored name shows as the listed town: letter case
    // aside, and of two towns called alike the one the record's counter
    // names, its province beside it.
    void storedNamesShowAsTheListedTown()
    {
        Towns f;
        DBLookupComboBox box;
        f.list(box);
        f.people.First(); // the record, as a form opens on it
        const QStringList shown = {QStringLiteral("Roma"), QStringLiteral("Calliano (TN)"),
                                   QStringLiteral("Calliano (AT)"), QStringLiteral("Èrba"), QStringLiteral("Milano")};
        for (const QString &expected : shown) {
            QCOMPARE(box.currentText().isEmpty() ? box.placeholderText() : box.currentText(), expected);
            const bool listed = expected != QStringLiteral("Milano");
            QCOMPARE(box.currentIndex() >= 0, listed);
            if (listed) { // the list stands on the town shown
                QCOMPARE(f.towns.FieldByName(QStringLiteral("ID"))->AsInteger(),
                         f.people.FieldByName(QStringLiteral("Comune_id"))->AsInteger());
                QCOMPARE(box.Text(), expected.section(QLatin1Char(' '), 0, 0)); // the name, as code uses it
            }
            f.people.Next();
        }
        QCOMPARE(box.itemText(0), QStringLiteral("Calliano (AT)"));
        QCOMPARE(box.itemText(2), QStringLiteral("Èrba"));
        // Choosing a row stores the name as the list spells it.
        f.people.First();
        box.setCurrentIndex(-1);
        Q_EMIT box.activated(1);
        QCOMPARE(f.people.FieldByName(QStringLiteral("Comune"))->AsString(), QStringLiteral("Calliano"));
    }

    // The row a list opens on is told apart from its namesakes (letter case
    // aside) before anything else of the list is asked, as after; a name
    // alone in the list as it stands shows bare.
    void namesakesAreToldApartFromTheFirstRowAsked()
    {
        Towns f;
        f.database.exec(QStringLiteral("insert into ProvaComuni (Comune, Provincia) values ('ÈRBA', 'LC');"));
        f.towns.Requery();
        f.towns.setFiltered(true);
        const struct {
            const char *sort;
            const char *filter;
            QString first;
            QString last;
        } cases[] = {
            {"Provincia", "", QStringLiteral("Calliano (AT)"), QStringLiteral("Calliano (TN)")},
            {"Provincia", "Provincia >= 'CO'", QStringLiteral("Èrba (CO)"), QStringLiteral("Calliano")},
            {"Provincia DESC", "Provincia <= 'RM'", QStringLiteral("Roma"), QStringLiteral("Calliano")},
        };
        for (const auto &c : cases) {
            f.towns.setSort(QString::fromLatin1(c.sort));
            f.towns.setFilter(QString::fromUtf8(c.filter));
            DBLookupComboBox box;
            box.setListSource(&f.townsSource);
            box.setKeyField(QStringLiteral("Comune"));
            box.setListField(QStringLiteral("Comune"));
            box.setDistinguishingField(QStringLiteral("Provincia"));
            QCOMPARE(box.itemText(0), c.first);
            QCOMPARE(box.itemText(box.count() - 1), c.last);
        }
    }

    // The index follows the list: a new sort or filter, a renamed key, a
    // new row, a requery.
    void keysAreFoundAfterTheListChanges()
    {
        Towns f;
        DBLookupComboBox box; // a search box: not bound
        box.setListSource(&f.townsSource);
        box.setKeyField(QStringLiteral("Comune"));
        box.setListField(QStringLiteral("Comune"));
        box.setKeyValue(QStringLiteral("roma"));
        QCOMPARE(box.currentIndex(), 3);
        // Not shown, the box finds the row when it is read or seen.
        f.towns.setSort(QStringLiteral("Provincia DESC")); // TN RM CO AT
        QCOMPARE(box.Text(), QStringLiteral("Roma"));
        QCOMPARE(box.currentIndex(), 1);
        f.towns.setFiltered(true);
        f.towns.setFilter(QStringLiteral("Provincia >= 'RM'"));
        box.show();
        QCOMPARE(box.currentIndex(), 1);
        box.hide();
        f.towns.setFilter(QString());
        f.towns.setSort(QStringLiteral("Comune DESC"));

        // Renamed in the list: the old name is no longer there, the new is.
        QVERIFY(f.towns.Locate(QStringLiteral("Comune"), QStringLiteral("Roma")));
        f.towns.Edit();
        f.towns.FieldByName(QStringLiteral("Comune"))->SetValue(QStringLiteral("Roma Capitale"));
        f.towns.Post();
        box.setKeyValue(QStringLiteral("Roma"));
        QCOMPARE(box.currentIndex(), -1);
        QCOMPARE(box.Text(), QStringLiteral("Roma"));
        box.setKeyValue(QStringLiteral("ROMA CAPITALE"));
        QCOMPARE(box.Text(), QStringLiteral("Roma Capitale"));

        // A renamed row takes a name another row still holds.
        f.towns.Edit();
        f.towns.FieldByName(QStringLiteral("Comune"))->SetValue(QStringLiteral("Èrba"));
        f.towns.Post();
        box.setKeyValue(QStringLiteral("Roma Capitale"));
        QCOMPARE(box.currentIndex(), -1);
        box.setKeyValue(QStringLiteral("èrba"));
        QCOMPARE(box.Text(), QStringLiteral("Èrba"));

        f.towns.Insert();
        f.towns.FieldByName(QStringLiteral("Comune"))->SetValue(QStringLiteral("Livo"));
        f.towns.Post();
        box.setKeyValue(QStringLiteral("LIVO"));
        QCOMPARE(box.Text(), QStringLiteral("Livo"));
        f.database.exec(QStringLiteral("insert into ProvaComuni (Comune) values ('Peglio')"));
        f.towns.Requery();
        box.setKeyValue(QStringLiteral("Peglio"));
        QCOMPARE(box.Text(), QStringLiteral("Peglio"));
    }

    // A stored name the list does not hold is written in the box, never an
    // empty box that looks like a lost value; no name shows nothing.
    void anUnlistedNameIsShownInTheBox()
    {
        Towns f;
        DBLookupComboBox box;
        f.list(box);
        box.resize(200, 28);
        const auto inkInTheField = [&box] {
            const QImage face = box.grab().toImage();
            int dark = 0;
            for (int x = 4; x < face.width() / 2; ++x)
                for (int y = 4; y < face.height() - 4; ++y)
                    dark += face.pixelColor(x, y).lightness() < 200;
            return dark;
        };
        f.people.Last(); // Milano
        QCOMPARE(box.Text(), QStringLiteral("Milano"));
        QVERIFY(inkInTheField() > 10);
        box.setKeyValue(QVariant()); // then no town at all: nothing, not the first town listed
        QCOMPARE(box.currentIndex(), -1);
        QCOMPARE(inkInTheField(), 0);
    }

    // The focus colour shows on what the user sees: the field of a closed
    // lookup as well as an edit and an editable combo box.
    void focusColourShowsOnTheLookupsField()
    {
        FormFixture f;
        DBLookupComboBox lookup;
        lookup.setListSource(&f.categoriesSource);
        lookup.setKeyField(QStringLiteral("ID"));
        lookup.setListField(QStringLiteral("Descrizione"));
        lookup.setKeyValue(1);
        QLineEdit edit;
        QComboBox editable;
        editable.setEditable(true);
        for (QWidget *box : std::initializer_list<QWidget *>{&lookup, &edit, &editable}) {
            box->resize(200, 28);
            const auto colourAtRight = [box] { // past the text, before the arrow
                const QImage face = box->grab().toImage();
                return face.pixelColor(face.width() * 2 / 3, face.height() / 2);
            };
            paintFocused(box);
            QCOMPARE(colourAtRight(), QColor(0, 255, 255));
            paintLeft(box);
            QCOMPARE(colourAtRight(), QColor(Qt::white));
        }
    }
};

QTEST_MAIN(TestLookup)
#include "tst_lookup.moc"
