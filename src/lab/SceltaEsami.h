#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace db {
class Dataset;
}

// The exam list (Form2) is both the exam archive of the main window and the
// picker of every form that adds exams. Mode, choice and clause travel
// through these four globals.

// True while the main window shows the list as the archive: Avanti opens
// the exam, Aggiungi and Elimina are enabled. False: the list is a picker.
extern bool ArchivioEsamiAttivo;
// The list was left with a choice (Avanti, a double click or Aggiungi);
// Indietro leaves it false.
extern bool EsameScelto;
// The chosen exams as a WHERE clause to follow "SELECT * FROM Esami ":
// "where id = 12 or id =15 or id =27". Empty when nothing is to be added.
extern QString WhereEsamiSelezionati;
// A condition that stands before the list's search conditions and is the
// list's whole filter after its reset; empty in this program.
extern QString PrefiltroEsami;

// The clause of the chosen exams' keys, made of integers only; keys that
// are not above 0 are left out, and with none left the clause is empty.
QString ClausolaEsamiScelti(const QList<qint64> &ids);

// The order in which ScegliEsami hands the chosen exams over.
enum class OrdineEsamiScelti {
    Archivio, // as the database reads them
    Elenco,   // as the list showed them (the sort the user clicked)
};

// The picker, caller side: shows the exam list as a picker and, when the
// user chose, calls eachExam once for every chosen exam that has a key,
// with a dataset standing on that exam's row of Esami (Id, Codice,
// Descrizione, Branca ...). Answers whether anything was chosen; false when
// the user went back with Indietro or the choice was empty, and then
// eachExam never ran. The exam list's filter is cleared before and the
// prefilter after, as every caller must. Throws db::Error when the chosen
// exams cannot be read, and lets what eachExam throws through.
//
//   const bool added = ScegliEsami([&](const db::Dataset &exam) {
//       addRow(exam.FieldByName("Id")->AsInteger(), exam.FieldByName("Codice")->AsString());
//   }, OrdineEsamiScelti::Elenco);
//   if (added)
//       form_DB->TablePianoLavoro_Esami.Requery();
bool ScegliEsami(const std::function<void(const db::Dataset &exam)> &eachExam,
                 OrdineEsamiScelti order = OrdineEsamiScelti::Archivio);
