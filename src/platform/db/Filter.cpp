/*
 * Compiles a filter written in SQL-like text into a tree of conditions and tests the rows of a
 * RowStore against it. The Tokenizer cuts the whole text into tokens, then the Parser descends
 * from "or" through "and" to single conditions, resolving column names to indexes and literals to
 * the column's type. Errors in the text are thrown during this step as Error with an Italian
 * message, so a tree is used only once it is complete. Rows are then tested one by one with
 * matches, or a list of candidate rows is narrowed with keepMatching; the two must agree. Null
 * cells satisfy no condition, not even "<>".
 */
#include "platform/db/Filter.h"

#include "platform/db/DbError.h"
#include "platform/db/TextFold.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

#include <optional>
#include <vector>

namespace db {

// One condition, or a group of them, tested against a row. Built once by the
// parser with every literal already converted to the column's kind, so that
// testing a row only reads the row's value and compares.
class FilterNode {
public:
    // Groups own their parts as pointers to this base, so deleting a tree needs the virtual
    // destructor.
    virtual ~FilterNode() = default;
    virtual bool matches(const RowStore &rows, int row) const = 0;
    // The plain way, one matches call per candidate. An override may be faster but must keep the
    // same rows in the same order.
    virtual void keepMatching(const RowStore &rows, std::vector<int> &candidates) const
    {
        keepWhere(candidates, [&](int row) { return matches(rows, row); });
    }

protected:
    template <typename Test>
    static void keepWhere(std::vector<int> &candidates, Test test)
    {
        // Compacts the list in place: `kept` never runs ahead of the row being read, so nothing
        // unread is overwritten and the order stays. From 3, 5, 8 with 5 failing, 8 moves to the
        // second place and the list shrinks to two.
        size_t kept = 0;
        for (const int row : candidates) {
            if (test(row))
                candidates[kept++] = row;
        }
        candidates.resize(kept);
    }
};

namespace {

// Being noreturn, it can end functions that must return a value. Both texts are put in by one
// arg() call, since a filter such as like 'A%1' would otherwise have its "%1" taken for a
// placeholder.
[[noreturn]] void failFilter(const QString &reason, const QString &text)
{
    throw Error(QStringLiteral("Filtro non valido: %1.\nFiltro: %2").arg(reason, text));
}

// ---------------------------------------------------------------------------
// Tokens

enum class TokenKind { End, Name, String, Number, Date, Operator, Open, Close };

struct Token {
    TokenKind kind = TokenKind::End;
    QString text; // names and operators as written; strings and dates without delimiters
    // Keeps [or] or [true] a column name: isWord refuses bracketed tokens, so they never act as
    // keywords.
    bool bracketed = false;

    bool isWord(QLatin1StringView word) const
    {
        return kind == TokenKind::Name && !bracketed && text.compare(word, Qt::CaseInsensitive) == 0;
    }
    // How the token reads in a message.
    QString shown() const
    {
        switch (kind) {
        case TokenKind::End: return QStringLiteral("la fine del filtro");
        case TokenKind::String: return QLatin1Char('\'') + text + QLatin1Char('\'');
        case TokenKind::Date: return QLatin1Char('#') + text + QLatin1Char('#');
        case TokenKind::Name:
            if (bracketed)
                return QLatin1Char('[') + text + QLatin1Char(']');
            // A name without brackets is shown in double quotes, like the remaining kinds.
            [[fallthrough]];
        default: return QLatin1Char('"') + text + QLatin1Char('"');
        }
    }
};

class Tokenizer {
public:
    explicit Tokenizer(const QString &text) : m_text(text) {}

    std::vector<Token> tokens()
    {
        std::vector<Token> result;
        for (;;) {
            skipBlanks();
            if (m_pos >= m_text.size())
                break;
            result.push_back(next());
        }
        // A closing End token lets the parser look ahead without checking for the end of the list.
        result.push_back(Token{});
        return result;
    }

private:
    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }

    // Past the end this gives a null QChar, which is no digit, letter or delimiter, so the
    // scanning loops stop by themselves.
    QChar at(qsizetype pos) const { return pos < m_text.size() ? m_text[pos] : QChar(); }

    Token next()
    {
        const QChar c = m_text[m_pos];
        if (c == QLatin1Char('('))
            return single(TokenKind::Open);
        if (c == QLatin1Char(')'))
            return single(TokenKind::Close);
        if (c == QLatin1Char('\''))
            return quoted();
        if (c == QLatin1Char('['))
            return delimited(TokenKind::Name, QLatin1Char(']'),
                             QStringLiteral("manca la parentesi quadra di chiusura"));
        if (c == QLatin1Char('#'))
            return delimited(TokenKind::Date, QLatin1Char('#'),
                             QStringLiteral("manca il # che chiude la data"));
        if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('='))
            return comparison();
        // A sign belongs to the number that follows, as filters have no arithmetic. A "-" without
        // a number after it falls through to the unexpected character error.
        if (startsNumber())
            return number();
        if (c.isLetter() || c == QLatin1Char('_'))
            return name();
        failFilter(QStringLiteral("carattere inatteso \"%1\"").arg(c), m_text);
    }

    Token single(TokenKind kind)
    {
        ++m_pos;
        return Token{kind, QString(), false};
    }

    // A text between apostrophes; a doubled apostrophe stands for one.
    Token quoted()
    {
        QString value;
        for (qsizetype i = m_pos + 1; i < m_text.size(); ++i) {
            if (m_text[i] != QLatin1Char('\'')) {
                // The character after an apostrophe decides: in 'l''oro' the first inner one has a
                // twin, so one is kept and the twin skipped, giving l'oro. An apostrophe without a
                // twin closes the text, and '' alone is the empty text.
                value.append(m_text[i]);
            } else if (at(i + 1) == QLatin1Char('\'')) {
                value.append(QLatin1Char('\''));
                ++i;
            } else {
                m_pos = i + 1;
                return Token{TokenKind::String, value, false};
            }
        }
        failFilter(QStringLiteral("manca l'apostrofo che chiude il testo"), m_text);
    }

    // The first closing character ends the token and there is no escape, so a bracketed name
    // cannot contain "]". `missing` is the message for a delimiter left open.
    Token delimited(TokenKind kind, QChar close, const QString &missing)
    {
        const qsizetype end = m_text.indexOf(close, m_pos + 1);
        if (end < 0)
            failFilter(missing, m_text);
        Token token{kind, m_text.mid(m_pos + 1, end - m_pos - 1), kind == TokenKind::Name};
        m_pos = end + 1;
        return token;
    }

    Token comparison()
    {
        const QChar c = m_text[m_pos];
        const QChar d = at(m_pos + 1);
        // Only "<=", "<>" and ">=" are joined. "=<" becomes two operators, and the parser then
        // refuses the second one where a value should be.
        const bool twoChars = (c == QLatin1Char('<') && (d == QLatin1Char('=') || d == QLatin1Char('>')))
                           || (c == QLatin1Char('>') && d == QLatin1Char('='));
        const qsizetype length = twoChars ? 2 : 1;
        Token token{TokenKind::Operator, m_text.mid(m_pos, length), false};
        m_pos += length;
        return token;
    }

    bool startsNumber() const
    {
        // Looks ahead without moving m_pos: an optional sign, an optional dot, then a digit, so
        // "-.5" starts a number and "-x" does not.
        qsizetype i = m_pos;
        if (m_text[i] == QLatin1Char('-') || m_text[i] == QLatin1Char('+'))
            ++i;
        if (at(i) == QLatin1Char('.'))
            ++i;
        return at(i).isDigit();
    }

    Token number()
    {
        const qsizetype start = m_pos;
        if (m_text[m_pos] == QLatin1Char('-') || m_text[m_pos] == QLatin1Char('+'))
            ++m_pos;
        // Dots are gathered freely and counted afterwards, so that "1.2.3" is reported whole. A
        // comma ends the number and is then an unexpected character, so a decimal comma works only
        // in quoted text, as '1,5'.
        while (at(m_pos).isDigit() || at(m_pos) == QLatin1Char('.'))
            ++m_pos;
        Token token{TokenKind::Number, m_text.mid(start, m_pos - start), false};
        // A letter stuck to the digits is an error, not the start of a new token; wordAt adds the
        // rest of the word, so the message shows "12abc" and not just "12".
        if (at(m_pos).isLetter() || at(m_pos) == QLatin1Char('_') || token.text.count(QLatin1Char('.')) > 1)
            failFilter(QStringLiteral("numero non valido \"%1\"").arg(token.text + wordAt(m_pos)), m_text);
        return token;
    }

    Token name()
    {
        // next() has already seen a letter or underscore here, so the word has at least one
        // character and the scan advances. A name with spaces needs brackets.
        const qsizetype start = m_pos;
        m_pos += wordAt(m_pos).size();
        return Token{TokenKind::Name, m_text.mid(start, m_pos - start), false};
    }

    QString wordAt(qsizetype pos) const
    {
        qsizetype end = pos;
        while (at(end).isLetterOrNumber() || at(end) == QLatin1Char('_'))
            ++end;
        return m_text.mid(pos, end - pos);
    }

    // Only a reference, so the text must outlive the tokenizer; the tokens carry their own
    // strings.
    const QString &m_text;
    qsizetype m_pos = 0;
};

// ---------------------------------------------------------------------------
// Values as the conditions compare them

enum class CompareOp { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual };

// Numbers and moments are passed as they are. Text conditions pass the sign of a comparison
// against 0: for "b" > "a" the sign is positive, and Greater holds.
template <typename T>
bool holds(CompareOp op, const T &a, const T &b)
{
    switch (op) {
    case CompareOp::Equal: return a == b;
    case CompareOp::NotEqual: return a != b;
    case CompareOp::Less: return a < b;
    case CompareOp::Greater: return a > b;
    case CompareOp::LessEqual: return a <= b;
    case CompareOp::GreaterEqual: return a >= b;
    }
    return false;
}

// A moment as one number, counted as the rows' Moment cells count it, so
// that a row's date compares as stored, without time-zone arithmetic; the
// filter's dates are turned into it once, when it is compiled.
std::optional<qint64> momentOf(const QVariant &value)
{
    // The casts read the value where the QVariant keeps it, without a copy, and are valid only
    // because typeId() names exactly that type. A bare date counts as midnight; text that makes no
    // date gives nullopt.
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime &moment = *static_cast<const QDateTime *>(value.constData());
        return RowStore::momentOf(moment.date(), moment.time());
    }
    case QMetaType::QDate:
        return RowStore::momentOf(*static_cast<const QDate *>(value.constData()), QTime(0, 0));
    default: {
        const QDateTime moment = value.toDateTime();
        if (!moment.isValid())
            return std::nullopt;
        return RowStore::momentOf(moment.date(), moment.time());
    }
    }
}

// Day/month/year as the forms type it, with an optional time whose parts
// are separated by "." or ":" ("31/03/2024 23.59.59").
std::optional<qint64> momentOfText(const QString &text)
{
    // The year must have four digits here, whereas parseDateText also takes two. The pattern is
    // static, so it is compiled once.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(\d{1,2})/(\d{1,2})/(\d{4})(?:\s+(\d{1,2})[.:](\d{1,2})(?:[.:](\d{1,2}))?)?\s*$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt());
    const QTime time = match.capturedLength(4) == 0
        ? QTime(0, 0)
        : QTime(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    // The pattern checks only the shape: 31/02/2024 or 25:00 gets this far and is stopped by QDate
    // or QTime.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return RowStore::momentOf(date, time);
}

std::optional<double> numberOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong: return double(*static_cast<const qlonglong *>(value.constData()));
    case QMetaType::Int: return double(*static_cast<const int *>(value.constData()));
    case QMetaType::Double: return *static_cast<const double *>(value.constData());
    // Yes counts as -1, so that it compares equal to the literal true, which numberLiteral also
    // turns into -1.
    case QMetaType::Bool: return *static_cast<const bool *>(value.constData()) ? -1.0 : 0.0;
    default: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        return ok ? std::optional<double>(number) : std::nullopt;
    }
    }
}

// Number typed in a quoted text: a decimal point, or the Italian comma.
std::optional<double> numberOfText(const QString &text)
{
    // The comma is tried only when the text has no dot: "1,5" gives 1.5, but "1.234,5" gives
    // nothing, since thousands dots are not understood here as parseNumber understands them.
    bool ok = false;
    double number = text.trimmed().toDouble(&ok);
    if (!ok && !text.contains(QLatin1Char('.')))
        number = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

// Yes/no with Jet's values: -1 for yes, 0 for no.
int yesNoValue(bool yes)
{
    return yes ? -1 : 0;
}

// ---------------------------------------------------------------------------
// Conditions

class AllOf final : public FilterNode {
public:
    explicit AllOf(std::vector<std::unique_ptr<FilterNode>> parts) : m_parts(std::move(parts)) {}
    bool matches(const RowStore &rows, int row) const override
    {
        // Parts are tried in the order written and the first failure ends the test, so a selective
        // condition placed first saves work.
        for (const auto &part : m_parts) {
            if (!part->matches(rows, row))
                return false;
        }
        return true;
    }
    void keepMatching(const RowStore &rows, std::vector<int> &candidates) const override
    {
        // Each part sees only what the earlier ones left: if the first cuts 1000 candidates to 10,
        // the second tests 10. An empty list passes through unchanged.
        for (const auto &part : m_parts)
            part->keepMatching(rows, candidates);
    }

private:
    std::vector<std::unique_ptr<FilterNode>> m_parts;
};

// Keeps the inherited keepMatching: a row refused by one part may still satisfy another, so the
// parts cannot narrow the list in turn as AllOf does.
class AnyOf final : public FilterNode {
public:
    explicit AnyOf(std::vector<std::unique_ptr<FilterNode>> parts) : m_parts(std::move(parts)) {}
    bool matches(const RowStore &rows, int row) const override
    {
        for (const auto &part : m_parts) {
            if (part->matches(rows, row))
                return true;
        }
        return false;
    }

private:
    std::vector<std::unique_ptr<FilterNode>> m_parts;
};

// A comparison of one column; a Null value matches no comparison at all.
// The common cells are read where they are stored; a value of another type
// than its column's kind is compared as it would be as a variant.
class ColumnCondition : public FilterNode {
public:
    explicit ColumnCondition(int column) : m_column(column) {}
    bool matches(const RowStore &rows, int row) const final
    {
        const RowStore::Cell cell = rows.cell(row, m_column);
        // Null is settled here once, and `final` keeps subclasses from skipping it through this
        // path; test() may therefore rely on a cell that holds something.
        return cell.tag != RowStore::Tag::Null && test(rows, cell);
    }

protected:
    virtual bool test(const RowStore &rows, RowStore::Cell cell) const = 0;
    int column() const { return m_column; }

    std::optional<double> numberOf(const RowStore &rows, RowStore::Cell cell) const
    {
        switch (cell.tag) {
        case RowStore::Tag::Integer: return double(qint64(cell.bits));
        case RowStore::Tag::Real: return RowStore::real(cell);
        case RowStore::Tag::True: return -1.0;
        case RowStore::Tag::False: return 0.0;
        // The member hides the free function of the same name, hence the db:: prefix. Only cells
        // without a directly readable number pay for building a variant.
        default: return db::numberOf(rows.value(m_column, cell));
        }
    }
    std::optional<qint64> momentOf(const RowStore &rows, RowStore::Cell cell) const
    {
        // A Moment cell's bits are already the count that RowStore::momentOf gives for the
        // filter's literal, so the two compare as integers.
        if (cell.tag == RowStore::Tag::Moment)
            return qint64(cell.bits);
        return db::momentOf(rows.value(m_column, cell));
    }

private:
    int m_column;
};

class TextComparison final : public ColumnCondition {
public:
    TextComparison(int column, CompareOp op, const QString &literal)
        : ColumnCondition(column), m_op(op), m_literal(foldCase(literal)) {}

protected:
    bool test(const RowStore &rows, RowStore::Cell cell) const override
    {
        // Declared outside the call so that a view pointing into it remains valid for the
        // comparison below.
        QString scratch;
        const QStringView text = rows.textOf(column(), cell, scratch);
        // Equality needs no order: a case-insensitive comparison is the
        // folded one, character by character, without a folded copy.
        if (m_op == CompareOp::Equal || m_op == CompareOp::NotEqual)
            return holds(m_op, text.compare(m_literal, Qt::CaseInsensitive), 0);
        // Only the ordering operators pay for a QString copy of the row's text.
        return holds(m_op, compareFolded(text.toString(), m_literal), 0);
    }

private:
    CompareOp m_op;
    QString m_literal;
};

// The filter's wildcards are "*" and "%", any run of characters; every
// other character, "?" and "_" too, stands for itself. The wildcards split
// the pattern into pieces found in order with Qt's case-insensitive search,
// which folds character by character and so needs no folded copy of the
// row's text: this runs for every row on every keystroke.
class TextLike final : public ColumnCondition {
public:
    // The split yields at least one piece, so first() and last() are always valid: "ro*ma" gives
    // "ro" and "ma", "*ma" gives an empty piece and "ma", and a pattern without wildcards stays
    // whole.
    TextLike(int column, const QString &pattern)
        : ColumnCondition(column),
          m_pieces(foldCase(pattern).split(QRegularExpression(QStringLiteral("[*%]"))))
    {
        for (const QChar c : m_pieces.first()) {
            if (c.unicode() >= 0x80) {
                m_asciiFirst = false;
                break;
            }
            // QChar::toUpper gives one character for one, so position i here matches position i of
            // the first piece. If the loop stops early this string is incomplete, and m_asciiFirst
            // keeps it from being read.
            m_firstUpper.append(c.toUpper());
        }
    }

protected:
    bool test(const RowStore &rows, RowStore::Cell cell) const override
    {
        QString scratch;
        return matchesPieces(rows.textOf(column(), cell, scratch));
    }
    // The search boxes' test, run on every keystroke over every row: one
    // loop, no call through the node per row.
    void keepMatching(const RowStore &rows, std::vector<int> &candidates) const override
    {
        keepWhere(candidates, [&](int row) {
            const RowStore::Cell cell = rows.cell(row, column());
            // Text cells are viewed straight in the store. This loop does not go through
            // matches(), so it must turn away Null cells itself before calling test().
            if (cell.tag == RowStore::Tag::Text)
                return matchesPieces(rows.text(column(), cell));
            return cell.tag != RowStore::Tag::Null && test(rows, cell);
        });
    }

private:
    bool matchesPieces(QStringView text) const
    {
        const QString &first = m_pieces.first();
        // Without a wildcard the whole text must equal the pattern, letter case aside.
        if (m_pieces.size() == 1)
            return text.compare(first, Qt::CaseInsensitive) == 0;
        if (!startsWithFirst(text))
            return false;
        qsizetype pos = first.size();
        // Middle pieces are taken at their first occurrence, which leaves the most text for the
        // rest. With "a*b*c" on "aXbYbc", "b" is found at 2 and pos becomes 3, then "c" ends the
        // text. An empty piece from "**" is found at pos and moves nothing.
        for (qsizetype i = 1; i + 1 < m_pieces.size(); ++i) {
            const qsizetype found = text.indexOf(m_pieces[i], pos, Qt::CaseInsensitive);
            if (found < 0)
                return false;
            pos = found + m_pieces[i].size();
        }
        // The last piece ends the text and must not reuse what the others took.
        const QString &last = m_pieces.last();
        if (last.isEmpty()) // the pattern ends with its wildcard, as the search boxes' do
            return true;
        // The size check prevents overlap: "ab*ba" on "aba" has pos 2 and one character left, too
        // few for "ba", though the text does begin with "ab" and end with "ba".
        return text.size() - pos >= last.size() && text.endsWith(last, Qt::CaseInsensitive);
    }

    // The search boxes' prefix, typed in plain letters, is compared letter
    // by letter with its small and capital forms; a text letter past ASCII
    // (which may fold to a plain one) leaves the test to Qt's folding.
    bool startsWithFirst(QStringView text) const
    {
        const QString &first = m_pieces.first();
        // The letter loop indexes the text up to the piece's length, so a shorter text must not
        // reach it.
        if (!m_asciiFirst || text.size() < first.size())
            return text.startsWith(first, Qt::CaseInsensitive);
        for (qsizetype i = 0; i < first.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (c == first[i].unicode() || c == m_firstUpper[i].unicode())
                continue;
            // An ASCII letter that is neither form settles the answer. Only a character beyond
            // ASCII needs full folding, such as the Kelvin sign, which folds to "k"; then the
            // whole prefix is compared again.
            if (c < 0x80)
                return false;
            return text.startsWith(first, Qt::CaseInsensitive);
        }
        return true;
    }

    QStringList m_pieces; // the folded pattern split at its wildcards
    bool m_asciiFirst = true; // the first piece is all ASCII
    QString m_firstUpper;     // then its capitals
};

class NumberComparison final : public ColumnCondition {
public:
    NumberComparison(int column, CompareOp op, double literal)
        : ColumnCondition(column), m_op(op), m_literal(literal) {}

protected:
    bool test(const RowStore &rows, RowStore::Cell cell) const override
    {
        const std::optional<double> number = numberOf(rows, cell);
        // A value that cannot be read as a number matches nothing, "<>" included, just like Null.
        // Equality is exact between doubles, with no tolerance.
        return number && holds(m_op, *number, m_literal);
    }

private:
    CompareOp m_op;
    double m_literal;
};

class YesNoComparison final : public ColumnCondition {
public:
    YesNoComparison(int column, CompareOp op, bool literal)
        : ColumnCondition(column), m_op(op), m_literal(yesNoValue(literal)) {}

protected:
    bool test(const RowStore &rows, RowStore::Cell cell) const override
    {
        bool yes;
        switch (cell.tag) {
        case RowStore::Tag::True: yes = true; break;
        case RowStore::Tag::False: yes = false; break;
        default: yes = rows.value(column(), cell).toLongLong() != 0; break;
        }
        // Both sides are reduced to -1 or 0, so a literal 1 equals a stored yes. It also means yes
        // sorts below no: "campo < false" holds for yes.
        return holds(m_op, yesNoValue(yes), m_literal);
    }

private:
    CompareOp m_op;
    int m_literal;
};

class DateComparison final : public ColumnCondition {
public:
    DateComparison(int column, CompareOp op, qint64 literal)
        : ColumnCondition(column), m_op(op), m_literal(literal) {}

protected:
    bool test(const RowStore &rows, RowStore::Cell cell) const override
    {
        const std::optional<qint64> moment = momentOf(rows, cell);
        // Whole moments are compared, so a literal without a time means midnight: "<=
        // #31/03/2024#" leaves out 31/03/2024 at 10:00, and including the full day takes a time
        // such as 23.59.59.
        return moment && holds(m_op, *moment, m_literal);
    }

private:
    CompareOp m_op;
    qint64 m_literal;
};

// ---------------------------------------------------------------------------
// Parser: "or" of "and" of conditions or bracketed groups, as in SQL.

class Parser {
public:
    // The whole text is cut into tokens before parsing starts, so a bad character near the end is
    // reported ahead of a grammar error near the beginning.
    Parser(const QString &text, const QVector<FilterColumn> &columns)
        : m_text(text), m_columns(columns), m_tokens(Tokenizer(text).tokens()) {}

    std::unique_ptr<FilterNode> parse()
    {
        std::unique_ptr<FilterNode> root = anyOf();
        // anyOf stops at the first token it cannot use. A leftover ")" gets its own message;
        // anything else, as in "a=1 b=2", means that a connective is missing.
        if (peek().kind == TokenKind::Close)
            fail(QStringLiteral("c'è una parentesi chiusa senza quella aperta"));
        if (peek().kind != TokenKind::End)
            fail(QStringLiteral("manca and oppure or prima di %1").arg(peek().shown()));
        return root;
    }

private:
    [[noreturn]] void fail(const QString &reason) const { failFilter(reason, m_text); }

    const Token &peek() const { return m_tokens[m_next]; }
    // Nothing checks the index. It stays inside the list because a caller that takes the End token
    // throws at once.
    const Token &take() { return m_tokens[m_next++]; }

    // Lowest precedence: "a=1 or b=2 and c=3" becomes AnyOf of a and an AllOf of b and c, because
    // each side is read by allOf. A single part is returned unwrapped, which spares a virtual call
    // per row.
    std::unique_ptr<FilterNode> anyOf()
    {
        std::vector<std::unique_ptr<FilterNode>> parts;
        parts.push_back(allOf());
        while (peek().isWord(QLatin1StringView("or"))) {
            take();
            parts.push_back(allOf());
        }
        if (parts.size() == 1)
            return std::move(parts.front());
        return std::make_unique<AnyOf>(std::move(parts));
    }

    std::unique_ptr<FilterNode> allOf()
    {
        std::vector<std::unique_ptr<FilterNode>> parts;
        parts.push_back(operand());
        while (peek().isWord(QLatin1StringView("and"))) {
            take();
            parts.push_back(operand());
        }
        if (parts.size() == 1)
            return std::move(parts.front());
        return std::make_unique<AllOf>(std::move(parts));
    }

    std::unique_ptr<FilterNode> operand()
    {
        // A bracket starts again from the lowest precedence, so "(a=1 or b=2) and c=3" groups the
        // "or" first. Brackets leave no node of their own.
        if (peek().kind == TokenKind::Open) {
            take();
            std::unique_ptr<FilterNode> group = anyOf();
            if (take().kind != TokenKind::Close)
                fail(QStringLiteral("manca una parentesi chiusa"));
            return group;
        }
        return condition();
    }

    std::unique_ptr<FilterNode> condition()
    {
        // The token references remain valid through the later take() calls, since the token list
        // does not change after construction.
        const Token &field = take();
        if (field.kind == TokenKind::End)
            fail(QStringLiteral("manca una condizione alla fine"));
        // A bare "and" or "or" is a misplaced connective, as in "a=1 and or b=2", while [or] is
        // accepted as a column name.
        if (field.kind != TokenKind::Name || field.isWord(QLatin1StringView("and"))
            || field.isWord(QLatin1StringView("or")))
            fail(QStringLiteral("manca il nome di un campo al posto di %1").arg(field.shown()));
        const int column = columnIndex(field.text);

        const Token &op = take();
        const bool like = op.isWord(QLatin1StringView("like"));
        if (!like && op.kind != TokenKind::Operator)
            fail(QStringLiteral("manca l'operatore dopo il campo %1").arg(field.text));

        const Token &value = take();
        if (value.kind == TokenKind::End)
            fail(QStringLiteral("manca il valore dopo \"%1 %2\"").arg(field.text, op.text));
        if (like)
            return likeCondition(column, value);
        return comparison(column, compareOp(op.text), value);
    }

    // Letter case is ignored and the first of equal names wins. The index found is later used to
    // read cells from the RowStore, so the columns given to compile must follow the store's order.
    int columnIndex(const QString &name) const
    {
        for (int i = 0; i < m_columns.size(); ++i) {
            if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        fail(QStringLiteral("il campo \"%1\" non esiste").arg(name));
    }

    static CompareOp compareOp(const QString &op)
    {
        if (op == QLatin1String("<>"))
            return CompareOp::NotEqual;
        if (op == QLatin1String("<"))
            return CompareOp::Less;
        if (op == QLatin1String(">"))
            return CompareOp::Greater;
        if (op == QLatin1String("<="))
            return CompareOp::LessEqual;
        if (op == QLatin1String(">="))
            return CompareOp::GreaterEqual;
        // The tokenizer produces six operators and five are handled above, so only "=" remains.
        return CompareOp::Equal;
    }

    std::unique_ptr<FilterNode> likeCondition(int column, const Token &value) const
    {
        const FilterColumn &target = m_columns[column];
        if (!isTextKind(target.kind))
            fail(QStringLiteral("like vale solo per i campi di testo, non per %1").arg(target.name));
        if (value.kind != TokenKind::String)
            fail(QStringLiteral("dopo like serve un testo tra apostrofi, non %1").arg(value.shown()));
        return std::make_unique<TextLike>(column, value.text);
    }

    // The literal converted to the column's kind once, here, so rows are
    // compared in their own type.
    std::unique_ptr<FilterNode> comparison(int column, CompareOp op, const Token &value) const
    {
        // Of unquoted words only true and false can be values; another one, such as a text missing
        // its apostrophes, is refused instead of being taken for a column.
        if (value.kind == TokenKind::Name && !isBoolean(value))
            fail(QStringLiteral("valore non valido %1").arg(value.shown()));
        if (value.kind != TokenKind::Name && value.kind != TokenKind::String && value.kind != TokenKind::Number
            && value.kind != TokenKind::Date)
            fail(QStringLiteral("manca il valore al posto di %1").arg(value.shown()));

        const FilterColumn &target = m_columns[column];
        switch (target.kind) {
        case FieldKind::Text:
        case FieldKind::Memo:
            // Text columns take the literal's characters whatever its token kind, so 12 without
            // quotes compares as the text "12".
            return std::make_unique<TextComparison>(column, op, value.text);
        case FieldKind::SmallInt:
        case FieldKind::Integer:
        case FieldKind::Counter:
        case FieldKind::Double:
        case FieldKind::Currency:
            return std::make_unique<NumberComparison>(column, op, numberLiteral(target, value));
        case FieldKind::YesNo:
            return std::make_unique<YesNoComparison>(column, op, yesNoLiteral(target, value));
        case FieldKind::DateTime:
            return std::make_unique<DateComparison>(column, op, dateLiteral(value));
        // Leaves the switch for the error below, as binary columns have no comparison.
        case FieldKind::Binary:
            break;
        }
        fail(QStringLiteral("il campo %1 non si può confrontare").arg(target.name));
    }

    static bool isBoolean(const Token &value)
    {
        return value.isWord(QLatin1StringView("true")) || value.isWord(QLatin1StringView("false"));
    }

    [[noreturn]] void failValue(const FilterColumn &target, const Token &value) const
    {
        fail(QStringLiteral("%1 non è un valore valido per il campo %2").arg(value.shown(), target.name));
    }

    double numberLiteral(const FilterColumn &target, const Token &value) const
    {
        // On a numeric column true stands for -1, so "campo = true" finds -1 and not 1.
        if (isBoolean(value))
            return yesNoValue(value.isWord(QLatin1StringView("true")));
        std::optional<double> number;
        if (value.kind == TokenKind::Number || value.kind == TokenKind::String)
            number = numberOfText(value.text);
        // Still empty for a date between # signs as well as for unreadable text, so both end in
        // the same message.
        if (!number)
            failValue(target, value);
        return *number;
    }

    bool yesNoLiteral(const FilterColumn &target, const Token &value) const
    {
        if (isBoolean(value))
            return value.isWord(QLatin1StringView("true"));
        const QString text = value.text.trimmed();
        // Quoted 'true' and 'false' work too. Beyond these only numbers are read, with nonzero as
        // yes; the Italian words that parseBoolean knows are refused.
        if (value.kind == TokenKind::String && text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (value.kind == TokenKind::String && text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        std::optional<double> number;
        if (value.kind == TokenKind::Number || value.kind == TokenKind::String)
            number = numberOfText(value.text);
        if (!number)
            failValue(target, value);
        return *number != 0;
    }

    qint64 dateLiteral(const Token &value) const
    {
        std::optional<qint64> moment;
        // The date may stand between # signs or apostrophes. Written bare, 31/12/2024 does not get
        // this far: the tokenizer reads 31 and stops at the slash.
        if (value.kind == TokenKind::Date || value.kind == TokenKind::String)
            moment = momentOfText(value.text);
        if (!moment)
            fail(QStringLiteral("data non valida %1 (si scrive giorno/mese/anno, come 31/12/2024)")
                     .arg(value.shown()));
        return *moment;
    }

    // The text and the columns are borrowed from compile's arguments. This is enough because the
    // parser lives only within that call and the nodes keep their own copies of what they need.
    const QString &m_text;
    const QVector<FilterColumn> &m_columns;
    std::vector<Token> m_tokens;
    std::size_t m_next = 0;
};

} // namespace

// Blank text leaves m_root empty, which means no restriction. A faulty text throws, so the caller
// gets no half-built filter and can go on using the one it had. The result is const and testing
// changes nothing in the nodes, so one filter can have several holders.
std::shared_ptr<const CompiledFilter> CompiledFilter::compile(const QString &text,
                                                              const QVector<FilterColumn> &columns)
{
    std::shared_ptr<CompiledFilter> filter(new CompiledFilter);
    if (!text.trimmed().isEmpty())
        filter->m_root = Parser(text, columns).parse();
    return filter;
}

// Defined here, where FilterNode is a complete type, so that destroying m_root can delete the
// tree.
CompiledFilter::~CompiledFilter() = default;

bool CompiledFilter::matches(const RowStore &rows, int row) const
{
    return !m_root || m_root->matches(rows, row);
}

// Changes the caller's list in place and leaves in it the rows for which matches would be true, in
// their order. Without conditions the list stays as it came.
void CompiledFilter::keepMatching(const RowStore &rows, std::vector<int> &candidates) const
{
    if (m_root)
        m_root->keepMatching(rows, candidates);
}

} // namespace db
