#pragma once

#include "platform/db/FieldKind.h"
#include "platform/report/Template.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace report {

// The text a field prints: dates dd/MM/yyyy, numbers with the decimal comma
// and the thousands point, yes/no as "Sì"/"No", Null as nothing. Auto picks
// the format from the column's kind.
QString formatValue(const QVariant &value, db::FieldKind kind, ValueFormat format, int decimals);

QString formatDate(const QDate &date);

} // namespace report
