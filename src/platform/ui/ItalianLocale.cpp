#include "platform/ui/ItalianLocale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ui {

void ItalianLocale::install()
{
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // Qt's own texts (standard buttons, file and print dialogs); where the
    // translation files are missing the message service still sets the
    // button texts it shows itself.
    static bool translated = false;
    if (translated || !QCoreApplication::instance())
        return;
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(QLocale::Italian), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
        translated = true;
    } else {
        delete translator;
    }
}

QString ItalianLocale::dateToText(const QDate &date)
{
    return date.toString(shortDateFormat());
}

} // namespace ui
