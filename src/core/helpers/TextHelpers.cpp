#include "core/helpers/TextHelpers.h"

#include "core/helpers/HelperError.h"
#include "platform/db/Dataset.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTime>

namespace {

QString withoutLineBreaks(QString text)
{
    text.remove(QChar(u'\n'));
    text.remove(QChar(u'\r'));
    return text;
}

// The separated text with its closing separator, as the field walk needs it.
QString withClosingSeparator(const QString &text, QChar separator)
{
    // An empty text would become a lone separator, counted as one empty field, so both callers
    // return before this point when the text is empty.
    return text.endsWith(separator) ? text : text + separator;
}

} // namespace

QString QuoteSqlText(const QString &text)
{
    QString quoted = text;
    // No text holds a NUL; pasted into a box, it would end the statement
    // there and the engine would refuse what is left.
    quoted.remove(QChar(0));
    return quoted.replace(QStringLiteral("'"), QStringLiteral("''"));
}

QString QuoteSqlLikeText(const QString &text)
{
    return QuoteSqlText(text).replace(u'*', u'%');
}

QString JetDateText(const QString &dateText)
{
    static const QRegularExpression shortDateTime(QStringLiteral(
        R"(^\s*([0-9]{1,2})/([0-9]{1,2})/([0-9]{4}))"
        R"((?:\s+([0-9]{1,2})[:.]([0-9]{1,2})(?:[:.]([0-9]{1,2}))?)?\s*$)"));
    const QRegularExpressionMatch match = shortDateTime.match(dateText);
    const bool read = match.hasMatch() && match.captured(3).toInt() >= db::FirstDateYear
        && QDate::isValid(match.captured(3).toInt(), match.captured(2).toInt(),
                          match.captured(1).toInt())
        && (match.captured(4).isEmpty()
            || QTime::isValid(match.captured(4).toInt(), match.captured(5).toInt(),
                              match.captured(6).toInt()));
    if (!read)
        throw HelperError(QStringLiteral("\"%1\" non è una data valida.").arg(dateText));
    return QStringLiteral("%1/%2/%3")
        .arg(match.captured(2).toInt())
        .arg(match.captured(1).toInt())
        .arg(match.captured(3).toInt());
}

bool IsValidPartitaIva(const QString &text)
{
    if (text.size() != 11)
        return false;
    // Digits at even indexes count once, those at odd indexes doubled, less 9 when the double has
    // two digits. For 12345678903 the two sums are 25 and 22, together 47, so the last digit must
    // be 3.
    int sum = 0;
    for (int i = 0; i < 11; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return false;
        const int digit = c - u'0';
        // The outer remainder turns 10 into 0 when the sum is a multiple of ten. The loop always
        // returns here at the latest.
        if (i == 10)
            return digit == (10 - sum % 10) % 10;
        if (i % 2 == 0)
            sum += digit;
        else
            sum += 2 * digit > 9 ? 2 * digit - 9 : 2 * digit;
    }
    return false;
}

QString NthField(const QString &text, int n, char separator)
{
    if (text.isEmpty() || n < 1)
        return {};
    const QChar sep = QLatin1Char(separator);
    const QString fields = withClosingSeparator(text, sep);
    qsizetype start = 0;
    // For "a|b" and n = 2 the closed text is "a|b|": the first pass moves start to 2, the second
    // finds the separator at 3 and returns "b". With n = 3 the search from 4 finds nothing, which
    // ends the loop.
    for (int count = 1;; ++count) {
        const qsizetype end = fields.indexOf(sep, start);
        if (end < 0)
            return {};
        if (count == n)
            return fields.mid(start, end - start);
        start = end + 1;
    }
}

int CountFields(const QString &text, char separator)
{
    if (text.isEmpty())
        return 0;
    const QChar sep = QLatin1Char(separator);
    return int(withClosingSeparator(text, sep).count(sep));
}

QString FileExtNoDot(const QString &path)
{
    // "archivio.tar.gz" gives "gz", but "dati.old/elenco" gives "old/elenco", since folders are
    // not split off.
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot < 0 ? QString() : path.mid(dot + 1);
}

QString ExtractBlock(const QString &beginMarker, const QString &endMarker,
                     QString &text, int maxStart)
{
    // Qt's case-insensitive search folds one code unit at a time, so the
    // positions it finds are positions in the text as it is.
    const qsizetype begin = text.indexOf(beginMarker, 0, Qt::CaseInsensitive);
    // begin counts from 0 and maxStart from 1, hence the added 1: a maxStart of 1 accepts the
    // marker only at the very start.
    if (begin < 0 || (maxStart > 0 && begin + 1 > maxStart))
        return {};
    // The end marker is sought only behind the begin marker, so an earlier one is ignored and both
    // markers may be the same text.
    const QString rest = text.mid(begin + beginMarker.size());
    const qsizetype end = rest.indexOf(endMarker, 0, Qt::CaseInsensitive);
    if (end < 0)
        return {};
    const QString block = rest.left(end);
    // Assigned only once both markers are found; whatever stood before the begin marker is dropped
    // as well.
    text = rest.mid(end + endMarker.size());
    return block;
}

QByteArray LoadFileBytes(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw HelperError(QStringLiteral("Impossibile leggere il file \"%1\".").arg(path));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw HelperError(QStringLiteral("Impossibile leggere il file \"%1\".").arg(path));
    return bytes;
}

QString LoadTextFile(const QString &path, bool stripLineBreaks)
{
    const QString text = QString::fromLatin1(LoadFileBytes(path));
    return stripLineBreaks ? withoutLineBreaks(text) : text;
}

void SaveFileBytes(const QString &path, const QByteArray &bytes)
{
    // Written aside and renamed into place, so a failed write leaves the
    // previous file as it was.
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw HelperError(QStringLiteral("Impossibile creare il file \"%1\".").arg(path));
}

bool SaveTextFile(const QString &path, const QString &text, bool stripLineBreaks)
{
    const QString content = stripLineBreaks ? withoutLineBreaks(text) : text;
    QByteArray bytes(content.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < content.size(); ++i)
        bytes[i] = char(content.at(i).unicode() & 0xFF);
    SaveFileBytes(path, bytes);
    return true;
}

QString IncludeTrailingSeparator(const QString &path)
{
    if (path.isEmpty() || path.endsWith(u'\\') || path.endsWith(u'/'))
        return path;
    for (const QChar c : path) {
        if (c == u'\\' || c == u'/')
            return path + c;
    }
    return path;
}
