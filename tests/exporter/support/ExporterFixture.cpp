/*
 * Sets up what the exporter tests run on and drives the forms for them. The constructor fills a
 * program folder and a database, builds the forms over both and, if asked, shows the main window;
 * the destructor takes the forms down first. The static helpers work on the global forms, not on a
 * fixture object, so they need a fixture to be alive. Dialog answers are queued in the script
 * before the click that opens the dialog.
 */
#include "ExporterFixture.h"

#include "ModalForm.h"
#include "exporter/Filtri.h"
#include "exporter/Forms.h"
#include "exporter/frm1.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/CheckListBox.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/Form.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using esportazioni::Form1;

ExporterFixture::ExporterFixture(bool showWindow)
{
    // Show() of the main window is what reads this file, so a test can still remove or change it
    // after a construction with showWindow false.
    m_program.write(QStringLiteral("percorso.txt"), m_database.path().toUtf8() + "\r\n");
    const QString chm = QDir(qEnvironmentVariable("PROGRAM_FOLDER")).filePath(QStringLiteral("Esportazioni.chm"));
    QFile::copy(chm, m_program.file(QStringLiteral("Esportazioni.chm")));
    m_database.exec(QStringLiteral(
        "create table Visite (ID INTEGER PRIMARY KEY AUTOINCREMENT, Id_Paziente INTEGER, Cognome TEXT(50), "
        "Note LONGTEXT, Eta SMALLINT, Importo DOUBLE, Urgente BOOLEAN, Visita DATETIME, HYPER_ID INTEGER, "
        "Annullato BOOLEAN, Allegato BLOB);"
        "insert into Visite (Id_Paziente, Cognome, Note, Eta, Importo, Urgente, Visita, Annullato) values "
        "(1, 'Rossi', 'Disse \"basta\"; poi andò' || char(10) || 'via', 40, 2.5, 1, '2024-03-15 00:00:00', 0),"
        "(2, 'D''Amico', 'è già', null, null, 0, '2024-03-15 10:30:00', 0),"
        "(3, 'Bianchi', 'costa 5 €', 17, 1e20, null, '1899-12-30 12:00:00', 0),"
        "(4, 'Verdi', null, 65, -0.125, 1, '1900-05-01 00:00:00', 1);"
        "insert into QueryCreazioneStampe (Descrizione, Query) values ('Visite', ")
        + sqliteText(visitsQuery()) + QStringLiteral(");"));
    m_forms = std::make_unique<esportazioni::ProgramForms>();
    if (showWindow) {
        Form1->Show();
        // A failed check returns from the constructor alone: the failure is recorded, but the
        // caller carries on with the object.
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
    }
}

ExporterFixture::~ExporterFixture()
{
    m_forms.reset();
}

QString ExporterFixture::visitsQuery()
{
    return QStringLiteral("SELECT ID, Id_Paziente, Cognome, Note, Eta, Importo, Urgente, Visita, HYPER_ID, "
                          "Annullato FROM Visite ORDER BY ID");
}

QStringList ExporterFixture::visitColumns()
{
    return {"Cognome", "Note", "Eta", "Importo", "Urgente", "Visita"};
}

QStringList ExporterFixture::shownMessages() const
{
    return MessagesShown(m_script);
}

void ExporterFixture::chooseQuery(const QString &description)
{
    ui::DBLookupComboBox *box = Form1->DBLookupComboBox1;
    const int row = box->findText(description);
    QVERIFY2(row >= 0, qPrintable(description));
    box->setCurrentIndex(row);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the signal is sent by hand.
    Q_EMIT box->activated(row);
}

QStringList ExporterFixture::listedColumns()
{
    QStringList columns;
    for (int i = 0; i < Form1->CheckListBox1->count(); ++i)
        columns << Form1->CheckListBox1->entryText(i);
    return columns;
}

void ExporterFixture::tick(const QStringList &columns)
{
    // Ticks add up: a column ticked by an earlier call stays ticked.
    for (const QString &column : columns) {
        const int index = listedColumns().indexOf(column);
        QVERIFY2(index >= 0, qPrintable(column));
        Form1->CheckListBox1->setChecked(index, true);
    }
}

bool ExporterFixture::runExport(const std::function<void()> &inFilter, const QString &file)
{
    // The answer is queued first because the click below returns after the dialogs are over.
    if (file.isEmpty())
        m_script.cancelDialog();
    else
        m_script.chooseFile(file);
    return whileShown(esportazioni::frmFiltri, [] { Form1->BitBtn4->click(); }, inFilter);
}

bool ExporterFixture::whileShown(ui::Form *form, const std::function<void()> &open,
                                 const std::function<void()> &inside)
{
    return WhileShown(form, open, inside, [](QDialog &shown) { shown.close(); });
}
