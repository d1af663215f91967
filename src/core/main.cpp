/*
 * QApplication is built first and outlives WinMain, whose result becomes the exit code.
 */
#include "core/Forms.h"
#include "core/Tolvanera.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return WinMain(CreateProgramForms);
}
