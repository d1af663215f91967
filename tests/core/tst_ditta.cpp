#include "core/support/CompanyFixture.h"

#include "core/DB.h"
#include "core/Ditta.h"
#include "core/Opzioni.h"
#include "platform/db/Dataset.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"

#include <QPushButton>
#include <QtTest>

// The company form over a fixture database: the VAT check, the
// municipality lookup, "Cancella" and "Salva", and what closing without
// saving leaves behind.
class TestDitta : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<CompanyFixture> f;
    TfrmDitta &form() { return *frmDitta; }
    QString stored(const char *columns) const
    {
        return f->scalar(QStringLiteral("select %1 from ditta").arg(QLatin1String(columns)));
    }
    void showForm()
    {
        form().show();
        form().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form()));
    }
    void choose(const QString &municipality)
    {
        const int row = form().DBLookupComboBox1->findText(municipality);
        QVERIFY2(row >= 0, qPrintable(municipality));
        form().DBLookupComboBox1->setCurrentIndex(row);
        Q_EMIT form().DBLookupComboBox1->activated(row);
    }

private Q_SLOTS:
    void init() { f = std::make_unique<CompanyFixture>(); }
    void cleanup() { f.reset(); }

    // Leaving the VAT box checks what it holds; the value stays and is
    // saved as typed whatever the check said.
    void vatNumberCheckedOnLeaving_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("warned");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("valid") << "12345678903" << false;
        QTest::newRow("wrong check digit") << "12345678904" << true;
        QTest::newRow("ten digits") << "1234567890" << true;
        QTest::newRow("letters") << "1234567890A" << true;
    }
    void vatNumberCheckedOnLeaving()
    {
        QFETCH(QString, typed);
        QFETCH(bool, warned);
        showForm();
        CompanyFixture::typeInto(form().DBEdit8, typed);
        QTest::keyClick(form().DBEdit8, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form().DBEdit10);
        QCOMPARE(f->shownMessages(),
                 warned ? QStringList{QApplication::applicationDisplayName()
                                      + QStringLiteral(": Attenzione la partita Iva appena inserita non è valida!!!")}
                        : QStringList());
        form().bitSalva->click();
        QCOMPARE(stored("coalesce(PIva, '(null)')"), typed.isEmpty() ? QStringLiteral("(null)") : typed);
    }

    // The municipality brings its postcode and province; one without a
    // postcode leaves the box empty, never the previous town's.
    void municipalityFillsPostcodeAndProvince()
    {
        showForm();
        choose(QStringLiteral("Roma"));
        QCOMPARE(form().DBEdit4->text(), QStringLiteral("00100"));
        QCOMPARE(form().DBEdit5->text(), QStringLiteral("RM"));
        choose(QStringLiteral("Nullocap"));
        QCOMPARE(form().DBEdit4->text(), QString());
        QCOMPARE(form().DBEdit5->text(), QStringLiteral("NC"));
        form().bitSalva->click();
        QCOMPARE(stored("Comune || '|' || Cap || '|' || Provincia"), QStringLiteral("Nullocap||NC"));
        QVERIFY(f->script().messages().isEmpty());
    }

    // Two towns of one name show their provinces; the company's is the one
    // of its stored province, and choosing the other stores the same name
    // with the other province.
    void sameNamedTownsAreToldApart()
    {
        f->exec(QStringLiteral("insert into Comuni (ID, Comune, Cap, Provincia) values (3, 'Calliano', '14031', 'AT'),"
                               " (4, 'Calliano', '38060', 'TN');"
                               "update ditta set Comune = 'Calliano', Cap = '38060', Provincia = 'TN'"));
        form_DB->Table8.Requery();
        f->reread();
        showForm();
        QCOMPARE(form().DBLookupComboBox1->currentText(), QStringLiteral("Calliano (TN)"));
        choose(QStringLiteral("Calliano (AT)"));
        form().bitSalva->click();
        QCOMPARE(stored("Comune || '|' || Cap || '|' || Provincia"), QStringLiteral("Calliano|14031|AT"));
        QCOMPARE(form().DBLookupComboBox1->currentText(), QStringLiteral("Calliano (AT)"));
    }

    // "Cancella" writes nothing by itself; "Salva" then stores empty
    // texts, not nulls.
    void clearThenSaveStoresEmptyTexts()
    {
        f->exec(QStringLiteral("update ditta set Comune = 'Roma', Cap = '00100', Provincia = 'RM'"));
        f->reread();
        showForm();
        QCOMPARE(form().DBEdit4->text(), QStringLiteral("00100"));
        form().Button4->click();
        QCOMPARE(form().DBEdit4->text(), QString());
        QCOMPARE(stored("Comune"), QStringLiteral("Roma"));
        form().bitSalva->click();
        QCOMPARE(stored("quote(Comune) || quote(Cap) || quote(Provincia)"), QStringLiteral("''''''"));
    }

    // Enter moves through the boxes in their order and from the last one
    // back to the first.
    void enterWalksTheTabOrder()
    {
        showForm();
        form().DBEdit13->setFocus();
        QTest::keyClick(form().DBEdit13, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form().DBEdit21);
        QTest::keyClick(form().DBEdit21, Qt::Key_Return);
        QTest::keyClick(form().DBEdit20, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form().DBEdit1);
        QTest::keyClick(form().DBEdit1, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), form().DBEdit20);
    }

    // What was typed and not saved is dropped when the form closes: the
    // options form's save later stores the company row as it was.
    void closingWithoutSavingLeavesNothingPending()
    {
        showForm();
        CompanyFixture::typeInto(form().DBEdit1, QStringLiteral("Ditta abbandonata"));
        form().Button4->click();
        form().close();
        QCOMPARE(form().DBEdit1->text(), QString());
        QVERIFY(frmOpzioni->spdSalvaClick());
        QCOMPARE(stored("coalesce(RagSoc, '(null)') || coalesce(Comune, '(null)')"),
                 QStringLiteral("(null)(null)"));
    }

    void savedValuesStay()
    {
        showForm();
        CompanyFixture::typeInto(form().DBEdit1, QStringLiteral("Centro Analisi D'Ambrosio"));
        CompanyFixture::typeInto(form().DBEdit20, QStringLiteral("REA 123"));
        form().bitSalva->click();
        form().close();
        QCOMPARE(stored("RagSoc || '|' || AltriDati"), QStringLiteral("Centro Analisi D'Ambrosio|REA 123"));
        QCOMPARE(form_DB->Table12.FieldByName(QStringLiteral("RagSoc"))->AsString(),
                 QStringLiteral("Centro Analisi D'Ambrosio"));
    }
};

QTEST_MAIN(TestDitta)
#include "tst_ditta.moc"
