#include "patients/AvvisiPazienti_Filtri.h"

#include "core/DB.h"
#include "core/helpers/HelperError.h"
#include "core/helpers/TextHelpers.h"
#include "core/pattern/ControlConventions.h"
#include "core/pattern/Toolbar.h"
#include "patients/AvvisiPazienti_Griglia.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/HelpHook.h"
#include "platform/ui/KeyNavigation.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpeedButton.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TfrmAvvisiPazienti_Filtri *frmAvvisiPazienti_Filtri = nullptr;

namespace {

const QString DateMask = QStringLiteral("!99/99/0000;1;_");
// The same constant fills the list and is compared in patientQuery(), so a changed label cannot
// make the comparison fail.
const QString Male = QStringLiteral("Maschio");

// Makes a lookup without a data field: it keeps a key of its own as a criterion and edits no
// record. The key argument names the column that KeyValue() answers with, and shown the column the
// user sees.
ui::DBLookupComboBox *lookup(QWidget *parent, const char *name, ui::DataSource *list, const char *key,
                             const char *shown)
{
    auto *box = new ui::DBLookupComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setListSource(list);
    box->setKeyField(QLatin1String(key));
    box->setListField(QLatin1String(shown));
    return box;
}

// The key of the row a lookup shows; 0 or less when it shows none (a key
// whose row has gone is no criterion the user can see).
int chosenKey(ui::DBLookupComboBox *box)
{
    return box->Text().isEmpty() ? 0 : box->KeyValue().toInt();
}

} // namespace

TfrmAvvisiPazienti_Filtri::TfrmAvvisiPazienti_Filtri(QWidget *parent)
    : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmAvvisiPazienti_Filtri"));
    setWindowTitle(QStringLiteral("Avvisi per Pazienti"));
    setHelpContext(1500);
    setBorderIcons(biHelp);
    resize(640, 340);

    ToolBar1 = new Toolbar(this);
    spdHelp = ToolBar1->add(QStringLiteral("spdHelp"), QStringLiteral("Aiuto"));
    spdIndietro = ToolBar1->add(QStringLiteral("spdIndietro"), QStringLiteral("Indietro"));
    btnContinua = ToolBar1->add(QStringLiteral("btnContinua"), QStringLiteral("Continua"));
    buildCriteria();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ToolBar1);
    layout->addWidget(GroupBox1);
    layout->addStretch();

    connect(spdHelp, &QAbstractButton::clicked, this, &TfrmAvvisiPazienti_Filtri::spdHelpClick);
    connect(spdIndietro, &QAbstractButton::clicked, this, &TfrmAvvisiPazienti_Filtri::spdIndietroClick);
    connect(btnContinua, &QAbstractButton::clicked, this, &TfrmAvvisiPazienti_Filtri::btnContinuaClick);
}

void TfrmAvvisiPazienti_Filtri::buildCriteria()
{
    GroupBox1 = new QGroupBox(QStringLiteral("Filtri:"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    // Created in tab order.
    DBLookupComboBox3 = lookup(GroupBox1, "DBLookupComboBox3", &form_DB->SourceCategoriePazienti, "ID", "Descrizione");
    DBLookupComboBox4 = lookup(GroupBox1, "DBLookupComboBox4", &form_DB->Source8, "ID", "Comune");
    DBLookupComboBox4->setDistinguishingField(QStringLiteral("Provincia"));
    DBLookupComboBox2 = lookup(GroupBox1, "DBLookupComboBox2", &form_DB->SourceProvince, "CODPROV", "PROVINCIA");
    Edit4 = new QLineEdit(GroupBox1);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    maskDa = new ui::MaskEdit(GroupBox1);
    maskDa->setObjectName(QStringLiteral("maskDa"));
    maskA = new ui::MaskEdit(GroupBox1);
    maskA->setObjectName(QStringLiteral("maskA"));
    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({Male, QStringLiteral("Femmina")});
    ComboBox1->setCurrentIndex(-1);

    for (ui::DBLookupComboBox *box : {DBLookupComboBox3, DBLookupComboBox4, DBLookupComboBox2})
        useLookupKeys(box);
    for (ui::MaskEdit *box : {maskDa, maskA})
        box->setEditMask(DateMask);
    for (QWidget *control : std::initializer_list<QWidget *>{DBLookupComboBox3, DBLookupComboBox4, DBLookupComboBox2,
                                                             Edit4, maskDa, maskA, ComboBox1})
        UseFocusColours(control);

    auto *grid = new QGridLayout(GroupBox1);
    const std::pair<const char *, QWidget *> labelled[] = {
        {"Categoria", DBLookupComboBox3},         {"Comune residenza", DBLookupComboBox4},
        {"Provincia", DBLookupComboBox2},         {"Note", Edit4},
        {"Da data di nascita", maskDa},           {"Alla data di nascita", maskA},
        {"Sesso", ComboBox1},
    };
    int row = 0;
    for (const auto &[label, control] : labelled) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), GroupBox1), row, 0);
        grid->addWidget(control, row++, 1);
    }
    grid->setColumnStretch(1, 1);
}

// Enter or Down to the next control, Up to the previous; Backspace or
// Delete removes the criterion.
void TfrmAvvisiPazienti_Filtri::useLookupKeys(ui::DBLookupComboBox *box)
{
    // The key arrives by reference, so setting it to 0 tells the sender that the keystroke has
    // been used up. Navigation is tried first; only a key it does not take can remove the
    // criterion, which is done with the same -1 that ClearCriteria() uses.
    connect(ui::ControlEvents::of(box), &ui::ControlEvents::keyDown, this, [box](int &key, Qt::KeyboardModifiers) {
        if (ui::navigateOnKey(box, key))
            return;
        if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
            key = 0;
            box->setKeyValue(-1);
        }
    });
}

// Puts each control into the state that patientQuery() reads as absent: key -1 for the lookups,
// index -1 for the sex, and empty for the dates and the note. A criterion added to the form needs
// its line here too, or it would carry over into the next campaign.
void TfrmAvvisiPazienti_Filtri::ClearCriteria()
{
    for (ui::DBLookupComboBox *box : {DBLookupComboBox3, DBLookupComboBox4, DBLookupComboBox2})
        box->setKeyValue(-1);
    maskDa->clear();
    maskA->clear();
    ComboBox1->setCurrentIndex(-1);
    Edit4->clear();
}

void TfrmAvvisiPazienti_Filtri::spdHelpClick()
{
    ui::HelpHook::pressF1(this);
}

void TfrmAvvisiPazienti_Filtri::spdIndietroClick()
{
    Close();
}

void TfrmAvvisiPazienti_Filtri::btnContinuaClick()
{
    if (SelectPatients())
        frmAvvisiPazienti_Griglia->ShowModal();
}

bool TfrmAvvisiPazienti_Filtri::SelectPatients()
{
    QString sql;
    // No message is needed here, because a rejected date has already been reported by birthDate().
    // Errors while the patients are loaded are shown by RunShowingErrors below.
    if (!patientQuery(sql))
        return false;
    return RunShowingErrors(this, [&sql] { frmAvvisiPazienti_Griglia->LoadPatients(sql); });
}

// The criteria reach the SQL as keys, quoted texts and checked dates only.
bool TfrmAvvisiPazienti_Filtri::patientQuery(QString &sql)
{
    QString from;
    QString to;
    // Both dates are checked before the statement is begun, so on failure sql is left as the
    // caller passed it. The second date is not looked at when the first is bad, which gives one
    // message at a time.
    if (!birthDate(maskDa, QStringLiteral("Da data di nascita"), from)
        || !birthDate(maskA, QStringLiteral("Alla data di nascita"), to))
        return false;
    // Because Id is selected too, distinct does not merge two patients with the same name. The
    // fixed condition on Annullato lets each later criterion simply start with " and".
    sql = QStringLiteral("SELECT distinct Pazienti.NominativoVisualizzato,Pazienti.Id FROM Pazienti")
        + QStringLiteral(" WHERE Pazienti.Annullato=False");
    // Both 0 and the -1 of a cleared lookup mean no choice, hence the test for a key above 0. A
    // category with key 12 adds " and Pazienti.Categoria_ID=12".
    if (const int category = chosenKey(DBLookupComboBox3); category > 0)
        sql += QStringLiteral(" and Pazienti.Categoria_ID=") + QString::number(category);
    if (const int municipality = chosenKey(DBLookupComboBox4); municipality > 0)
        sql += QStringLiteral(" and Pazienti.Comune_id=") + QString::number(municipality);
    // The province is compared by its displayed name, not by the CODPROV key of the lookup. The
    // name goes through QuoteSqlText because an apostrophe, as in "Valle d'Aosta", would otherwise
    // end the SQL text early.
    if (!DBLookupComboBox2->Text().isEmpty())
        sql += QStringLiteral(" and Pazienti.Provincia ='") + QuoteSqlText(DBLookupComboBox2->Text())
            + QStringLiteral("'");
    // The percent sign is added after the quoting, so it stays a wildcard. Typing "dia" finds
    // notes that begin with it, not notes that contain it further on.
    if (!Edit4->text().isEmpty())
        sql += QStringLiteral(" and Pazienti.Note like '") + QuoteSqlLikeText(Edit4->text()) + QStringLiteral("%'");
    if (!from.isEmpty())
        sql += QStringLiteral(" and Pazienti.DataNascita >=#") + from + QStringLiteral("#");
    // The upper limit names the end of the day, so a value stored with a time on that day is still
    // in the range. A bare date would stand for its midnight and leave such a value out.
    if (!to.isEmpty())
        sql += QStringLiteral(" and Pazienti.DataNascita <=#") + to + QStringLiteral(" 23.59.59#");
    // Index -1 adds nothing. Otherwise the closing quote comes with the letter, so "Maschio" ends
    // the statement in Sesso ='M' and the other entry in Sesso ='F'.
    if (ComboBox1->currentIndex() >= 0)
        sql += QStringLiteral(" and Pazienti.Sesso ='")
            + (ComboBox1->currentText() == Male ? QStringLiteral("M'") : QStringLiteral("F'"));
    return true;
}

// An empty box is no criterion; a date that is incomplete or does not
// exist stops the choice with the reason, on the box.
bool TfrmAvvisiPazienti_Filtri::birthDate(ui::MaskEdit *box, const QString &label, QString &jetDate)
{
    // Emptied first, so that an empty box returns true with an empty text, which patientQuery()
    // takes as no limit on that side.
    jetDate.clear();
    if (box->IsEmpty())
        return true;
    try {
        // When the conversion throws, the assignment does not take place and jetDate stays empty.
        // Only HelperError is turned into a message about the date; an exception of an unrelated
        // type passes on to the caller.
        jetDate = JetDateText(box->Text());
        return true;
    } catch (const HelperError &) {
        ui::MessageService::messageBox(
            this, QStringLiteral("Attenzione la data indicata in \"%1\" è incompleta o inesistente.").arg(label),
            QStringLiteral("Messaggio di Errore"), ui::MessageButtons::Ok);
        box->setFocus(Qt::OtherFocusReason);
        return false;
    }
}
