/*
 * Appends a weighted modulo-10 check digit to a text of digits.
 */
#include "lab/Bcchksum.h"

#include "core/helpers/HelperError.h"

QString CheckSumModulo10(const QString &digits)
{
    int sum = 0;
    int weight = 3;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        const QChar digit = digits.at(i);
        if (digit < QLatin1Char('0') || digit > QLatin1Char('9'))
            throw HelperError(QStringLiteral("\"%1\" non è un numero valido").arg(digits));
        sum += digit.digitValue() * weight;
        weight = weight == 3 ? 1 : 3;
    }
    // Text 12 sums to 2*3 + 1*1 = 7 and gets 3; a sum of 10 gets 0.
    const int check = sum % 10 == 0 ? 0 : 10 - sum % 10;
    return digits + QString::number(check);
}
