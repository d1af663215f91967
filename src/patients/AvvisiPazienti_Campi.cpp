/*
 * Edits the text of a patient notice, the step before the patient filters. The memo is bound to
 * the Testo field of TableTempAvvisi, which the user fills by typing or by importing the text of a
 * notice type from TableAvvisi. m_modified records whether that text was touched: Indietro writes
 * it only then, while Continua writes it every time and opens the filter form once it is stored.
 * Both write through storeText(), which shows the errors and reports success.
 */
#include "patients/AvvisiPazienti_Campi.h"

#include "core/DB.h"
#include "core/helpers/RecordHelpers.h"
#include "core/pattern/ControlConventions.h"
#include "core/pattern/Toolbar.h"
#include "patients/AvvisiPazienti_Filtri.h"
#include "patients/GrigliaAvvisi.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/HelpHook.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

TfrmAvvisiPazienti_Campi *frmAvvisiPazienti_Campi = nullptr;

namespace {

// Names the field in both tables: the import copies TableAvvisi's Testo into TableTempAvvisi's
// Testo.
const QString TextField = QStringLiteral("Testo");

} // namespace

TfrmAvvisiPazienti_Campi::TfrmAvvisiPazienti_Campi(QWidget *parent)
    : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmAvvisiPazienti_Campi"));
    setWindowTitle(QStringLiteral("Avvisi per Pazienti"));
    setHelpContext(1700);
    setBorderIcons(biHelp);
    resize(760, 560);

    ToolBar1 = new Toolbar(this);
    spdSalva = ToolBar1->add(QStringLiteral("spdSalva"), QStringLiteral("Salva"),
                             QStringLiteral("Sava le modifiche effettuate"));
    spdSalva->setVisible(false);
    spdHelp = ToolBar1->add(QStringLiteral("spdHelp"), QStringLiteral("Aiuto"));
    spdIndietro = ToolBar1->add(QStringLiteral("spdIndietro"), QStringLiteral("Indietro"));
    btnContinua = ToolBar1->add(QStringLiteral("btnContinua"), QStringLiteral("Continua"));

    DBLookupComboBox1 = new ui::DBLookupComboBox(this);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    // The combo gets a list source but no data source, so picking a type does not by itself write
    // to the notice; DBLookupComboBox1Click makes the copy.
    DBLookupComboBox1->setListSource(&form_DB->SourceAvvisi);
    DBLookupComboBox1->setKeyField(QStringLiteral("Id"));
    DBLookupComboBox1->setListField(QStringLiteral("Descrizione"));
    SpeedButton6 = new ui::SpeedButton(QStringLiteral("+"), this);
    SpeedButton6->setObjectName(QStringLiteral("SpeedButton6"));
    SpeedButton6->setHint(QStringLiteral("Nuovo tipo di avviso"));
    DBMemo1 = new ui::DBMemo(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(&form_DB->SourceTempAvvisi);
    DBMemo1->setDataField(TextField);
    UseFocusColours(DBMemo1);

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Importa da un avviso già predisposto"), this), 0, 0, 1, 2);
    fields->addWidget(DBLookupComboBox1, 1, 0);
    fields->addWidget(SpeedButton6, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("Testo"), this), 2, 0, 1, 2);
    fields->addWidget(DBMemo1, 3, 0, 1, 2);
    // The memo's row and the first column take the spare space, so the text area grows with the
    // window.
    fields->setRowStretch(3, 1);
    fields->setColumnStretch(0, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ToolBar1);
    layout->addLayout(fields, 1);

    connect(DBLookupComboBox1, &ui::DBLookupComboBox::click, this, &TfrmAvvisiPazienti_Campi::DBLookupComboBox1Click);
    connect(SpeedButton6, &QAbstractButton::clicked, this, &TfrmAvvisiPazienti_Campi::SpeedButton6Click);
    connect(spdHelp, &QAbstractButton::clicked, this, &TfrmAvvisiPazienti_Campi::spdHelpClick);
    connect(spdIndietro, &QAbstractButton::clicked, this, &TfrmAvvisiPazienti_Campi::spdIndietroClick);
    connect(btnContinua, &QAbstractButton::clicked, this, &TfrmAvvisiPazienti_Campi::btnContinuaClick);
    watchText();
}

// Typing, pasting or a right click in the text marks it changed; the memo
// showing the stored text does not.
void TfrmAvvisiPazienti_Campi::watchText()
{
    connect(DBMemo1, &QPlainTextEdit::textChanged, this, [this] {
        if (DBMemo1->hasFocus())
            m_modified = true;
    });
    // A right click counts as a change even if nothing is altered afterwards; the cost is one
    // extra write on Indietro.
    connect(ui::ControlEvents::of(DBMemo1), &ui::ControlEvents::mouseDown, this, [this](Qt::MouseButton button) {
        if (button == Qt::RightButton)
            m_modified = true;
    });
}

// Copies the text of the row TableAvvisi stands on. The import replaces the whole text, so it asks
// first, but only when there is text to lose; with no notice types it does nothing.
void TfrmAvvisiPazienti_Campi::DBLookupComboBox1Click()
{
    db::Dataset &types = form_DB->TableAvvisi;
    if (types.RecordCount() == 0)
        return;
    if (!DBMemo1->Text().isEmpty()) {
        const ui::MessageAnswer answer = ui::MessageService::messageBox(
            this, QStringLiteral("Sei sicuro di voler importare il tipo di avviso ?"),
            QStringLiteral("Messaggio di avviso"), ui::MessageButtons::YesNo);
        if (answer != ui::MessageAnswer::Yes)
            return;
    }
    // The copy only puts the record into edit mode and sets the field; it is posted later by
    // storeText().
    const bool imported = RunShowingErrors(this, [&types] {
        db::Dataset &campaign = form_DB->TableTempAvvisi;
        campaign.Edit();
        campaign.FieldByName(TextField)->SetValue(types.FieldByName(TextField)->Value());
    });
    // Set by hand because the focus is normally on the combo during an import, and watchText()
    // ignores text changes while the memo lacks the focus. Without it Indietro would skip writing
    // the imported text.
    if (imported)
        m_modified = true;
}

// Runs the notice list's own insert command, so a type added here takes the same path as one added
// there.
void TfrmAvvisiPazienti_Campi::SpeedButton6Click()
{
    frmGrigliaAvvisi->spdInserisciClick();
}

void TfrmAvvisiPazienti_Campi::spdHelpClick()
{
    ui::HelpHook::pressF1(this);
}

// A write can fail in two ways: by an exception, which RunShowingErrors handles, or by a
// SaveResult that is false and whose message is shown here. True means that neither happened.
bool TfrmAvvisiPazienti_Campi::storeText()
{
    SaveResult result;
    if (!RunShowingErrors(this, [&result] { result = PostAndReposition(form_DB->TableTempAvvisi); }))
        return false;
    if (!result)
        ShowError(this, result.message);
    return bool(result);
}

// A text the database refuses stays in the form, marked changed, for the
// next "Indietro" or "Continua" to write.
void TfrmAvvisiPazienti_Campi::spdIndietroClick()
{
    // A text the box cannot take keeps the step open on it.
    if (m_modified && !RunShowingErrors(this, [] { form_DB->TableTempAvvisi.UpdateRecord(); }))
        return;
    // An untouched text is not posted at all. The mark is cleared only after a successful write.
    if (m_modified && storeText())
        m_modified = false;
    Close();
}

// Writes the text whatever m_modified says, and a failed write keeps the user on this step, so the
// filter form opens only on a stored text.
void TfrmAvvisiPazienti_Campi::btnContinuaClick()
{
    // Only a text of length zero is refused; spaces or line breaks count as text.
    if (DBMemo1->Text().isEmpty()) {
        ui::MessageService::messageBox(this, QStringLiteral("Attenzione manca il testo"),
                                       QStringLiteral("Messaggio di Errore"), ui::MessageButtons::Ok);
        DBMemo1->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!storeText())
        return;
    // The filter form is a shared object, so criteria left from an earlier use are cleared before
    // it is shown.
    frmAvvisiPazienti_Filtri->ClearCriteria();
    frmAvvisiPazienti_Filtri->ShowModal();
}
