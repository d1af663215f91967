#include "core/support/CompanyFixture.h"

#include "app/Avvio.h"
#include "core/Opzioni.h"
#include "platform/db/Dataset.h"
#include "platform/db/PasswordHash.h"
#include "platform/ui/SpeedButton.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QtTest>

// The administrator password as the options form stores it and the
// start-up checks it: never in the clear, kept when the box is left empty,
// removed only on purpose.
class TestOpzioniAvvio : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<CompanyFixture> f;
    TfrmOpzioni &form() { return *frmOpzioni; }
    QString stored() const { return f->scalar(QStringLiteral("select coalesce(PasswordAmministratore, '') from opzioni")); }
    void leaveWith(const QString &typed, bool remove = false)
    {
        f->reread();
        form().show();
        QVERIFY(QTest::qWaitForWindowExposed(&form()));
        QCOMPARE(form().DBEdit2->text(), QString());
        if (!typed.isEmpty())
            CompanyFixture::typeInto(form().DBEdit2, typed);
        form().chkNessunaPassword->setChecked(remove);
        form().spdIndietro->click();
        QVERIFY(!form().isVisible());
        QVERIFY(f->script().messages().isEmpty());
    }
    // What the start-up decides, asked afresh from the file; askedFor
    // tells whether it asked at all.
    bool startUpAccepts(const QString &answer, bool *askedFor = nullptr)
    {
        f->reread();
        bool asked = false;
        const bool accepted = AdministratorPasswordAccepted(form_DB->TableOpzioni, [&] {
            asked = true;
            return answer;
        });
        if (askedFor)
            *askedFor = asked;
        return accepted;
    }

private Q_SLOTS:
    void init() { f = std::make_unique<CompanyFixture>(); }
    void cleanup() { f.reset(); }

    void newPasswordIsHashedAndAcceptedByTheStartUp()
    {
        form().show();
        QCOMPARE(form().DBEdit2->placeholderText(), QStringLiteral("nessuna password"));
        form().Close();
        leaveWith(QStringLiteral("Segreta d'Anna 1"));
        form().show();
        QCOMPARE(form().DBEdit2->text(), QString());
        QVERIFY(form().DBEdit2->placeholderText().startsWith(QLatin1String("password impostata")));
        form().Close();
        QVERIFY(db::isPasswordHash(stored()));
        QVERIFY(!stored().contains(QLatin1String("Segreta")));
        QVERIFY(startUpAccepts(QStringLiteral("Segreta d'Anna 1")));
        QVERIFY(!startUpAccepts(QStringLiteral("segreta d'anna 1")));
        QVERIFY(!startUpAccepts(QString()));
    }

    void emptyBoxKeepsTheStoredPassword()
    {
        leaveWith(QStringLiteral("prima"));
        const QString hash = stored();
        leaveWith(QString());
        QCOMPARE(stored(), hash);
        QVERIFY(startUpAccepts(QStringLiteral("prima")));
        // A password of an older database, kept as typed, is not shown
        // either and stays until it is replaced.
        f->exec(QStringLiteral("update opzioni set PasswordAmministratore = 'in chiaro'"));
        leaveWith(QString());
        QCOMPARE(stored(), QStringLiteral("in chiaro"));
    }

    void removingThePasswordTakesTheTick()
    {
        leaveWith(QStringLiteral("prima"));
        leaveWith(QStringLiteral("ignorata"), true);
        QCOMPARE(stored(), QString());
        bool asked = true;
        QVERIFY(startUpAccepts(QStringLiteral("qualsiasi"), &asked));
        QVERIFY(!asked);
    }
};

QTEST_MAIN(TestOpzioniAvvio)
#include "tst_opzioniavvio.moc"
