#include "platform/ui/ItalianLocale.h"
#include "printer/frm1.h"

#include <QApplication>

// Stampa prints the one job this workstation's print request describes,
// then ends; a preview stays until the user closes it.
int main(int argc, char **argv)
{
    ui::ItalianLocale::prepareEnvironment();
    QApplication app(argc, argv);
    ui::ItalianLocale::install();
    stampa::Form1 form;
    form.Form_Load();
    if (form.Unloaded())
        return form.exitCode();
    form.Show();
    return app.exec();
}
