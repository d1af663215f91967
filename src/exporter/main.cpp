#include "exporter/Forms.h"
#include "exporter/frm1.h"
#include "platform/ui/ItalianLocale.h"

#include <QApplication>

// Esportazioni: named exports of the stored queries to ";"-separated
// files. It ends with its "Esci" button or when its window is closed.
int main(int argc, char **argv)
{
    ui::ItalianLocale::prepareEnvironment();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Esportazioni"));
    ui::ItalianLocale::install();
    esportazioni::ProgramForms forms;
    esportazioni::Form1->Show();
    if (esportazioni::Form1->Ended())
        return 0;
    return app.exec();
}
