#pragma once

#include <QString>

// The digits followed by their modulo-10 check digit: weights 3 and 1
// alternate from the rightmost digit (3), and the check digit brings the
// weighted sum to a multiple of 10. Throws HelperError for a text that is
// not made of decimal digits only.
QString CheckSumModulo10(const QString &digits);
