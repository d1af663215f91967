#pragma once

#include "platform/db/FieldKind.h"
#include "platform/db/Row.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>
#include <vector>

namespace db {

struct FilterColumn {
    QString name;
    FieldKind kind;
};

class FilterNode;

// A client-side dataset filter in ADO's syntax, compiled once against the
// dataset's columns and then tested against each row:
//   Cognome like 'ro*'     ("*" anywhere, no regard to letter case)
//   Id = 5, Nome <> 'x', Data >= #31/12/2024#, Data <= #31/12/2024 23.59.59#
//   Annullato = False, (a or b) and c
// Date literals are day/month/year, as typed in the forms. Field names are
// matched without regard to case. A malformed text throws db::Error.
// An empty (or blank) text gives a filter that matches every row, never
// nullptr.
class CompiledFilter {
public:
    static std::shared_ptr<const CompiledFilter> compile(const QString &text,
                                                         const QVector<FilterColumn> &columns);
    ~CompiledFilter();

    // Row `row` of `rows`, whose columns are those compiled against.
    bool matches(const RowStore &rows, int row) const;
    // Of the rows of `rows` numbered in `candidates`, keeps those that
    // match, in their order: each condition runs over all the rows left by
    // the ones before it.
    void keepMatching(const RowStore &rows, std::vector<int> &candidates) const;

private:
    CompiledFilter() = default;
    std::unique_ptr<FilterNode> m_root;
};

} // namespace db
