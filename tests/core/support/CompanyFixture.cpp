/*
 * Sets up what the company and options forms run on and takes it down again. The constructor
 * writes the municipality rows, opens the data module over them and then builds the two forms; the
 * destructor goes the other way. Both keep the globals form_DB, frmOpzioni and frmDitta in step
 * with the objects they name, so fixtures must not overlap in time.
 */
#include "CompanyFixture.h"

#include "core/Ditta.h"
#include "core/Globals.h"
#include "core/Opzioni.h"
#include "platform/db/Dataset.h"

#include <QDir>
#include <QFile>
#include <QtTest>

CompanyFixture::CompanyFixture()
{
    m_database.exec(QStringLiteral("insert into Comuni (ID, Comune, Cap, Provincia) values"
                                   " (1, 'Roma', '00100', 'RM'), (2, 'Nullocap', null, 'NC')"));
    m_data = std::make_unique<Tform_DB>();
    form_DB = m_data.get();
    NomeComputer = testWorkstation();
    ArchivePath = m_database.folder();
    m_data->Connessione.setConnectionString(m_database.connectionString());
    m_data->Connessione.Open();
    m_data->cmdConnessioneClick();
    MainWindowPageCaptions = &CompanyFixture::pageCaptions;
    frmOpzioni = new TfrmOpzioni;
    frmDitta = new TfrmDitta;
}

CompanyFixture::~CompanyFixture()
{
    delete frmDitta;
    frmDitta = nullptr;
    delete frmOpzioni;
    frmOpzioni = nullptr;
    MainWindowPageCaptions = {};
    m_data.reset();
    form_DB = nullptr;
}

QStringList CompanyFixture::shownMessages() const
{
    QStringList texts;
    for (const ui::ShownMessage &message : m_script.messages())
        texts.append(message.title + QStringLiteral(": ") + message.text);
    return texts;
}

void CompanyFixture::reread() const
{
    m_data->TableOpzioni.Requery();
    m_data->Table12.Requery();
}

void CompanyFixture::typeInto(QWidget *control, const QString &text)
{
    control->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(control, text);
}

QString CompanyFixture::openedByDesktop(const std::function<void()> &open) const
{
    const QString record = m_program.file(QStringLiteral("aperto.txt"));
    const QString handler = m_program.file(QStringLiteral("bin/xdg-open"));
    QDir().mkpath(m_program.file(QStringLiteral("bin")));
    // A record left by an earlier call would end the wait below at once, with the old arguments.
    QFile::remove(record);
    m_program.write(QStringLiteral("bin/xdg-open"),
                    "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + QFile::encodeName(record) + ".tmp\" && /bin/mv \""
                        + QFile::encodeName(record) + ".tmp\" \"" + QFile::encodeName(record) + "\"\n");
    QFile::setPermissions(handler, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(m_program.file(QStringLiteral("bin"))));
    open();
    qputenv("PATH", path);
    if (!QTest::qWaitFor([&] { return QFile::exists(record); }, 10000))
        return QStringLiteral("(not opened)");
    // The script ends each argument with a newline, and the last newline is dropped here:
    // arguments a and b are recorded as "a\nb\n" and returned as "a\nb".
    return QString::fromUtf8(m_program.read(QStringLiteral("aperto.txt"))).chopped(1);
}
