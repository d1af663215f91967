/*
 * Creates the Qt application object, then hands CreateProgramForms to WinMain.
 */
#include "app/Forms.h"
#include "app/Tolvanera.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return WinMain(CreateProgramForms);
}
