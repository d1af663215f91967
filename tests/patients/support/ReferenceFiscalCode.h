#pragma once

#include <QDate>
#include <QString>

namespace reference {

// A second calculation of the fiscal code, written from the published
// rules and kept apart from the product's, for the tests to compare with.
// municipality is the four-character cadastral code.
QString FiscalCode(const QString &surname, const QString &givenName, const QDate &birth, bool female,
                   const QString &municipality);

} // namespace reference
