#include "CompanyFixture.h"

#include "core/Ditta.h"
#include "core/Globals.h"
#include "core/Opzioni.h"
#include "platform/db/Dataset.h"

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
