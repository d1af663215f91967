#include "platform/db/TextFold.h"

namespace db {

QString foldCase(const QString &text)
{
    return text.toCaseFolded();
}

namespace {

// Primary key of a text for ordering: letters without accents and case, so
// "Àlfa" sorts beside "Alfa" and not after "Zeta", as the users expect.
QString primaryKey(const QString &text)
{
    bool plain = true;
    for (QChar c : text) {
        if (c.unicode() >= 0x80) {
            plain = false;
            break;
        }
    }
    if (plain)
        return text.toCaseFolded();
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString key;
    key.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            key.append(c);
    }
    return key.toCaseFolded();
}

} // namespace

QString sortKey(const QString &text)
{
    return primaryKey(text);
}

int compareFolded(const QString &a, const QString &b)
{
    const int primary = primaryKey(a).compare(primaryKey(b));
    if (primary != 0)
        return primary < 0 ? -1 : 1;
    const int folded = a.toCaseFolded().compare(b.toCaseFolded());
    return folded < 0 ? -1 : (folded > 0 ? 1 : 0);
}

bool likeMatch(const QString &text, const QString &pattern)
{
    const QChar many('%');
    const QChar one('_');
    const QString t = text.toCaseFolded();
    const QString p = pattern.toCaseFolded();

    // Greedy matching with backtracking to the last "many" wildcard.
    qsizetype ti = 0, pi = 0, starP = -1, starT = 0;
    while (ti < t.size()) {
        if (pi < p.size() && (p[pi] == one || (p[pi] != many && p[pi] == t[ti]))) {
            ++ti;
            ++pi;
        } else if (pi < p.size() && p[pi] == many) {
            starP = pi++;
            starT = ti;
        } else if (starP >= 0) {
            pi = starP + 1;
            ti = ++starT;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == many)
        ++pi;
    return pi == p.size();
}

} // namespace db
