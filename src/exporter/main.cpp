#include "platform/ui/ItalianLocale.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ui::ItalianLocale::install();
    return 0;
}
