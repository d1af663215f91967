/*
 * Builds the WHERE clause for chosen exam keys, and runs the exam list as a modal picker whose
 * outcome comes back through the globals, then reads the chosen rows with a separate query.
 */
#include "lab/SceltaEsami.h"

#include "core/DB.h"
#include "lab/articoli.h"
#include "platform/db/Dataset.h"

bool ArchivioEsamiAttivo = false;
bool EsameScelto = false;
QString WhereEsamiSelezionati;
QString PrefiltroEsami;

QString ClausolaEsamiScelti(const QList<qint64> &ids)
{
    QString clause;
    for (const qint64 id : ids) {
        if (id <= 0)
            continue;
        // The still empty clause, not the loop position, marks the first key kept: 0, 12, 15 gives
        // "where id = 12 or id =15".
        clause += clause.isEmpty() ? QStringLiteral("where id = ") : QStringLiteral(" or id =");
        clause += QString::number(id);
    }
    return clause;
}

bool ScegliEsami(const std::function<void(const db::Dataset &exam)> &eachExam, OrdineEsamiScelti order)
{
    form_DB->Table1.setFilter(QString());
    PrefiltroEsami.clear();
    // Reset before the list opens, so an earlier choice cannot count for this run.
    EsameScelto = false;
    Form2->BitBtn3Click();
    Form2->ShowModal();
    PrefiltroEsami.clear();
    if (!EsameScelto || WhereEsamiSelezionati.isEmpty())
        return false;

    db::Command query(&form_DB->Connessione);
    query.CommandText = QStringLiteral("SELECT * FROM Esami ") + WhereEsamiSelezionati;
    const std::unique_ptr<db::Dataset> exams = query.Execute();
    // The query has no ORDER BY, so the list's sort is applied to its result.
    if (order == OrdineEsamiScelti::Elenco && !form_DB->Table1.Sort().isEmpty())
        exams->setSort(form_DB->Table1.Sort());
    for (exams->First(); !exams->Eof(); exams->Next()) {
        if (!exams->FieldByName(QStringLiteral("Id"))->IsNull())
            eachExam(*exams);
    }
    return true;
}
