/*
 * Prepares the Italian environment before QApplication exists, then passes CreateProgramForms to
 * WinMain.
 */
#include "app/Forms.h"
#include "app/Tolvanera.h"
#include "platform/ui/ItalianLocale.h"

#include <QApplication>

int main(int argc, char **argv)
{
    ui::ItalianLocale::prepareEnvironment();
    QApplication app(argc, argv);
    return WinMain(CreateProgramForms);
}
