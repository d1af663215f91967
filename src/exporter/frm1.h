#pragma once

#include "exporter/CsvExport.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageService.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace ui {
class BitBtn;
class CheckListBox;
class DBLookupComboBox;
} // namespace ui

namespace esportazioni {

// The export designer's window: a stored query chosen by its description,
// its columns to tick, the saved definitions by name and the export.
class TForm1 : public ui::Form {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    QLabel *Label2;
    QLineEdit *txtNomeEsportazione;
    QLabel *Label1;
    ui::DBLookupComboBox *DBLookupComboBox1;
    QLabel *Label3;
    ui::CheckListBox *CheckListBox1;
    ui::BitBtn *btnHelp;
    ui::BitBtn *BitBtn1;
    ui::BitBtn *BitBtn2;
    ui::BitBtn *BitBtn3;
    ui::BitBtn *BitBtn4;
    ui::BitBtn *btnEsci;
    QPlainTextEdit *Memo1;
    ui::FileDialogOptions SaveDialog1;

    // False until the first activation has connected the program.
    bool Connected() const { return m_connected; }
    // True once the program has been told to end (Esci, the close box, or
    // a first activation that found no database to work on).
    bool Ended() const { return m_ended; }

public Q_SLOTS:
    void FormActivate();
    void DBLookupComboBox1Click();
    void DBLookupComboBox1KeyDown(int &Key, Qt::KeyboardModifiers Shift);
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void btnHelpClick();
    void btnEsciClick();
    void FormClose();

    // Serves every help request of the program.
    bool ApplicationEvents1Help(int context);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildLayout();
    void connectHandlers();
    bool firstActivation();
    void listColumnsOf(const QString &query);
    void clearQueryChoice();
    QString tickedPositions() const;
    QList<CsvColumn> tickedColumns() const;
    void saveDefinition(const QString &name, const QString &table, const QString &positions);
    void loadDefinition(int id);
    void tickPositions(const QString &positions);
    void exportRows(const QList<CsvColumn> &columns);
    QString filteredRowsText(const QList<CsvColumn> &columns);
    void endProgram();

    bool m_activated = false;
    bool m_connected = false;
    bool m_ended = false;
};

extern TForm1 *Form1;

} // namespace esportazioni
