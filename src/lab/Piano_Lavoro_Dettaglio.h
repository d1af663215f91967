#pragma once

#include "core/pattern/DetailForm.h"

#include <QList>
#include <QVariant>
#include <functional>
#include <optional>

class QAction;
class QLineEdit;
class QMenu;

namespace ui {
class DBEdit;
class DBGrid;
class DBGridColumn;
class DBLookupComboBox;
} // namespace ui

// An exam to add to the current patient: its key, code and description.
struct ExamToAdd {
    QVariant id;
    QVariant codice;
    QVariant descrizione;
};

// One work plan: its date and note, the numbered patients of the day and,
// for the patient chosen in their grid, the exams that patient gets.
// Patients come by hand or from a fiscal code (looked up in the register,
// then in earlier plans); exams by hand, by a group's code, by a group
// chosen in the list, or picked in the exam list. Every patient and exam
// row is stored the moment it is added. From here the plan's labels and the
// plan itself are printed, and the patients handed to the label program.
class TfrmPiano_Lavoro_Dettaglio : public DetailForm {
    Q_OBJECT
public:
    explicit TfrmPiano_Lavoro_Dettaglio(QWidget *parent = nullptr);
    ~TfrmPiano_Lavoro_Dettaglio() override;

    ui::SpeedButton *spdStampaEtichette;
    ui::SpeedButton *spdStampa;
    ui::DBEdit *DBEdit9;
    ui::DBEdit *DBEdit13;

    QLineEdit *Edit2;
    ui::SpeedButton *spdEliminaDett;
    ui::SpeedButton *spdInserisciDett;
    ui::SpeedButton *SpeedButton1;
    ui::SpeedButton *spdStampaMeteor;
    ui::SpeedButton *spdAvantiDett;
    ui::DBGrid *DBGrid2;
    QMenu *PopupMenu2;

    QLineEdit *Edit1;
    ui::DBLookupComboBox *DBLookupComboBox4;
    ui::SpeedButton *spdEliminaEsame;
    ui::SpeedButton *spdInserisciEsami;
    ui::SpeedButton *spdCerca;
    ui::SpeedButton *spdAvantiEsami;
    ui::DBGrid *DBGrid1;
    QMenu *PopupMenu1;

public Q_SLOTS:
    void spdStampaEtichetteClick();
    void spdStampaClick();
    void spdInserisciDettClick();
    void Edit2KeyPress(QChar &key);
    void spdEliminaDettClick();
    void spdAvantiDettClick();
    void SpeedButton1Click();
    void spdStampaMeteorClick();
    void spdInserisciEsamiClick();
    void Edit1KeyPress(QChar &key);
    void DBLookupComboBox4Click();
    void spdCercaClick();
    void spdEliminaEsameClick();
    void spdAvantiEsamiClick();
    void DBGrid2TitleClick(const ui::DBGridColumn &column);
    void DBGrid1TitleClick(const ui::DBGridColumn &column);

protected:
    bool validate() override;
    ListForm *cancelsThroughList() const override;

private:
    void buildHeader();
    QWidget *buildPatientsPanel();
    QWidget *buildExamsPanel();
    void addGridMenu(QMenu *menu, ui::DBGrid *grid, const QString &key, const char *const names[3]);
    void enableGrids(bool enabled);

    void print(int kind);
    bool addPatient(const std::function<void(db::Dataset &patients)> &fill);
    void addPatientFromFiscalCode(const QString &code);
    bool hasPatient();
    void startExamRow();
    void addExams(const QList<ExamToAdd> &toAdd, const std::optional<QString> &groupCode);
    bool addGroupExams(const QString &groupFilter, const std::optional<QString> &typedCode);
    void handOverLabels(bool everyPatient);
};

extern TfrmPiano_Lavoro_Dettaglio *frmPiano_Lavoro_Dettaglio;
