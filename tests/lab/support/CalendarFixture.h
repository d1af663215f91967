#pragma once

#include "patients/support/PatientsFixture.h"

#include <QList>
#include <memory>

// The patient register of PatientsFixture with calendar types and calendar
// entries, and the calendar forms built over it; the calendar list is shown
// as the main window shows it (reset, current entries).
//
// Types: Cardiologia, Controllo, Promemoria, Visita d'urgenza.
// Entries (Id, day, type, patient, note), the current list newest first:
//   5  01/01/2025           -             Rossi Anna
//   4  31/12/2024 23:00     Promemoria    -              ordinare reagenti
//   3  05/07/2024           Controllo     D'Amico Marta
//   2  20/03/2024 10:30     Visita d'urgenza  Bianchi Luca  portare referti
//   1  05/03/2024           Controllo     Rossi Anna     digiuno
//   6  10/06/2023           Cardiologia   Romano Mario   anno scorso   (history, concluded)
class CalendarFixture {
public:
    CalendarFixture();
    ~CalendarFixture();

    PatientsFixture &patients() { return *m_patients; }
    void exec(const QString &sql) const { m_patients->exec(sql); }
    QString scalar(const QString &sql) const { return m_patients->scalar(sql); }
    QStringList shownMessages() const { return m_patients->shownMessages(); }
    void clearMessages() { m_patients->clearMessages(); }
    ui::MessageService::Script &script() { return m_patients->script(); }

    db::Dataset &entries() const { return form_DB->TableCalendario; }
    db::Dataset &types() const { return form_DB->TableTipologiaCalendario; }
    // The Ids of the listed entries, in the list's order.
    QList<int> listedEntries() const;
    void locateEntry(int id) const;
    int storedEntries() const { return scalar(QStringLiteral("select count(*) from Calendario")).toInt(); }

private:
    std::unique_ptr<PatientsFixture> m_patients;
};
