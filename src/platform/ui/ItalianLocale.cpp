#include "platform/ui/ItalianLocale.h"

#include "platform/db/Dataset.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ui {

namespace {

// Texts of Qt's dialogs that Debian's Italian translation of Qt lacks.
// Asked before that translation; a text not here is left to it.
class MissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char * /*disambiguation*/,
                      int /*n*/) const override
    {
        static const QHash<QString, QString> texts{
            {"QPrintSettingsOutput|Pages", "Pagine"},
            {"QPrintSettingsOutput|Specify pages or ranges separated by commas. Ranges are specified by two "
             "numbers separated by a hyphen. E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
             "Indicare pagine o intervalli separati da virgole; un intervallo è dato da due numeri separati da "
             "un trattino. Per esempio 3,5-7,9 stampa le pagine 3, 5, 6, 7 e 9."},
            {"QPrintSettingsOutput|Double Sided Printing", "Stampa fronte/retro"},
            {"QPrintSettingsOutput|Off", "No"},
            {"QPrintSettingsOutput|Long side binding", "Rilegatura sul lato lungo"},
            {"QPrintSettingsOutput|Short side binding", "Rilegatura sul lato corto"},
            {"QPrintPropertiesWidget|Advanced", "Avanzate"},
            {"QPrintDialog|Invalid Pages Definition", "Pagine indicate non valide"},
            {"QPrintDialog|Duplex Settings Conflicts", "Impostazioni fronte/retro in conflitto"},
            {"QAbstractFileIconProvider|Folder", "Cartella"},
            {"QAbstractFileIconProvider|Drive", "Unità"},
            {"QAbstractFileIconProvider|File", "File"},
            {"QAbstractFileIconProvider|%1 File", "File %1"},
            {"QAbstractFileIconProvider|Unknown", "Sconosciuto"},
        };
        return texts.value(QLatin1String(context) + QLatin1Char('|') + QString::fromUtf8(sourceText));
    }
};

// Categories of the C library's locale besides the time and the messages.
constexpr const char *OtherCategories[] = {
    "LC_CTYPE", "LC_NUMERIC", "LC_COLLATE",   "LC_MONETARY",    "LC_PAPER",
    "LC_NAME",  "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION",
};

} // namespace

void ItalianLocale::prepareEnvironment()
{
    // LC_ALL would hide the two set here: it is spread over the other
    // categories it stood for, which stay as they were (the numbers of the
    // C library above all).
    const QByteArray all = qgetenv("LC_ALL");
    if (!all.isEmpty()) {
        for (const char *category : OtherCategories)
            qputenv(category, all);
        qunsetenv("LC_ALL");
    }
    // The time for dates, the messages for Qt's words such as "byte".
    qputenv("LC_TIME", "it_IT.UTF-8");
    qputenv("LC_MESSAGES", "it_IT.UTF-8");
}

void ItalianLocale::install()
{
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // Qt's own texts (standard buttons, file and print dialogs); where the
    // translation files are missing the message service still sets the
    // button texts it shows itself.
    static bool translated = false;
    if (translated || !QCoreApplication::instance())
        return;
    translated = true;
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(QLocale::Italian), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
    QCoreApplication::installTranslator(new MissingQtTexts(QCoreApplication::instance()));
}

QString ItalianLocale::dateToText(const QDate &date)
{
    return date.toString(shortDateFormat());
}

QDate ItalianLocale::dateFromText(const QString &text)
{
    const QDate date = QDate::fromString(text.trimmed(), shortDateFormat());
    return date.isValid() && date.year() >= db::FirstDateYear ? date : QDate();
}

} // namespace ui
