#include "platform/db/JetSql.h"

#include "platform/db/DbError.h"
#include "platform/db/TextFold.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>

#include <algorithm>
#include <vector>

// The translator reads the Jet text into tokens, nests them by parentheses
// and rewrites each level: literals never take part in a rewrite, because
// they are single tokens whose text is already SQLite's.

namespace db {

namespace {

enum class Kind {
    Word,     // identifier or keyword
    Bracket,  // [name], kept as written
    String,   // '...' in SQLite form
    Number,
    Variable, // @@name
    Symbol,   // operator or punctuation
    Group,    // ( ... ) with its inner nodes
    Raw,      // text produced by a rewrite
};

struct Node {
    Kind kind = Kind::Raw;
    QString text;   // output text; for a group the opening "("
    QString space;  // blanks before the token, kept so the output reads like the input
    std::vector<Node> inner; // a group's content
    QString closeSpace;      // blanks before a group's ")"
};

using Nodes = std::vector<Node>;

[[noreturn]] void fail(const QString &what, const QString &sql)
{
    throw Error(QStringLiteral("Istruzione SQL non traducibile: %1.\n%2").arg(what, sql));
}

// --- Date literals -------------------------------------------------------

int jetYear(int year, int digits)
{
    if (digits > 2)
        return year;
    return year < 30 ? 2000 + year : 1900 + year; // Jet's two-digit window
}

bool parseNumbers(const QString &text, const QList<QChar> &separators, QList<int> &out)
{
    QString part;
    auto flush = [&]() {
        bool ok = false;
        const int value = part.toInt(&ok);
        if (!ok || part.isEmpty())
            return false;
        out.append(value);
        part.clear();
        return true;
    };
    for (QChar c : text) {
        if (separators.contains(c)) {
            if (!flush())
                return false;
        } else if (c.isDigit()) {
            part.append(c);
        } else {
            return false;
        }
    }
    return flush();
}

// m/d/y (month first, as Jet reads it) or yyyy-mm-dd.
bool parseJetDate(const QString &text, QDate &date)
{
    QList<int> parts;
    if (!parseNumbers(text, {QChar('/'), QChar('-')}, parts) || parts.size() != 3)
        return false;
    const QStringList fields = QString(text).replace(QChar('-'), QChar('/')).split(QChar('/'));
    if (fields[0].size() == 4)
        date = QDate(parts[0], parts[1], parts[2]);
    else
        date = QDate(jetYear(parts[2], int(fields[2].size())), parts[0], parts[1]);
    return date.isValid();
}

bool parseJetTime(QString text, QTime &time)
{
    int addHours = -1; // -1: 24-hour clock
    const QString upper = text.toUpper();
    if (upper.endsWith(QLatin1String("AM")) || upper.endsWith(QLatin1String("PM"))) {
        addHours = upper.endsWith(QLatin1String("PM")) ? 12 : 0;
        text = text.left(text.size() - 2).trimmed();
    }
    QList<int> parts;
    if (!parseNumbers(text, {QChar(':'), QChar('.')}, parts) || parts.size() > 3)
        return false;
    while (parts.size() < 3)
        parts.append(0);
    int hour = parts[0];
    if (addHours >= 0) {
        if (hour < 1 || hour > 12)
            return false;
        hour = hour % 12 + addHours;
    }
    time = QTime(hour, parts[1], parts[2]);
    return time.isValid();
}

// "#m/d/yyyy#", "#m/d/yyyy h.m.s#" (also ":" in the time, AM/PM, a
// yyyy-mm-dd date or a time alone) into the stored ISO form.
QString isoFromJetDateLiteral(const QString &literal, const QString &sql)
{
    const QString body = literal.mid(1, literal.size() - 2).trimmed();
    const qsizetype blank = body.indexOf(QChar(' '));
    const QString first = blank < 0 ? body : body.left(blank);
    const QString rest = blank < 0 ? QString() : body.mid(blank + 1).trimmed();
    QDate date(1899, 12, 30);
    QTime time(0, 0, 0);
    bool ok;
    if (first.contains(QChar('/')) || first.contains(QChar('-')))
        ok = parseJetDate(first, date) && (rest.isEmpty() || parseJetTime(rest, time));
    else
        ok = !body.isEmpty() && parseJetTime(body, time);
    if (!ok)
        fail(QStringLiteral("data non valida %1 (attesa #mese/giorno/anno [ore.minuti.secondi]#)").arg(literal), sql);
    return QLatin1Char('\'') + QDateTime(date, time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
           + QLatin1Char('\'');
}

// --- Tokens --------------------------------------------------------------

qsizetype closingOf(const QString &sql, qsizetype from, QChar close, bool doubledEscapes)
{
    for (qsizetype i = from + 1; i < sql.size(); ++i) {
        if (sql[i] != close)
            continue;
        if (doubledEscapes && i + 1 < sql.size() && sql[i + 1] == close) {
            ++i;
            continue;
        }
        return i;
    }
    return -1;
}

bool isWordStart(QChar c) { return c.isLetter() || c == QChar('_'); }
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QChar('_'); }

qsizetype numberEnd(const QString &sql, qsizetype i)
{
    auto digits = [&](qsizetype j) {
        while (j < sql.size() && sql[j].isDigit())
            ++j;
        return j;
    };
    i = digits(i);
    if (i < sql.size() && sql[i] == QChar('.'))
        i = digits(i + 1);
    if (i < sql.size() && (sql[i] == QChar('e') || sql[i] == QChar('E'))) {
        qsizetype j = i + 1;
        if (j < sql.size() && (sql[j] == QChar('+') || sql[j] == QChar('-')))
            ++j;
        if (j < sql.size() && sql[j].isDigit())
            i = digits(j);
    }
    return i;
}

QString quotedFromDoubleQuoted(const QString &literal)
{
    QString body = literal.mid(1, literal.size() - 2);
    body.replace(QLatin1String("\"\""), QLatin1String("\""));
    body.replace(QLatin1String("'"), QLatin1String("''"));
    return QLatin1Char('\'') + body + QLatin1Char('\'');
}

// Operators whose two characters SQLite would read as a comment opener
// when they touch ("--", "/*") get a blank between them.
bool wouldOpenComment(const Nodes &tokens, const QString &next)
{
    if (tokens.empty() || tokens.back().kind != Kind::Symbol)
        return false;
    const QString &previous = tokens.back().text;
    return (previous == QLatin1String("-") && next == QLatin1String("-"))
           || (previous == QLatin1String("/") && next == QLatin1String("*"));
}

// The end of the comment that starts at `i` ("--" to the end of its line,
// "/* */" to its close or to the end of the text, as the engine reads
// them); `i` itself when no comment starts there.
qsizetype commentEnd(const QString &sql, qsizetype i)
{
    if (sql.mid(i, 2) == QLatin1String("--")) {
        const qsizetype lineEnd = sql.indexOf(QChar('\n'), i);
        return lineEnd < 0 ? sql.size() : lineEnd + 1;
    }
    if (sql.mid(i, 2) == QLatin1String("/*")) {
        const qsizetype close = sql.indexOf(QLatin1String("*/"), i + 2);
        return close < 0 ? sql.size() : close + 2;
    }
    return i;
}

// With `comments`, SQL comments are read as the blanks before the next
// token, kept as written: no rewrite sees them and no quote in them opens a
// literal. Without it, "--" is two minus signs, as in Jet.
Nodes tokenize(const QString &sql, bool comments)
{
    Nodes tokens;
    QString space;
    auto push = [&](Kind kind, const QString &text) {
        Node node;
        node.kind = kind;
        node.text = text;
        node.space = space;
        if (space.isEmpty() && kind == Kind::Symbol && wouldOpenComment(tokens, text))
            node.space = QStringLiteral(" ");
        tokens.push_back(std::move(node));
        space.clear();
    };
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        const qsizetype afterComment = comments ? commentEnd(sql, i) : i;
        if (afterComment > i) {
            space.append(sql.mid(i, afterComment - i));
            i = afterComment;
        } else if (c.isSpace()) {
            space.append(c);
            ++i;
        } else if (c == QChar('\'') || c == QChar('"') || c == QChar('[') || c == QChar('#')) {
            const QChar close = c == QChar('[') ? QChar(']') : c;
            const qsizetype end = closingOf(sql, i, close, c == QChar('\'') || c == QChar('"'));
            if (end < 0) {
                const QString what = c == QChar('[') ? QStringLiteral("nome tra parentesi quadre non chiuso")
                                     : c == QChar('#') ? QStringLiteral("data tra # non chiusa")
                                                       : QStringLiteral("testo tra virgolette non chiuso");
                fail(QStringLiteral("%1 dalla posizione %2").arg(what).arg(i + 1), sql);
            }
            const QString literal = sql.mid(i, end - i + 1);
            if (c == QChar('\''))
                push(Kind::String, literal);
            else if (c == QChar('"'))
                push(Kind::String, quotedFromDoubleQuoted(literal));
            else if (c == QChar('['))
                push(Kind::Bracket, literal);
            else
                push(Kind::String, isoFromJetDateLiteral(literal, sql));
            i = end + 1;
        } else if (c.isDigit() || (c == QChar('.') && i + 1 < sql.size() && sql[i + 1].isDigit()
                                   && (tokens.empty() || !space.isEmpty()
                                       || tokens.back().kind == Kind::Symbol))) {
            const qsizetype end = numberEnd(sql, i);
            if (end < sql.size() && isWordChar(sql[end]))
                fail(QStringLiteral("numero non valido alla posizione %1").arg(i + 1), sql);
            push(Kind::Number, sql.mid(i, end - i));
            i = end;
        } else if (isWordStart(c)) {
            qsizetype end = i + 1;
            while (end < sql.size() && isWordChar(sql[end]))
                ++end;
            push(Kind::Word, sql.mid(i, end - i));
            i = end;
        } else if (c == QChar('@') && i + 2 < sql.size() && sql[i + 1] == QChar('@') && isWordStart(sql[i + 2])) {
            qsizetype end = i + 3;
            while (end < sql.size() && isWordChar(sql[end]))
                ++end;
            push(Kind::Variable, sql.mid(i, end - i));
            i = end;
        } else {
            static const QStringList twoCharacter = {QStringLiteral("<>"), QStringLiteral("<="),
                                                     QStringLiteral(">=")};
            const QString pair = sql.mid(i, 2);
            if (twoCharacter.contains(pair)) {
                push(Kind::Symbol, pair);
                i += 2;
            } else if (QStringLiteral("=<>+-*/&(),;.?").contains(c)) {
                push(Kind::Symbol, QString(c));
                ++i;
            } else {
                fail(QStringLiteral("carattere non ammesso '%1' alla posizione %2").arg(c).arg(i + 1), sql);
            }
        }
    }
    if (!space.isEmpty()) {
        Node trailing;
        trailing.space = space;
        tokens.push_back(std::move(trailing));
    }
    return tokens;
}

// --- Nesting and rendering -----------------------------------------------

bool isSymbol(const Node &node, const char *symbol)
{
    return node.kind == Kind::Symbol && node.text == QLatin1String(symbol);
}

bool isWord(const Node &node, const char *word)
{
    return node.kind == Kind::Word && node.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

Nodes nest(Nodes &tokens, size_t &pos, const QString &sql, QString *closeSpace = nullptr)
{
    Nodes level;
    while (pos < tokens.size()) {
        Node token = std::move(tokens[pos++]);
        if (isSymbol(token, ")")) {
            if (!closeSpace)
                fail(QStringLiteral("parentesi chiusa senza la sua aperta"), sql);
            *closeSpace = token.space;
            return level;
        }
        if (isSymbol(token, "(")) {
            token.kind = Kind::Group;
            token.inner = nest(tokens, pos, sql, &token.closeSpace);
        }
        level.push_back(std::move(token));
    }
    if (closeSpace)
        fail(QStringLiteral("parentesi aperta senza la sua chiusa"), sql);
    return level;
}

void render(const Node &node, QString &out)
{
    out += node.space;
    out += node.text;
    if (node.kind == Kind::Group) {
        for (const Node &child : node.inner)
            render(child, out);
        out += node.closeSpace;
        out += QLatin1Char(')');
    }
}

// The text of nodes [from, to), without the blanks before the first.
QString renderRange(const Nodes &nodes, size_t from, size_t to)
{
    QString out;
    for (size_t i = from; i < to; ++i)
        render(nodes[i], out);
    return out.trimmed();
}

Node raw(const QString &space, const QString &text)
{
    Node node;
    node.kind = Kind::Raw;
    node.text = text;
    node.space = space;
    return node;
}

// Index of the first top-level word `word` in [from, nodes.size()), or -1.
int findWord(const Nodes &nodes, const char *word, size_t from = 0)
{
    for (size_t i = from; i < nodes.size(); ++i) {
        if (isWord(nodes[i], word))
            return int(i);
    }
    return -1;
}

// --- Rewrites of one level -----------------------------------------------

// Words that stand for something else in SQLite.
void rewriteWords(Nodes &level, const QString &sql)
{
    for (size_t i = 0; i < level.size(); ++i) {
        Node &node = level[i];
        const bool call = i + 1 < level.size() && level[i + 1].kind == Kind::Group;
        if (node.kind == Kind::Variable) {
            if (node.text.compare(QLatin1String("@@IDENTITY"), Qt::CaseInsensitive) != 0)
                fail(QStringLiteral("variabile sconosciuta %1").arg(node.text), sql);
            node = raw(node.space, QStringLiteral("last_insert_rowid()"));
        } else if (isWord(node, "true") || isWord(node, "false")) {
            const QString value = isWord(node, "true") ? QStringLiteral("1") : QStringLiteral("0");
            node = raw(node.space, value);
        } else if (isWord(node, "mod")) {
            node.kind = Kind::Symbol;
            node.text = QStringLiteral("%");
        } else if (call && (isWord(node, "left") || isWord(node, "right"))) {
            // LEFT and RIGHT are join keywords to SQLite, never function names.
            node.text = QStringLiteral("jet_") + node.text.toLower();
        }
    }
}

// SELECT [DISTINCT|ALL] TOP n ... loses its TOP; the caller closes the
// level (a statement or a parenthesised sub-select) with LIMIT n.
QString takeTop(Nodes &level, const QString &sql)
{
    int selects = 0;
    QString limit;
    for (size_t i = 0; i < level.size(); ++i) {
        if (!isWord(level[i], "select"))
            continue;
        ++selects;
        size_t top = i + 1;
        if (top < level.size() && (isWord(level[top], "distinct") || isWord(level[top], "all")))
            ++top;
        if (top >= level.size() || !isWord(level[top], "top"))
            continue;
        if (top + 1 >= level.size() || level[top + 1].kind != Kind::Number)
            fail(QStringLiteral("TOP senza un numero di righe"), sql);
        bool whole = false;
        level[top + 1].text.toLongLong(&whole);
        if (!whole)
            fail(QStringLiteral("TOP %1 non è un numero intero di righe").arg(level[top + 1].text), sql);
        if (top + 2 < level.size() && isWord(level[top + 2], "percent"))
            fail(QStringLiteral("TOP ... PERCENT non è supportato"), sql);
        limit = level[top + 1].text;
        level.erase(level.begin() + top, level.begin() + top + 2);
    }
    if (!limit.isEmpty() && selects > 1)
        fail(QStringLiteral("TOP in una SELECT unita ad altre (UNION) non è supportato"), sql);
    return limit;
}

// Everything binding looser than "&" ends its operands.
bool endsConcatOperand(const Node &node)
{
    static const QStringList words = {
        "and", "or", "xor", "eqv", "imp", "not", "is", "like", "between", "in", "as",
        "select", "from", "where", "order", "group", "by", "having", "on", "set",
        "distinct", "all", "then", "else", "when", "case", "end", "union", "join",
        "inner", "left", "right", "outer", "asc", "desc", "values", "into", "update",
        "delete", "insert", "limit"};
    static const QStringList symbols = {",", ";", "=", "<>", "<", ">", "<=", ">="};
    if (node.kind == Kind::Word)
        return words.contains(node.text.toLower());
    if (node.kind == Kind::Symbol)
        return symbols.contains(node.text);
    return false;
}

QString concatOperand(const Nodes &level, size_t from, size_t to, const QString &sql)
{
    if (from >= to)
        fail(QStringLiteral("operando mancante accanto a \"&\""), sql);
    const QString text = renderRange(level, from, to);
    if (to - from == 1 && level[from].kind == Kind::String)
        return text; // a literal is never Null
    return QStringLiteral("coalesce(%1, '')").arg(text);
}

// a & b & c -> (coalesce(a, '') || coalesce(b, '') || coalesce(c, '')) COLLATE
// NOCASE: Jet joins texts treating Null as "", and its "&" binds looser than
// arithmetic while SQLite's "||" binds tighter, hence the explicit operands;
// the joined text compares, sorts and is made distinct without regard to
// case like any Jet text, also as a column of a wrapped query.
void rewriteConcatenation(Nodes &level, const QString &sql)
{
    for (size_t i = 0; i < level.size(); ++i) {
        if (!isSymbol(level[i], "&"))
            continue;
        size_t start = i;
        while (start > 0 && !endsConcatOperand(level[start - 1]) && !isSymbol(level[start - 1], "&"))
            --start;
        QStringList operands{concatOperand(level, start, i, sql)};
        size_t amp = i;
        size_t end;
        for (;;) {
            end = amp + 1;
            while (end < level.size() && !endsConcatOperand(level[end]) && !isSymbol(level[end], "&"))
                ++end;
            operands.append(concatOperand(level, amp + 1, end, sql));
            if (end < level.size() && isSymbol(level[end], "&"))
                amp = end;
            else
                break;
        }
        const QString space = level[start].space;
        level.erase(level.begin() + start, level.begin() + end);
        level.insert(level.begin() + start, raw(space, QLatin1Char('(') + operands.join(QLatin1String(" || "))
                                                 + QLatin1String(") COLLATE NOCASE")));
        i = start;
    }
}

void rewriteLevel(Nodes &level, bool appendLimit, const QString &sql)
{
    for (Node &node : level) {
        if (node.kind == Kind::Group)
            rewriteLevel(node.inner, true, sql);
    }
    rewriteWords(level, sql);
    const QString limit = takeTop(level, sql);
    rewriteConcatenation(level, sql);
    if (appendLimit && !limit.isEmpty())
        level.push_back(raw(QStringLiteral(" "), QStringLiteral("LIMIT ") + limit));
}

// --- Statement rewrites --------------------------------------------------

// DELETE * FROM t, DELETE t.* FROM t -> DELETE FROM t
void rewriteDelete(Nodes &statement)
{
    const size_t first = 0;
    if (statement.empty() || !isWord(statement[first], "delete"))
        return;
    const int from = findWord(statement, "from", first + 1);
    if (from < 0)
        return;
    const size_t between = size_t(from) - first - 1;
    const bool star = between == 1 && isSymbol(statement[first + 1], "*");
    const bool tableStar = between == 3 && isSymbol(statement[first + 2], ".") && isSymbol(statement[first + 3], "*");
    if (star || tableStar)
        statement.erase(statement.begin() + first + 1, statement.begin() + from);
}

QString bareName(const Node &node)
{
    QString name = node.text;
    if (node.kind == Kind::Bracket)
        name = name.mid(1, name.size() - 2);
    return name.toLower();
}

bool isName(const Node &node) { return node.kind == Kind::Word || node.kind == Kind::Bracket; }

struct TableRef {
    QString text;                // as written, alias included
    QStringList names;           // table name and alias, for matching qualifiers
    QString condition;           // ON condition of the join that brought it in
};

std::vector<TableRef> parseUpdateTables(const Nodes &nodes, size_t from, size_t to, const QString &sql)
{
    std::vector<TableRef> tables;
    size_t i = from;
    for (;;) {
        if (i >= to || !isName(nodes[i]))
            fail(QStringLiteral("UPDATE: atteso il nome di una tabella"), sql);
        TableRef ref;
        const size_t start = i;
        ref.names.append(bareName(nodes[i++]));
        if (i < to && isWord(nodes[i], "as"))
            ++i;
        if (i < to && isName(nodes[i]) && !isWord(nodes[i], "inner") && !isWord(nodes[i], "left")
            && !isWord(nodes[i], "right") && !isWord(nodes[i], "on"))
            ref.names.append(bareName(nodes[i++]));
        ref.text = renderRange(nodes, start, i);
        if (!tables.empty()) {
            if (i >= to || !isWord(nodes[i], "on"))
                fail(QStringLiteral("UPDATE: JOIN senza ON"), sql);
            const size_t condition = ++i;
            while (i < to && !isWord(nodes[i], "inner") && !isWord(nodes[i], "left") && !isWord(nodes[i], "right")
                   && !isWord(nodes[i], "join"))
                ++i;
            ref.condition = renderRange(nodes, condition, i);
        }
        tables.push_back(ref);
        if (i >= to)
            return tables;
        if (!isWord(nodes[i], "inner") || i + 1 >= to || !isWord(nodes[i + 1], "join"))
            fail(QStringLiteral("UPDATE: solo INNER JOIN è supportato tra le tabelle da aggiornare"), sql);
        i += 2;
    }
}

int tableNamed(const std::vector<TableRef> &tables, const QString &name)
{
    for (size_t t = 0; t < tables.size(); ++t) {
        if (tables[t].names.contains(name))
            return int(t);
    }
    return -1;
}

// UPDATE A INNER JOIN B ON c SET A.x = e WHERE w
//   -> UPDATE A SET x = e FROM B WHERE (c) AND (w)
// SQLite takes no table name before a SET column; a plain UPDATE loses it
// too ("UPDATE A SET A.x = 1").
void rewriteUpdate(Nodes &statement, const QString &sql)
{
    const size_t first = 0;
    if (statement.empty() || !isWord(statement[first], "update"))
        return;
    const int set = findWord(statement, "set", first + 1);
    if (set < 0)
        return;
    for (size_t i = first + 1; i < size_t(set); ++i) {
        if (statement[i].kind == Kind::Group)
            fail(QStringLiteral("UPDATE: join tra parentesi non supportato"), sql);
    }
    const std::vector<TableRef> tables = parseUpdateTables(statement, first + 1, size_t(set), sql);
    const int whereIndex = findWord(statement, "where", size_t(set) + 1);
    const size_t assignmentsEnd = whereIndex < 0 ? statement.size() : size_t(whereIndex);

    // Assignments: find the target table by the qualifiers, drop them.
    int target = -1;
    QStringList assignments;
    size_t start = size_t(set) + 1;
    for (size_t i = start; i <= assignmentsEnd; ++i) {
        if (i < assignmentsEnd && !isSymbol(statement[i], ","))
            continue;
        size_t column = start;
        if (i - start >= 3 && isName(statement[start]) && isSymbol(statement[start + 1], ".")) {
            const int named = tableNamed(tables, bareName(statement[start]));
            if (named < 0)
                fail(QStringLiteral("UPDATE: tabella sconosciuta %1").arg(statement[start].text), sql);
            if (target >= 0 && named != target)
                fail(QStringLiteral("UPDATE: le colonne da aggiornare devono essere di una sola tabella"), sql);
            target = named;
            column = start + 2;
        }
        if (column >= i || !isName(statement[column]) || column + 1 >= i || !isSymbol(statement[column + 1], "="))
            fail(QStringLiteral("UPDATE: assegnazione non valida dopo SET"), sql);
        assignments.append(renderRange(statement, column, i));
        start = i + 1;
    }
    if (target < 0)
        target = 0;

    QStringList others;
    QStringList conditions;
    for (size_t t = 0; t < tables.size(); ++t) {
        if (!tables[t].condition.isEmpty())
            conditions.append(QLatin1Char('(') + tables[t].condition + QLatin1Char(')'));
        if (int(t) != target)
            others.append(tables[t].text);
    }
    QString where = whereIndex < 0 ? QString() : renderRange(statement, size_t(whereIndex) + 1, statement.size());
    if (!where.isEmpty())
        conditions.append(conditions.isEmpty() ? where : QLatin1Char('(') + where + QLatin1Char(')'));

    QString text = statement[first].space + statement[first].text + QLatin1Char(' ') + tables[size_t(target)].text
                   + QLatin1String(" SET ") + assignments.join(QLatin1String(", "));
    if (!others.isEmpty())
        text += QLatin1String(" FROM ") + others.join(QLatin1String(", "));
    if (!conditions.isEmpty())
        text += QLatin1String(" WHERE ") + conditions.join(QLatin1String(" AND "));
    statement.clear();
    statement.push_back(raw(QString(), text));
}

// A text literal holding a letter beyond ASCII that has a capital and a
// small form: SQLite's NOCASE tells "À" from "à", Jet does not.
bool needsJetFolding(const Node &node)
{
    if (node.kind != Kind::String)
        return false;
    for (QChar c : node.text) {
        if (c.unicode() >= 0x80 && c.isLetter() && (c.toLower() != c || c.toUpper() != c))
            return true;
    }
    return false;
}

bool isEquality(const Node &node)
{
    return isSymbol(node, "=") || isSymbol(node, "<>");
}

// name = 'CITTÀ', 'Città' <> name, name [not] in ('Forlì', ...): compared
// as Jet does, accented capitals equal to their small letters, through the
// connection's collation JETTEXT, which is never named in the schema so the
// file stays plain for any SQLite tool. Only such comparisons give up the
// columns' NOCASE indexes; texts of plain letters keep them.
void foldAccentedComparisons(Nodes &level)
{
    static const QString collate = QStringLiteral(" COLLATE JETTEXT");
    for (size_t i = 0; i < level.size(); ++i) {
        Node &node = level[i];
        if (node.kind == Kind::Group) {
            foldAccentedComparisons(node.inner);
            if (i == 0 || !isWord(level[i - 1], "in")
                || std::none_of(node.inner.begin(), node.inner.end(), needsJetFolding))
                continue;
            size_t left = i - 1;
            if (left > 0 && isWord(level[left - 1], "not"))
                --left;
            if (left > 0 && isName(level[left - 1]))
                level[left - 1].text += collate;
        } else if (needsJetFolding(node) && ((i > 0 && isEquality(level[i - 1]))
                                             || (i + 1 < level.size() && isEquality(level[i + 1])))) {
            node.text += collate;
        }
    }
}

// The first node of the column named just before `at` ("x", "[x]", "T.x")
// when that column opens a condition (at the start, or after WHERE, AND,
// OR, ON, HAVING, WHEN), so that the condition can be rewritten whole;
// -1 otherwise.
int columnOpeningCondition(const Nodes &level, size_t at)
{
    if (at == 0 || !isName(level[at - 1]))
        return -1;
    size_t start = at - 1;
    if (start >= 2 && isSymbol(level[start - 1], ".") && isName(level[start - 2]))
        start -= 2;
    static const char *const openers[] = {"where", "and", "or", "on", "having", "when"};
    const bool opens = start == 0 || std::any_of(std::begin(openers), std::end(openers), [&](const char *w) {
        return isWord(level[start - 1], w);
    });
    return opens ? int(start) : -1;
}

QString columnName(const Nodes &level, size_t from, size_t to)
{
    QString name;
    for (size_t k = from; k < to; ++k)
        name += level[k].text;
    return name;
}

// The text of a quoted literal.
QString literalText(const QString &quoted)
{
    return quoted.mid(1, quoted.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
}

QString quotedLiteral(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QStringLiteral("'"), QStringLiteral("''")) + QLatin1Char('\'');
}

// The plain-letter prefix of a pattern "prefix%", lower-cased, or empty.
QString likePrefix(const QString &pattern)
{
    if (pattern.size() < 2 || !pattern.endsWith(QLatin1Char('%')))
        return {};
    const QString prefix = pattern.chopped(1);
    for (QChar c : prefix) {
        if (c.unicode() < 0x20 || c.unicode() >= 0x7F || c == QLatin1Char('%') || c == QLatin1Char('_'))
            return {};
    }
    return prefix.toLower();
}

// name LIKE 'ro%' -> (name >= 'ro' COLLATE NOCASE AND name < 'rp' COLLATE
// NOCASE AND name LIKE 'ro%'): the connection's own LIKE (which folds
// accented letters too) keeps SQLite from walking an index for a prefix;
// the range, exact for a prefix of plain letters, lets it walk the
// columns' NOCASE indexes again.
void rangeForPrefixLikes(Nodes &level)
{
    for (size_t i = 0; i < level.size(); ++i) {
        if (level[i].kind == Kind::Group) {
            rangeForPrefixLikes(level[i].inner);
            continue;
        }
        if (!isWord(level[i], "like") || i + 1 >= level.size() || level[i + 1].kind != Kind::String
            || (i + 2 < level.size() && isWord(level[i + 2], "escape")))
            continue;
        const int column = columnOpeningCondition(level, i);
        const QString prefix = likePrefix(literalText(level[i + 1].text));
        if (column < 0 || prefix.isEmpty())
            continue;
        const size_t start = size_t(column);
        const QString name = columnName(level, start, i);
        QString upper = prefix;
        upper.back() = QChar(upper.back().unicode() + 1);
        const QString text = QStringLiteral("(%1 >= %2 COLLATE NOCASE AND %1 < %3 COLLATE NOCASE AND %1 LIKE %4)")
                                 .arg(name, quotedLiteral(prefix), quotedLiteral(upper), level[i + 1].text);
        const QString space = level[start].space;
        level.erase(level.begin() + start, level.begin() + i + 2);
        level.insert(level.begin() + start, raw(space, text));
        i = start;
    }
}

// A text literal with a letter in it, the bound of a range over text.
// Dates (by now 'yyyy-mm-dd hh:mm:ss') and numbers written as text hold
// none and keep comparing as stored.
bool isTextBound(const Node &node)
{
    return node.kind == Kind::String && std::any_of(node.text.begin(), node.text.end(), [](QChar c) {
        return c.isLetter();
    });
}

bool isRangeOperator(const Node &node)
{
    return isSymbol(node, "<") || isSymbol(node, ">") || isSymbol(node, "<=") || isSymbol(node, ">=");
}

// A condition ends where nothing binding tighter than a comparison follows
// (the blanks that end a text are a node of their own).
bool endsCondition(const Nodes &level, size_t at)
{
    static const char *const closers[] = {"and", "or", "order", "group", "having", "union", "limit",
                                          "then", "else", "end", "when"};
    return at >= level.size() || (level[at].kind == Kind::Raw && level[at].text.isEmpty())
           || isSymbol(level[at], ",")
           || std::any_of(std::begin(closers), std::end(closers), [&](const char *w) {
                  return isWord(level[at], w);
              });
}

// One bound of a range: the operator and the text literal.
struct Bound {
    const Node *op = nullptr;
    const Node *literal = nullptr;
};

// A condition in the columns' own order (NOCASE, which their indexes
// follow) that every text inside the range in the lists' order meets, so
// that SQLite can walk an index before it compares exactly; empty when
// there is none. In NOCASE order a text with a letter beyond ASCII comes
// after every plain one from where that letter stands, while the lists'
// order reads "Àlberti" as "alberti":
//   x >= 'Àlberti' in the lists' order -> x >= 'alberti' in NOCASE;
//   x <= 'Amato'   in the lists' order -> x < 'b' in NOCASE, or x from
//                                         the first text beyond ASCII;
// both bounds make one range and that tail, two that an index serves.
QString indexGuard(const QString &column, const Bound &lower, const Bound &upper)
{
    QString from, below;
    if (lower.literal) {
        const QString key = sortKey(literalText(lower.literal->text));
        from = key.left(std::find_if(key.begin(), key.end(), [](QChar c) { return c.unicode() >= 0x80; })
                        - key.begin());
    }
    if (upper.literal) {
        const QString key = sortKey(literalText(upper.literal->text));
        if (!key.isEmpty() && key.front().unicode() < 0x7F)
            below = QChar(key.front().unicode() + 1);
    }
    const QString atLeast = QStringLiteral("%1 >= %2 COLLATE NOCASE").arg(column, quotedLiteral(from));
    const QString beyondAscii = QStringLiteral("%1 >= %2 COLLATE NOCASE").arg(column, quotedLiteral(QString(QChar(0x80))));
    const QString under = QStringLiteral("%1 < %2 COLLATE NOCASE").arg(column, quotedLiteral(below));
    if (below.isEmpty())
        return from.isEmpty() ? QString() : atLeast;
    if (from.isEmpty())
        return QStringLiteral("(%1 OR %2)").arg(under, beyondAscii);
    return QStringLiteral("((%1 AND %2) OR %3)").arg(atLeast, under, beyondAscii);
}

// The range whole: the guard, then each bound compared exactly.
QString rangeCondition(const QString &column, const Bound &lower, const Bound &upper)
{
    QStringList parts;
    if (const QString guard = indexGuard(column, lower, upper); !guard.isEmpty())
        parts << guard;
    for (const Bound &bound : {lower, upper}) {
        if (bound.literal)
            parts << QStringLiteral("%1 %2 %3 COLLATE JETRANGE").arg(column, bound.op->text, bound.literal->text);
    }
    return QLatin1Char('(') + parts.join(QLatin1String(" AND ")) + QLatin1Char(')');
}

bool isLowerOperator(const Node &node)
{
    return isSymbol(node, ">") || isSymbol(node, ">=");
}

// Replaces the nodes [from, to) by their rewritten text.
void replaceNodes(Nodes &level, size_t from, size_t to, const QString &text)
{
    const QString space = level[from].space;
    level.erase(level.begin() + from, level.begin() + to);
    level.insert(level.begin() + from, raw(space, text));
}

// x >= 'Àlberti', x < 'zzz', x BETWEEN 'Àlberti' AND 'Amato': ranges over
// text compare in the lists' own order (the ORDER BY's, less its last tie
// break on the bytes, so that "ROSSI" is inside a range that starts at
// "Rossi"), through the connection's collation JETRANGE. A range on a
// column that opens its condition gets an index guard before it, one for
// both bounds when the upper one follows the lower one ("x >= 'a' AND
// x <= 'b'", as the filter dialogs write a range); any other range just
// compares its text bound through JETRANGE.
void compareRangesAsListed(Nodes &level)
{
    static const QString collate = QStringLiteral(" COLLATE JETRANGE");
    const auto collated = [&](size_t at) { return at < level.size() && isWord(level[at], "collate"); };
    for (size_t i = 0; i < level.size(); ++i) {
        if (level[i].kind == Kind::Group) {
            compareRangesAsListed(level[i].inner);
            continue;
        }
        if (isWord(level[i], "between") && i + 3 < level.size() && isWord(level[i + 2], "and")
            && isTextBound(level[i + 1]) && isTextBound(level[i + 3]) && !collated(i + 4)) {
            const size_t name = i > 0 && isWord(level[i - 1], "not") ? i - 1 : i;
            const int column = columnOpeningCondition(level, name);
            if (column < 0 || !endsCondition(level, i + 4)) {
                level[i + 1].text += collate;
                level[i + 3].text += collate;
                continue;
            }
            static const Node atLeast{Kind::Symbol, QStringLiteral(">="), {}, {}, {}};
            static const Node atMost{Kind::Symbol, QStringLiteral("<="), {}, {}, {}};
            const QString text = (name < i ? QStringLiteral("NOT ") : QString())
                                 + rangeCondition(columnName(level, size_t(column), name),
                                                  {&atLeast, &level[i + 1]}, {&atMost, &level[i + 3]});
            replaceNodes(level, size_t(column), i + 4, text);
            i = size_t(column);
            continue;
        }
        if (!isRangeOperator(level[i]) || i + 1 >= level.size())
            continue;
        if (i > 0 && isTextBound(level[i - 1]) && !collated(i)) {
            level[i - 1].text += collate; // 'Àlberti' <= x
            continue;
        }
        if (!isTextBound(level[i + 1]) || collated(i + 2))
            continue;
        const int column = columnOpeningCondition(level, i);
        if (column < 0 || !endsCondition(level, i + 2)) {
            level[i + 1].text += collate;
            continue;
        }
        const QString name = columnName(level, size_t(column), i);
        const Bound first{&level[i], &level[i + 1]};
        // "x >= 'a' AND x <= 'b'": the upper bound on the same column right after.
        const size_t second = i + 3 + (i - size_t(column));
        if (isLowerOperator(level[i]) && second + 1 < level.size() && isWord(level[i + 2], "and")
            && columnName(level, i + 3, second) == name && isRangeOperator(level[second])
            && !isLowerOperator(level[second]) && isTextBound(level[second + 1]) && !collated(second + 2)
            && endsCondition(level, second + 2)) {
            replaceNodes(level, size_t(column), second + 2,
                             rangeCondition(name, first, {&level[second], &level[second + 1]}));
        } else {
            replaceNodes(level, size_t(column), i + 2,
                             isLowerOperator(level[i]) ? rangeCondition(name, first, {})
                                                       : rangeCondition(name, {}, first));
        }
        i = size_t(column);
    }
}

// LIMIT as written, or as the rewrite of a TOP put it.
bool isLimit(const Node &node)
{
    return isWord(node, "limit") || (node.kind == Kind::Raw && node.text.startsWith(QLatin1String("LIMIT ")));
}

// The blanks after the last token of a statement, a node of their own.
bool isTrailingBlank(const Node &node)
{
    return node.kind == Kind::Raw && node.text.isEmpty();
}

// Where a term of ORDER BY or GROUP BY (or a clause of a SELECT) ends.
bool endsTerm(const Node &node)
{
    static const char *const closers[] = {"having", "order", "union", "intersect", "except"};
    return isSymbol(node, ",") || isLimit(node) || isTrailingBlank(node)
           || std::any_of(std::begin(closers), std::end(closers), [&](const char *w) { return isWord(node, w); });
}

// The end of the term of ORDER BY or GROUP BY that starts at `start`.
size_t termEnd(const Nodes &level, size_t start)
{
    size_t end = start;
    while (end < level.size() && !endsTerm(level[end]))
        ++end;
    return end;
}

// The end of a term [start, end) without its ASC or DESC.
size_t beforeDirection(const Nodes &level, size_t start, size_t end)
{
    return end > start && (isWord(level[end - 1], "asc") || isWord(level[end - 1], "desc")) ? end - 1 : end;
}

// Each term of every "<clause> BY" of the level gets `collation`; an
// ordinal ("ORDER BY 1") and a term that names its own collation stay as
// written.
void collateTerms(Nodes &level, const char *clause, const QString &collation)
{
    for (size_t i = 0; i + 1 < level.size(); ++i) {
        if (!isWord(level[i], clause) || !isWord(level[i + 1], "by"))
            continue;
        size_t start = i + 2;
        while (start < level.size()) {
            size_t end = termEnd(level, start);
            const size_t at = beforeDirection(level, start, end);
            const bool ordinal = at == start + 1 && level[start].kind == Kind::Number;
            const int collate = findWord(level, "collate", start);
            const bool collated = collate >= 0 && collate < int(at);
            if (at > start && !ordinal && !collated) {
                level.insert(level.begin() + at, raw(QStringLiteral(" "), QStringLiteral("COLLATE ") + collation));
                ++end;
            }
            if (end >= level.size() || !isSymbol(level[end], ","))
                break;
            start = end + 1;
        }
    }
}

// ORDER BY a, b DESC -> ORDER BY a COLLATE JETORDER, b COLLATE JETORDER
// DESC: texts ordered as the users read them, a letter with an accent
// beside its plain letter ("Àlberti" before "Bianchi", "Forlì" before
// "Forlimpopoli"), not after "z". Numbers and dates compare as before (a
// collation orders texts only).
void orderTextsAsRead(Nodes &level)
{
    for (Node &node : level) {
        if (node.kind == Kind::Group)
            orderTextsAsRead(node.inner);
    }
    collateTerms(level, "order", QStringLiteral("JETORDER"));
}

// A call of an aggregate function at the top of the level in [from, to).
bool callsAggregate(const Nodes &level, size_t from, size_t to)
{
    static const char *const aggregates[] = {"count", "sum", "avg", "min", "max", "total", "group_concat",
                                             "first", "last", "stdev", "stdevp", "var", "varp"};
    for (size_t i = from; i + 1 < to; ++i) {
        if (level[i + 1].kind == Kind::Group && std::any_of(std::begin(aggregates), std::end(aggregates),
                                                            [&](const char *w) { return isWord(level[i], w); }))
            return true;
    }
    return false;
}

// A column of a result list: its expression without the alias, and the
// name SQLite gives it (the alias, a column's own name, else the
// expression as written), lower-cased.
struct ResultColumn {
    QString expression;
    QString name;
};

// The columns of a result list [from, to), or none when a term is "*",
// "T.*" or empty.
std::vector<ResultColumn> resultColumns(const Nodes &level, size_t from, size_t to)
{
    std::vector<ResultColumn> columns;
    size_t start = from;
    while (start < to) {
        size_t end = start;
        while (end < to && !isSymbol(level[end], ","))
            ++end;
        const int as = findWord(level, "as", start);
        const size_t expressionEnd = as >= 0 && size_t(as) < end ? size_t(as) : end;
        if (expressionEnd == start
            || (isSymbol(level[end - 1], "*") && (end == start + 1 || isSymbol(level[end - 2], "."))))
            return {};
        ResultColumn column{renderRange(level, start, expressionEnd), {}};
        const size_t length = expressionEnd - start;
        if (expressionEnd + 1 < end)
            column.name = bareName(level[expressionEnd + 1]);
        else if (isName(level[expressionEnd - 1]) && (length == 1 || (length == 3 && isSymbol(level[start + 1], "."))))
            column.name = bareName(level[expressionEnd - 1]);
        else
            column.name = column.expression.toLower();
        columns.push_back(std::move(column));
        start = end + 1;
    }
    return columns;
}

// The ordinal of the result column an ORDER BY term [from, to) names (by
// its name or as written), 0 when it names none; an ordinal as it is.
int resultOrdinal(const Nodes &level, size_t from, size_t to, const std::vector<ResultColumn> &columns)
{
    if (to == from + 1 && level[from].kind == Kind::Number)
        return level[from].text.toInt();
    const QString text = renderRange(level, from, to).toLower();
    const QString name = to == from + 1 && isName(level[from]) ? bareName(level[from]) : text;
    for (size_t k = 0; k < columns.size(); ++k) {
        if (columns[k].name == name || columns[k].expression.toLower() == text)
            return int(k) + 1;
    }
    return 0;
}

// Writes the terms of the ORDER BY at `order` as the ordinals of the
// result columns they name, their collation and direction kept; false, and
// nothing written, when one names no result column.
bool orderByOrdinals(Nodes &level, size_t order, const std::vector<ResultColumn> &columns)
{
    struct Term {
        size_t from, to;
        int ordinal;
    };
    std::vector<Term> terms;
    size_t start = order + 2;
    while (start < level.size()) {
        const size_t end = termEnd(level, start);
        size_t to = beforeDirection(level, start, end);
        if (to > start && level[to - 1].kind == Kind::Raw && level[to - 1].text.startsWith(QLatin1String("COLLATE ")))
            --to; // the collation ORDER BY got
        const int ordinal = resultOrdinal(level, start, to, columns);
        if (ordinal == 0)
            return false;
        terms.push_back({start, to, ordinal});
        if (end >= level.size() || !isSymbol(level[end], ","))
            break;
        start = end + 1;
    }
    for (auto term = terms.rbegin(); term != terms.rend(); ++term)
        replaceNodes(level, term->from, term->to, QString::number(term->ordinal));
    return true;
}

// The rows of SELECT DISTINCT made distinct as Jet makes them, "CITTÀ"
// and "città" one row, their columns grouped through JETTEXT. The result
// columns stay bare, so that they keep the table's column they come from
// (its kind, its size), which a collation on them would hide.
//   SELECT DISTINCT a FROM .. ORDER BY a -> SELECT * FROM (SELECT DISTINCT
//   a FROM ..) GROUP BY 1 COLLATE JETTEXT ORDER BY 1: one column, as a
//   value list's: SQLite drops the rows repeated in the column's NOCASE
//   without sorting them all, then groups the few left. A DISTINCT beside
//   a GROUP BY of its own is wrapped so too, over all its columns: the
//   rows of two groups can still be one to Jet.
//   SELECT DISTINCT a, b FROM .. -> SELECT a, b FROM .. GROUP BY a COLLATE
//   JETTEXT, b COLLATE JETTEXT: several columns, which often hold a key
//   that makes every row distinct (SQLite then groups without sorting, as
//   it skips such a DISTINCT); also one column that the outer query could
//   not order by what ORDER BY names.
// A DISTINCT over "*", over aggregates without a GROUP BY (one row) or
// beside a GROUP BY and ordered by a column it does not show stays as
// written.
void distinctAsGroups(Nodes &level, size_t select)
{
    const auto endsSelect = [](const Node &node) {
        return isWord(node, "union") || isWord(node, "intersect") || isWord(node, "except") || isTrailingBlank(node);
    };
    size_t end = select + 2;
    while (end < level.size() && !endsSelect(level[end]))
        ++end;
    size_t clauseEnd = select + 2; // where ORDER BY or LIMIT begins
    while (clauseEnd < end && !isWord(level[clauseEnd], "order") && !isLimit(level[clauseEnd]))
        ++clauseEnd;
    size_t listEnd = select + 2; // where FROM, GROUP BY or HAVING begins
    while (listEnd < clauseEnd && !isWord(level[listEnd], "from") && !isWord(level[listEnd], "group")
           && !isWord(level[listEnd], "having"))
        ++listEnd;
    const bool grouped = std::any_of(level.begin() + listEnd, level.begin() + clauseEnd,
                                     [](const Node &node) { return isWord(node, "group"); });
    const std::vector<ResultColumn> columns = resultColumns(level, select + 2, listEnd);
    if (columns.empty() || (!grouped && callsAggregate(level, select + 2, end)))
        return;
    const bool ordered = clauseEnd < end && isWord(level[clauseEnd], "order");
    if ((columns.size() == 1 || grouped) && (!ordered || orderByOrdinals(level, clauseEnd, columns))) {
        QStringList ordinals;
        for (size_t k = 1; k <= columns.size(); ++k)
            ordinals << QString::number(k) + QLatin1String(" COLLATE JETTEXT");
        replaceNodes(level, select, clauseEnd,
                     QStringLiteral("SELECT * FROM (SELECT DISTINCT %1) GROUP BY %2")
                         .arg(renderRange(level, select + 2, clauseEnd), ordinals.join(QLatin1String(", "))));
        return;
    }
    if (grouped)
        return;
    QStringList terms;
    for (const ResultColumn &column : columns)
        terms << column.expression + QLatin1String(" COLLATE JETTEXT");
    level.insert(level.begin() + clauseEnd,
                 raw(QStringLiteral(" "), QStringLiteral("GROUP BY ") + terms.join(QLatin1String(", "))));
    level.erase(level.begin() + select + 1);
}

// Texts made one as Jet compares them (letter case folded over every
// letter, accents counting), through the connection's collation JETTEXT:
// each term of GROUP BY, the columns of SELECT DISTINCT and the argument
// of Count(DISTINCT x). A collation changes nothing for numbers and dates,
// which SQLite never hands to one. A group of several spellings shows the
// spelling of one of its rows ("Città di Castello" or "CITTÀ DI CASTELLO"),
// the one SQLite reads last in the group: users see one of the spellings
// they typed, never a made-up one, and no particular one. UNION still
// makes rows distinct in the columns' NOCASE: only a collation on the
// result columns would change it, and that would hide the table's column
// they come from.
void groupTextsAsJet(Nodes &level)
{
    for (size_t i = 0; i < level.size(); ++i) {
        Node &node = level[i];
        if (node.kind != Kind::Group)
            continue;
        groupTextsAsJet(node.inner);
        const Nodes &inner = node.inner;
        if (i > 0 && level[i - 1].kind == Kind::Word && !inner.empty() && isWord(inner.front(), "distinct")
            && std::none_of(inner.begin(), inner.end(), [](const Node &n) {
                   return isSymbol(n, ",") || isWord(n, "collate");
               }))
            node.inner.push_back(raw(QStringLiteral(" "), QStringLiteral("COLLATE JETTEXT")));
    }
    collateTerms(level, "group", QStringLiteral("JETTEXT"));
    for (size_t i = 0; i + 1 < level.size(); ++i) {
        if (isWord(level[i], "select") && isWord(level[i + 1], "distinct"))
            distinctAsGroups(level, i);
    }
}

QString translate(const QString &jetSql, bool topLevelLimit, bool comments = false)
{
    Nodes tokens = tokenize(jetSql, comments);
    size_t pos = 0;
    Nodes all = nest(tokens, pos, jetSql);

    QString out;
    Nodes statement;
    // The statements of a trigger's body are stored with the trigger: they
    // get no collation or function of ours, which the stock tool lacks.
    bool inTriggerBody = false;
    auto flush = [&]() {
        rewriteLevel(statement, topLevelLimit, jetSql);
        const bool create = findWord(statement, "create") >= 0;
        if (create && findWord(statement, "trigger") >= 0)
            inTriggerBody = true;
        const bool stored = create || inTriggerBody;
        if (inTriggerBody && !statement.empty() && isWord(statement.front(), "end"))
            inTriggerBody = false;
        if (!stored) {
            foldAccentedComparisons(statement);
            compareRangesAsListed(statement);
            rangeForPrefixLikes(statement);
            orderTextsAsRead(statement);
            groupTextsAsJet(statement);
        }
        rewriteDelete(statement);
        rewriteUpdate(statement, jetSql);
        for (const Node &node : statement)
            render(node, out);
        statement.clear();
    };
    for (Node &node : all) {
        if (isSymbol(node, ";")) {
            flush();
            render(node, out);
        } else {
            statement.push_back(std::move(node));
        }
    }
    flush();
    return out;
}

} // namespace

QString translateJetSql(const QString &jetSql)
{
    return translate(jetSql, true);
}

QString translateJetSqlWithoutTopLevelLimit(const QString &jetSql)
{
    return translate(jetSql, false);
}

QString translateJetScript(const QString &jetScript)
{
    return translate(jetScript, true, true);
}

} // namespace db
