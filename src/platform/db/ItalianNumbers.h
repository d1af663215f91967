#pragma once

#include <QLocale>

namespace db {

// The Italian locale the layer writes and reads numbers in: decimal comma,
// no thousands separator (as the form library's FloatToStr writes them).
const QLocale &italianNumbers();

} // namespace db
