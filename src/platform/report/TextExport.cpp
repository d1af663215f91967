/*
 * Turns a rendered report into text in two shapes. pagesAsText rebuilds the look of each page from
 * the positions of its text runs, gathered by line and then laid out from left to right.
 * recordsAsSeparatedText leaves the pages aside and works from the report's headings and records.
 * Both return a string, which writeTextFile can store.
 */
#include "platform/report/TextExport.h"

#include "platform/report/ReportError.h"

#include <QMap>
#include <QSaveFile>

namespace report {

namespace {

// Twips per grid cell: 1440 / 12 and 1440 / 6.
constexpr double ColumnTwips = 120;
constexpr double LineTwips = 240;

// The map hands over the runs by rising x. "Totale" at x 240 starts in column 2 and ends the line
// at 8 characters; a run at x 720 would start in column 6, so it is moved to 9.
QString lineOf(const QMultiMap<double, QString> &runs)
{
    QString line;
    for (auto run = runs.cbegin(); run != runs.cend(); ++run) {
        // Runs never overwrite one another: a run that would start inside
        // the one before it starts one blank after it.
        const int column = qRound(run.key() / ColumnTwips);
        const int start = line.isEmpty() ? column : qMax(column, int(line.size()) + 1);
        line = line.leftJustified(start, QLatin1Char(' ')) + run.value();
    }
    return line;
}

QString pageAsText(const RenderedPage &page)
{
    QMap<int, QMultiMap<double, QString>> runsByLine; // line, then x
    for (const Primitive &item : page.items) {
        if (const auto *run = std::get_if<TextRun>(&item))
            runsByLine[int(run->baseline.y() / LineTwips)].insert(run->baseline.x(), run->text);
    }
    QString text;
    int row = 0;
    for (auto line = runsByLine.cbegin(); line != runsByLine.cend(); ++line) {
        // Empty grid lines above a run become line breaks, which keeps the vertical spacing; those
        // below the last run are not written.
        for (; row < line.key(); ++row)
            text += QLatin1Char('\n');
        text += lineOf(line.value()) + QLatin1Char('\n');
        ++row;
    }
    return text;
}

QString separatedValue(QString value, const QString &separator, const QString &delimiter)
{
    // contains() is true for an empty separator, hence the test before it.
    const bool special = (!separator.isEmpty() && value.contains(separator)) || value.contains(QLatin1Char('\n'));
    if (!special)
        return value;
    // A delimiter equal to the separator could not mark anything off, so it counts as none. The
    // line break goes too, to keep a record on one line.
    if (delimiter.isEmpty() || delimiter == separator) {
        value.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return separator.isEmpty() ? value : value.replace(separator, QStringLiteral(" "));
    }
    // With ";" and the double quote, a;"b" becomes "a;""b""".
    return delimiter + value.replace(delimiter, delimiter + delimiter) + delimiter;
}

QString separatedLine(const QStringList &values, const QString &separator, const QString &delimiter)
{
    QStringList parts;
    for (const QString &value : values)
        parts.append(separatedValue(value, separator, delimiter));
    return parts.join(separator) + QLatin1Char('\n');
}

} // namespace

QString pagesAsText(const RenderedReport &report)
{
    QStringList pages;
    for (const RenderedPage &page : report.pages)
        pages.append(pageAsText(page));
    return pages.join(QLatin1Char('\f'));
}

QString recordsAsSeparatedText(const RenderedReport &report, bool headings, const QString &separator,
                               const QString &delimiter)
{
    QString text = headings ? separatedLine(report.headings, separator, delimiter) : QString();
    for (const QStringList &record : report.records)
        text += separatedLine(record, separator, delimiter);
    return text;
}

// QSaveFile writes to a temporary file and puts it in place only on commit(), so a failed write
// leaves an existing file as it was.
void writeTextFile(const QString &path, const QString &text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        throw Error(QStringLiteral("Impossibile scrivere il file \"%1\": %2").arg(path, file.errorString()));
}

} // namespace report
