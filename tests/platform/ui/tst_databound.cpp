/*
 * Drives the data-bound controls as a user would and checks three places: what the box shows, the
 * dataset's state and the row in the table. Values run from the box to the field when the focus
 * leaves or the dataset posts or moves, then to the table, and come back to the box when the
 * cursor moves or the dataset reopens. Tests build their own fixture, so none depends on rows
 * another has changed. The fixture is declared before the window or the free-standing lookup, so
 * the controls are destroyed before the datasets they are bound to.
 */
#include "support/FormFixture.h"
#include "platform/db/DbError.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBComboBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBImage.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/ItalianLocale.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QBuffer>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

using namespace ui;

namespace {

// A shown window holding the controls under test and a plain edit to move
// the focus to.
struct Window {
    // Must stay the first member: the two below are built with its address, and members are
    // initialised in this order. It owns them and the controls from add(), and deletes them all
    // with itself.
    QWidget widget;
    // Created here but laid out by show(), so it ends up below the controls under test.
    QLineEdit *elsewhere = new QLineEdit(&widget);
    QVBoxLayout *layout = new QVBoxLayout(&widget);

    // Control needs a constructor taking a parent widget, plus setDataSource() and setDataField().
    // The returned pointer is valid as long as the Window, which owns the control, so tests do not
    // delete it.
    template<typename Control>
    Control *add(DataSource &source, const QString &field)
    {
        auto *control = new Control(&widget);
        control->setDataSource(&source);
        control->setDataField(field);
        layout->addWidget(control);
        return control;
    }
    // Call it once, after the last add(). It waits for the window to become active because a focus
    // move reaches widgets only in the active window, and most tests here rely on one.
    void show()
    {
        layout->addWidget(elsewhere);
        widget.show();
        widget.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&widget));
    }
};

} // namespace

// QtTest runs the private slots as tests. A slot whose name ends in _data fills the table for the
// test of the same name, which then runs once per row.
class TestDataBound : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test, so the locale is in place before any control is built.
    void initTestCase() { ItalianLocale::install(); }

    // Follows one edit through its stages: typing opens the row for editing, leaving the box
    // writes the field, and Post writes the table.
    void typingPutsTheDatasetInEditAndPostWrites()
    {
        FormFixture f;
        Window w;
        auto *edit = w.add<DBEdit>(f.personsSource, QStringLiteral("Cognome"));
        w.show();
        QCOMPARE(edit->text(), QStringLiteral("Rossi"));
        edit->setFocus();
        // Puts the cursor after "Rossi" with nothing selected, so typing "ni" gives "Rossini" and
        // does not replace the surname.
        edit->end(false);
        QTest::keyClicks(edit, QStringLiteral("ni"));
        // The keystrokes alone must have done this: the box has not been left and nothing has been
        // posted.
        QCOMPARE(f.persons.State(), db::DatasetState::Edit);
        QString seenOnExit;
        // The handler reads the field and not the box. Had the signal come before the write, it
        // would have seen "Rossi".
        connect(ControlEvents::of(edit), &ControlEvents::exit, edit,
                [&] { seenOnExit = f.persons.FieldByName(QStringLiteral("Cognome"))->AsString(); });
        w.elsewhere->setFocus();
        QCOMPARE(seenOnExit, QStringLiteral("Rossini")); // written before the form's exit handler
        f.persons.Post();
        QCOMPARE(f.stored(QStringLiteral("select Cognome from ProvaPersone where Id = 1")), QStringLiteral("Rossini"));
        QCOMPARE(edit->text(), QStringLiteral("Rossini"));
    }

    // The test calls neither Post nor a focus change, so Next() by itself has to collect the typed
    // text and save it to row 1 before the box goes on to row 2.
    void pendingTextReachesTheRowOnMoveAndFollowsTheCursor()
    {
        FormFixture f;
        Window w;
        auto *edit = w.add<DBEdit>(f.personsSource, QStringLiteral("Nome"));
        w.show();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("Annalisa"));
        f.persons.Next();
        QCOMPARE(f.stored(QStringLiteral("select Nome from ProvaPersone where Id = 1")), QStringLiteral("Annalisa"));
        QCOMPARE(edit->text(), QStringLiteral("Bruno"));
        // A closed dataset has no row to show or to edit, so the box empties and locks.
        f.persons.Close();
        QCOMPARE(edit->text(), QString());
        QVERIFY(edit->isReadOnly());
    }

    // The mask changes the display alone: text() still gives "Anna". QLineEdit takes its mask
    // character from the style, which is why the style hint is asked for here.
    void passwordShowsAsterisks()
    {
        FormFixture f;
        Window w;
        auto *edit = w.add<DBEdit>(f.personsSource, QStringLiteral("Nome"));
        edit->setPasswordChar(QLatin1Char('*'));
        w.show();
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        QCOMPARE(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit), int('*'));
        QCOMPARE(edit->text(), QStringLiteral("Anna"));
    }

    // Leaving the box is what triggers the check. A refused value brings the focus back, holds
    // back the exit signal and leaves the text for correction.
    void impossibleDateIsRefusedWithAMessageAndKeepsTheFocus()
    {
        FormFixture f;
        // Has to exist before the focus moves, since the refusal's message is read back from it.
        MessageService::Script script;
        Window w;
        auto *edit = w.add<DBEdit>(f.personsSource, QStringLiteral("DataNascita"));
        w.show();
        QCOMPARE(edit->text(), QStringLiteral("01/02/1980"));
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("31/02/2024"));
        int exits = 0;
        connect(ControlEvents::of(edit), &ControlEvents::exit, edit, [&exits] { ++exits; });
        w.elsewhere->setFocus();
        // One refusal gives one message, even though the focus goes out and comes back.
        QCOMPARE(script.messages().size(), 1);
        QCOMPARE(exits, 0); // the form's exit handler waits for a value that can be written
        QVERIFY(script.messages().at(0).text.contains(QStringLiteral("DataNascita")));
        QCOMPARE(QApplication::focusWidget(), edit);
        QCOMPARE(edit->text(), QStringLiteral("31/02/2024")); // nothing typed is lost
        // A good date then passes, in the stored form.
        edit->selectAll();
        // Day and month may be typed without their leading zero: 5/3/2024 is accepted and shown as
        // 05/03/2024 once the box is left. The message count staying at 1 shows that nothing new
        // was refused.
        QTest::keyClicks(edit, QStringLiteral("5/3/2024"));
        w.elsewhere->setFocus();
        QCOMPARE(script.messages().size(), 1);
        QCOMPARE(edit->text(), QStringLiteral("05/03/2024"));
    }

    // What the column cannot take as typed (pasted, as control characters
    // are) stops the post: nothing is written, the box keeps the text and
    // the focus, and the message names the field.
    void unstorableTextStopsThePost_data()
    {
        QTest::addColumn<bool>("memo");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // empty: stored as typed
        // Counts 21 characters, one over the column's 20. The next row cuts it to 20 and must
        // pass, so the two rows fix the limit on both sides.
        const QString tooLong = QStringLiteral("Rossi-Bianchi-Verdi-N");
        QTest::newRow("longer than the column") << false << "Cognome" << tooLong
            << "Cognome: il testo è lungo 21 caratteri, il campo ne contiene al massimo 20.";
        QTest::newRow("as long as the column") << false << "Cognome" << tooLong.left(20) << "";
        // The NUL is joined in as a QChar because a plain C string would end at it and the test
        // would see just "Ro".
        QTest::newRow("NUL") << false << "Cognome" << QStringLiteral("Ro") + QChar(0) + QStringLiteral("ssi")
            << "Cognome: non si può salvare un testo che contiene un carattere di controllo (codice 0): "
               "correggere il testo e riprovare.";
        // A tab and a line break are named in words in the message, while other control characters
        // are given by their code, as in the rows for 0 and 7.
        QTest::newRow("tab in an edit") << false << "Cognome" << "Ro\tssi"
            << "Cognome: non si può salvare un testo che contiene una tabulazione: correggere il "
               "testo e riprovare.";
        QTest::newRow("line break pasted into an edit") << false << "Cognome" << "Rossi\n"
            << "Cognome: non si può salvare un testo che contiene un a capo: correggere il testo e riprovare.";
        // The same two characters that an edit refuses are ordinary text in a memo, so the check
        // depends on the kind of control. The bell in the next row is refused there too.
        QTest::newRow("tab and line break in a memo") << true << "Note" << "prima\triga\nseconda" << "";
        QTest::newRow("bell in a memo") << true << "Note" << "prima\x07"
            << "Note: non si può salvare un testo che contiene un carattere di controllo (codice 7): "
               "correggere il testo e riprovare.";
        // The year 024 must be refused, not completed to 2024 or read as the year 24.
        QTest::newRow("year of three digits") << false << "DataNascita" << "15/03/024"
            << "DataNascita: 15/03/024 non è una data valida: scrivere la data come gg/mm/aaaa.";
    }
    // The box keeps the focus until Post, so the post itself has to fetch the pending text, and a
    // refusal has to stop it before anything reaches the table.
    void unstorableTextStopsThePost()
    {
        QFETCH(bool, memo);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        FormFixture f;
        MessageService::Script script;
        Window w;
        QWidget *box = nullptr;
        if (memo) {
            auto *control = w.add<DBMemo>(f.personsSource, field);
            box = control;
            w.show();
            control->setFocus();
            // With everything selected, the insertion replaces the old value, so the pending text
            // is exactly the typed one.
            control->selectAll();
            control->insertPlainText(typed);
        } else {
            auto *control = w.add<DBEdit>(f.personsSource, field);
            box = control;
            w.show();
            control->setFocus();
            control->selectAll();
            control->insert(typed); // as a paste
        }
        // The cast must match the type created above, so it is chosen by the same memo flag.
        const auto boxText = [&] {
            return memo ? static_cast<DBMemo *>(box)->toPlainText() : static_cast<DBEdit *>(box)->text();
        };
        // quote() gives the value as an SQL literal, so NULL and an empty text differ in the
        // comparison and a change from one to the other would be noticed.
        const QString storedSql = QStringLiteral("select quote(%1) from ProvaPersone where Id = 1").arg(field);
        const QString before = f.stored(storedSql);
        if (message.isEmpty()) {
            f.persons.Post();
            // Read without quote(), because here the value is compared with the raw typed text.
            QCOMPARE(f.stored(QStringLiteral("select %1 from ProvaPersone where Id = 1").arg(field)), typed);
            QVERIFY(script.messages().isEmpty());
            return;
        }
        // The exception tells the caller that the post did not happen. The dataset stays in Edit,
        // so the user can correct the text and post again.
        QVERIFY_THROWS_EXCEPTION(db::PendingValueError, f.persons.Post());
        QCOMPARE(f.stored(storedSql), before);
        QCOMPARE(f.persons.State(), db::DatasetState::Edit);
        QCOMPARE(boxText(), typed);
        QCOMPARE(QApplication::focusWidget(), box);
        QCOMPARE(script.messages().size(), 1);
        QCOMPARE(script.messages().at(0).text, message);
        QCOMPARE(script.messages().at(0).title, QStringLiteral("Messaggio di errore"));
    }

    // An import may store more than the column's size: the box shows it all
    // and a save of another field leaves it whole.
    void storedValueLongerThanTheColumnIsNeverCut()
    {
        FormFixture f;
        const QString imported = QStringLiteral("Cognome di una famiglia antica e nobile");
        // Written by SQL, past the controls and their length check: 39 characters in a column of
        // 20. The dataset is then opened again, so that it reads the changed row.
        f.database.exec(QStringLiteral("update ProvaPersone set Cognome = '%1' where Id = 1").arg(imported));
        f.openPersons();
        Window w;
        auto *surname = w.add<DBEdit>(f.personsSource, QStringLiteral("Cognome"));
        auto *name = w.add<DBEdit>(f.personsSource, QStringLiteral("Nome"));
        w.show();
        QCOMPARE(surname->text(), imported);
        name->setFocus();
        // What Nome becomes does not matter here. Typing in it puts the row in Edit, so Post has
        // something to save while the surname has not been touched.
        QTest::keyClicks(name, QStringLiteral("maria"));
        f.persons.Post();
        QCOMPARE(f.stored(QStringLiteral("select Cognome from ProvaPersone where Id = 1")), imported);
        QCOMPARE(surname->text(), imported);
    }

    void valuesTheControlsCannotReadShowWithoutHarm()
    {
        FormFixture f;
        f.persons.Last(); // Neri: a date column holding text, yes/no 7, no picture
        Window w;
        auto *date = w.add<DBEdit>(f.personsSource, QStringLiteral("DataNascita"));
        // No check follows for this box: it is enough that binding and showing the value do not
        // fail.
        w.add<DBCheckBox>(f.personsSource, QStringLiteral("Privacy")); // 7: shown, whichever way
        // Bound on purpose to a field that holds text and not a picture. The control must answer
        // with a null picture.
        auto *image = w.add<DBImage>(f.personsSource, QStringLiteral("Note"));
        w.show();
        QCOMPARE(date->text(), QStringLiteral("non è una data"));
        QVERIFY(image->Picture().isNull());
    }

    void checkBoxWritesTrueAndFalse()
    {
        FormFixture f;
        f.persons.Next(); // Bianchi, not ticked
        Window w;
        auto *tick = w.add<DBCheckBox>(f.personsSource, QStringLiteral("Privacy"));
        w.show();
        QVERIFY(!tick->isChecked());
        QString seenByHandler;
        // A handler on the click must already find the new value in the field. As field text it
        // reads "True", while the table below holds 1.
        connect(tick, &QCheckBox::clicked, tick, [&] { seenByHandler = f.persons.FieldByName(QStringLiteral("Privacy"))->AsString(); });
        tick->click();
        QCOMPARE(seenByHandler, QStringLiteral("True"));
        f.persons.Post();
        QCOMPARE(f.stored(QStringLiteral("select Privacy from ProvaPersone where Id = 2")), QStringLiteral("1"));
        f.persons.Prior();
        QVERIFY(tick->isChecked());
    }

    void memoAndComboWrite()
    {
        FormFixture f;
        Window w;
        auto *memo = w.add<DBMemo>(f.personsSource, QStringLiteral("Note"));
        auto *sex = w.add<DBComboBox>(f.personsSource, QStringLiteral("Sesso"));
        // The items are added after the binding, and the box must still show the row's "F".
        sex->addItems({QStringLiteral("M"), QStringLiteral("F")});
        w.show();
        QCOMPARE(memo->Text(), QStringLiteral("prima"));
        QCOMPARE(sex->Text(), QStringLiteral("F"));
        memo->setFocus();
        memo->moveCursor(QTextCursor::End);
        QTest::keyClicks(memo, QStringLiteral(" riga"));
        QCOMPARE(f.persons.State(), db::DatasetState::Edit);
        // The keys go straight to the combo's line edit and the focus is not moved to the plain
        // edit, so one Post has to gather the pending text of both controls.
        sex->lineEdit()->selectAll();
        QTest::keyClicks(sex->lineEdit(), QStringLiteral("M"));
        f.persons.Post();
        QCOMPARE(f.stored(QStringLiteral("select Note || '/' || Sesso from ProvaPersone where Id = 1")), QStringLiteral("prima riga/M"));
    }

    // Two datasets are at work: the choice writes the ID into the persons row and moves the
    // categories dataset to the chosen row. Both must be done before click is emitted, because a
    // handler reads the other columns of the choice from the list dataset.
    void lookupChoiceWritesTheKeyAndMovesTheListBeforeClick()
    {
        FormFixture f;
        Window w;
        auto *lookup = w.add<DBLookupComboBox>(f.personsSource, QStringLiteral("Categoria_ID"));
        lookup->setListSource(&f.categoriesSource);
        lookup->setKeyField(QStringLiteral("ID"));
        lookup->setListField(QStringLiteral("Descrizione"));
        // The row count is passed on to the combo's own limit of visible items, checked below.
        lookup->setDropDownRows(15);
        w.show();
        QCOMPARE(lookup->Text(), QStringLiteral("Alfa"));
        QCOMPARE(lookup->maxVisibleItems(), 15);
        QString rowAtClick;
        connect(lookup, &DBLookupComboBox::click, lookup,
                [&] { rowAtClick = f.categories.FieldByName(QStringLiteral("Descrizione"))->AsString(); });
        lookup->setFocus();
        // A choice by keyboard must emit click too, not just one made with the mouse.
        QTest::keyClicks(lookup, QStringLiteral("G")); // chooses Gamma
        QCOMPARE(rowAtClick, QStringLiteral("Gamma"));
        // The key is the ID, 3, while the box shows the description.
        QCOMPARE(lookup->KeyValue().toInt(), 3);
        QCOMPARE(f.persons.State(), db::DatasetState::Edit);
        f.persons.Post();
        QCOMPARE(f.stored(QStringLiteral("select Categoria_ID from ProvaPersone where Id = 1")), QStringLiteral("3"));
        // The bound key follows the record; a row without one shows nothing.
        f.persons.Next();
        QCOMPARE(lookup->Text(), QStringLiteral("Beta"));
        f.persons.Next();
        QCOMPARE(lookup->Text(), QString());
    }

    // A stored key the list does not hold shows as it is and stays stored.
    void lookupShowsAStoredKeyMissingFromTheList()
    {
        FormFixture f;
        // Changed by SQL behind the dataset's back, hence the Requery. The list holds the IDs 1 to
        // 3, so 9 matches none of its rows.
        f.database.exec(QStringLiteral("update ProvaPersone set Categoria_ID = 9 where Id = 1"));
        f.persons.Requery();
        Window w;
        auto *lookup = w.add<DBLookupComboBox>(f.personsSource, QStringLiteral("Categoria_ID"));
        lookup->setListSource(&f.categoriesSource);
        lookup->setKeyField(QStringLiteral("ID"));
        lookup->setListField(QStringLiteral("Descrizione"));
        w.show();
        // Index -1 means that no item is chosen. The text must then come from the key itself.
        QCOMPARE(lookup->currentIndex(), -1);
        QCOMPARE(lookup->Text(), QStringLiteral("9"));
        f.persons.Next();
        QCOMPARE(lookup->Text(), QStringLiteral("Beta"));
        f.persons.Prior();
        // Posting without a change must not turn the unmatched key into an empty one: 9 has to
        // survive.
        f.persons.Edit();
        f.persons.Post();
        QCOMPARE(f.stored(QStringLiteral("select Categoria_ID from ProvaPersone where Id = 1")), QStringLiteral("9"));
    }

    void lookupKeyValueClearsAndFindsRows_data()
    {
        QTest::addColumn<QVariant>("key");
        QTest::addColumn<QString>("text");
        // Zero, minus one and empty text all mean no choice. The later rows show that a key is
        // matched by value, not by type: 3 as text and 3.0 both find Gamma.
        QTest::newRow("zero") << QVariant(0) << QString();
        QTest::newRow("minus one") << QVariant(-1) << QString();
        QTest::newRow("empty text") << QVariant(QString()) << QString();
        QTest::newRow("number") << QVariant(2) << QStringLiteral("Beta");
        QTest::newRow("number as text") << QVariant(QStringLiteral("3")) << QStringLiteral("Gamma");
        QTest::newRow("counter") << QVariant(qint64(1)) << QStringLiteral("Alfa");
        QTest::newRow("number with a fraction") << QVariant(3.0) << QStringLiteral("Gamma");
    }

    void lookupKeyValueClearsAndFindsRows()
    {
        QFETCH(QVariant, key);
        QFETCH(QString, text);
        FormFixture f;
        DBLookupComboBox lookup; // not bound: a search box
        lookup.setListSource(&f.categoriesSource);
        lookup.setKeyField(QStringLiteral("ID"));
        lookup.setListField(QStringLiteral("Descrizione"));
        // Chooses Beta first, so the rows that clear have something to clear. Without it an empty
        // text would prove nothing.
        lookup.setKeyValue(2);
        lookup.setKeyValue(key);
        QCOMPARE(lookup.Text(), text);
        if (!text.isEmpty()) // the list dataset stands on the key's row
            QCOMPARE(f.categories.FieldByName(QStringLiteral("Descrizione"))->AsString(), text);
    }

    void lookupListShowsTheDatasetsFilterAndSort()
    {
        FormFixture f;
        DBLookupComboBox lookup;
        lookup.setListSource(&f.categoriesSource);
        lookup.setKeyField(QStringLiteral("ID"));
        // The list fields are separated by semicolons and the index counts from zero: 0 is Colore,
        // 1 is Descrizione.
        lookup.setListField(QStringLiteral("Colore;Descrizione"));
        lookup.setListFieldIndex(1);
        QCOMPARE(lookup.count(), 3);
        // The lookup is not told about the changes that follow. It must rebuild its items from the
        // dataset's own sort and filter.
        f.categories.setSort(QStringLiteral("Descrizione DESC"));
        QCOMPARE(lookup.itemText(0), QStringLiteral("Gamma"));
        f.categories.setFiltered(true);
        // The asterisk stands for any ending, so Beta alone remains of the three rows.
        f.categories.setFilter(QStringLiteral("Descrizione like 'B*'"));
        QCOMPARE(lookup.count(), 1);
        QCOMPARE(lookup.itemText(0), QStringLiteral("Beta"));
        // Changing the displayed column reloads the items but keeps the filter: the one item is
        // still Beta's row, now shown by its Colore.
        lookup.setListFieldIndex(0);
        QCOMPARE(lookup.itemText(0), QStringLiteral("65280"));
    }

    void disabledControlsWaitForEnableControls()
    {
        FormFixture f;
        Window w;
        auto *edit = w.add<DBEdit>(f.personsSource, QStringLiteral("Cognome"));
        int changes = 0;
        // Counts notifications, so the test can tell a silent walk through the rows from one that
        // merely left the text unchanged.
        connect(&f.personsSource, &DataSource::dataChange, edit, [&changes] { ++changes; });
        w.show();
        f.persons.DisableControls();
        f.persons.First();
        // Walks to the last row, Neri, while the box goes on showing Rossi.
        while (!f.persons.Eof())
            f.persons.Next();
        QCOMPARE(edit->text(), QStringLiteral("Rossi"));
        QCOMPARE(changes, 0);
        f.persons.EnableControls();
        QCOMPARE(edit->text(), QStringLiteral("Neri"));
        // At least one notification is required. The exact number is left open.
        QVERIFY(changes >= 1);
    }

    // The data module's handler reloads a second dataset whenever the first
    // moves; the controls of the second follow its new rows and fields.
    void dataChangeHandlerMayReopenAnotherDataset()
    {
        FormFixture f;
        Window w;
        auto *description = w.add<DBEdit>(f.categoriesSource, QStringLiteral("Descrizione"));
        auto *lookup = w.add<DBLookupComboBox>(f.personsSource, QStringLiteral("Categoria_ID"));
        lookup->setListSource(&f.categoriesSource);
        lookup->setKeyField(QStringLiteral("ID"));
        lookup->setListField(QStringLiteral("Descrizione"));
        // Runs inside the notification of the first dataset, while its controls are being
        // refreshed. The lookup takes its list from the dataset reopened here, so it must not rely
        // on rows or fields from before the handler ran.
        connect(&f.personsSource, &DataSource::dataChange, &f.categoriesSource, [&f](db::Field *) {
            const db::Field *key = f.persons.FindField(QStringLiteral("Categoria_ID"));
            // A null key becomes 0, an ID no category has, so the query is still valid and returns
            // no rows.
            const QString id = key && !key->IsNull() ? key->AsString() : QStringLiteral("0");
            f.categories.Close();
            f.categories.SQL().Clear();
            f.categories.SQL().Add(QStringLiteral("select ID, Descrizione from ProvaCategorie where ID = ") + id);
            f.categories.Open();
        });
        w.show();
        f.persons.Next();
        QCOMPARE(description->text(), QStringLiteral("Beta"));
        QCOMPARE(lookup->Text(), QStringLiteral("Beta"));
        QCOMPARE(lookup->count(), 1);
        f.persons.Next(); // no category: the second dataset is empty
        QCOMPARE(description->text(), QString());
        QCOMPARE(lookup->count(), 0);
    }

    void imageStoresBmpAndShowsInProportion()
    {
        FormFixture f;
        Window w;
        auto *image = w.add<DBImage>(f.personsSource, QStringLiteral("Foto"));
        image->setFixedSize(100, 100);
        w.show();
        // Twice as wide as high: fitted into the 100 by 100 box it is scaled by a quarter and
        // becomes 100 by 50.
        QImage picture(400, 200, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(image->setPicture(picture));
        f.persons.Post();
        const QByteArray stored = f.persons.FieldByName(QStringLiteral("Foto"))->AsBytes();
        // "BM" are the two bytes every BMP file starts with.
        QVERIFY(stored.startsWith("BM"));
        // Moving away and back makes the control load the picture from the row again, so the sizes
        // below belong to the stored bytes and not to the image handed in.
        f.persons.Next();
        QVERIFY(image->Picture().isNull());
        f.persons.Prior();
        // Picture() keeps the full size. Only the pixmap on screen is scaled.
        QCOMPARE(image->Picture().size(), QSize(400, 200));
        QCOMPARE(image->pixmap().size(), QSize(100, 50));
    }
};

// Supplies a main() that creates the QApplication. The moc file has to be included after it
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestDataBound)
#include "tst_databound.moc"
