#include "core/Application.h"
#include "core/DB.h"
#include "core/Pass.h"
#include "core/Realizzazione.h"
#include "core/Tolvanera.h"
#include "core/frm1.h"

#include <QApplication>

namespace {

// Every form of the program, in the order they are created; the first is
// the main window.
void CreateForms(ApplicationForms &forms)
{
    forms.CreateForm(Form1);
    forms.CreateForm(form_DB);
    forms.CreateForm(frmRealizzazione);
    forms.CreateForm(frmPass);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return WinMain(CreateForms);
}
