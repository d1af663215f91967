/*
 * Builds the Italian number locale on first use and shares it with every caller.
 */
#include "platform/db/ItalianNumbers.h"

namespace db {

const QLocale &italianNumbers()
{
    static const QLocale locale = [] {
        QLocale l(QLocale::Italian, QLocale::Italy);
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l;
    }();
    return locale;
}

} // namespace db
