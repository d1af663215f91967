#pragma once

#include "core/support/CoreFixture.h"

#include "core/DB.h"
#include "platform/ui/MessageService.h"

#include <QStringList>
#include <functional>

namespace ui {
class DBLookupComboBox;
class Form;
} // namespace ui

// A program folder and a database holding a small register, the data
// module connected to it as this workstation, and the patient forms built
// over it, the list shown as the main window shows it.
//
// Patients, in the list's order (by display name):
//   0 Bianchi Luca    own colour white, category 1 (lime)     no e-mail  Sant'Angelo
//   1 D'Amico Marta   own colour 0 (black), category colour blue          Roma
//   2 Romano Mario    no colour at all, category 2            code X      Milano MI
//   3 Rossi Anna      own colour red, category 1 (lime)       2 calendar entries
//   4 Verdi Ugo       cancelled                                code X
// Municipalities: Roma (H501), Milano (f205, stored in lower case),
// Sant'Angelo (one street postcode), Senzacodice (no cadastral code).
//
// With Contents::ReferenceData the database is a new installation's
// instead: the shipped municipalities, provinces, regions and countries,
// and no patient, category or street.
class PatientsFixture : public ProgramFixture {
public:
    enum class Contents { Register, ReferenceData };
    explicit PatientsFixture(Contents contents = Contents::Register);
    ~PatientsFixture();

    static QString duplicateCode() { return QStringLiteral("RMNMRA70C10F205X"); }
    static QStringList patientsInOrder()
    {
        return {"Bianchi", "D'Amico", "Romano", "Rossi", "Verdi"};
    }


    db::Dataset &patients() const { return form_DB->TablePazienti; }
    void locatePatient(int id) const;
    QString current(const char *field) const;

    // Opens form through `open` and runs `inside` while it is shown; a form
    // still open afterwards is closed. False when the form never showed.
    static bool whileShown(ui::Form *form, const std::function<void()> &open, const std::function<void()> &inside);
    static void typeInto(QWidget *control, const QString &text);
    static void chooseInLookup(ui::DBLookupComboBox *box, const QString &text);
};
