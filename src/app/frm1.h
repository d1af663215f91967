#pragma once

#include "core/Globals.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageService.h"

#include <QString>
#include <functional>
#include <memory>

class Avvio;
enum class Icona;
class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace db {
class Dataset;
}
namespace ui {
class BitBtn;
class MaskEdit;
class PageControl;
}

// The WHERE clause of a history view over the dates typed in the two date
// boxes (day/month/year), up to the last second of the to-date, and
// whether the two dates lie in different years. Throws std::runtime_error
// with an Italian message when a text is not a date.
struct DateRangeWhere {
    QString where;
    bool differentYears = false;
};
DateRangeWhere BuildDateRangeWhere(const QString &fromDate, const QString &toDate);

// The main window: the pages of buttons that open every area of the
// program, start the prints, open the history views and play the help
// videos; below them the database path, help, "Lavora in Rete" and exit.
class TForm1 : public ui::Form {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    QMenuBar *MainMenu1;
    QMenu *Ditta1;
    QAction *DittaX;

    ui::PageControl *pgcBarra;
    QWidget *tabArchivio;
    QWidget *tabAttivita;
    QWidget *tabStampe;
    QWidget *tabStorico;
    QWidget *tabVideo;

    ui::BitBtn *btnArchivioEsami;
    ui::BitBtn *btnArchivioComuni;
    ui::BitBtn *btnArchivioTipologie;
    ui::BitBtn *btnArchivioPazienti;
    ui::BitBtn *btnArchivioAvvisi;
    ui::BitBtn *BitBtn1;

    ui::BitBtn *btnAttivitaOpzioni;
    ui::BitBtn *btnAttivitaCalendario;
    ui::BitBtn *btnEsportazioni;
    ui::BitBtn *btnAttivitaAvvisiPazienti;
    ui::BitBtn *btnUtilityRealizzazione;
    ui::BitBtn *btnAttivitaPianoLavoro;

    ui::BitBtn *btnStampeArticoli;
    ui::BitBtn *btnStampaCalendario;
    ui::BitBtn *btnStampaPazienti;
    ui::BitBtn *btnStampePianoLavoro;
    ui::BitBtn *btnStampaPazientiPianoLavoro;

    ui::BitBtn *btnStoricoCalendario;
    ui::BitBtn *btnStoricoPianoLavoro;
    QLabel *lblDa;
    QLabel *lblA;
    ui::MaskEdit *maskDa;
    ui::MaskEdit *maskA;

    ui::BitBtn *BitBtn5;
    ui::BitBtn *BitBtn9;
    ui::BitBtn *BitBtn17;
    ui::BitBtn *BitBtn18;
    ui::BitBtn *BitBtn27;
    ui::BitBtn *BitBtn2;
    ui::BitBtn *BitBtn3;
    ui::BitBtn *BitBtn12;
    ui::BitBtn *BitBtn13;
    ui::BitBtn *BitBtn15;
    ui::BitBtn *BitBtn4;

    QPlainTextEdit *Memo1;
    ui::BitBtn *btnHelp;
    ui::BitBtn *btnLavoraRete;
    ui::BitBtn *btnEsci;
    QPushButton *cmdConnessione;
    QPushButton *Button2;

    ui::FileDialogOptions OpenDialog1;

    // The first activation runs the start-up; every later one only puts
    // the cursor back.
    void FormActivate();
    bool AvvioCompletato() const;
    // The help hook: F1 anywhere opens the topic of the form's context.
    bool ApplicationEvents1Help(int context);

    void btnArchivioPazientiClick();
    void btnAttivitaPianoLavoroClick();
    void btnArchivioTipologieClick();
    void btnAttivitaCalendarioClick();
    void btnArchivioEsamiClick();
    void BitBtn1Click();
    void btnArchivioAvvisiClick();
    void btnAttivitaAvvisiPazientiClick();
    void btnArchivioComuniClick();
    void btnEsportazioniClick();
    void btnUtilityRealizzazioneClick();
    void btnAttivitaOpzioniClick();
    void Button2Click();

    void btnStampeArticoliClick();
    void btnStampaCalendarioClick();
    void btnStampaPazientiClick();
    void btnStampePianoLavoroClick();
    void btnStampaPazientiPianoLavoroClick();

    void btnStoricoCalendarioClick();
    void btnStoricoPianoLavoroClick();
    void maskDaKeyDown(int &Key, Qt::KeyboardModifiers Shift);
    void maskAKeyDown(int &Key, Qt::KeyboardModifiers Shift);
    void maskDaExit();

    void BitBtn5Click();
    void BitBtn9Click();
    void BitBtn17Click();
    void BitBtn18Click();
    void BitBtn27Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn12Click();
    void BitBtn13Click();
    void BitBtn15Click();
    void BitBtn4Click();

    void Memo1Enter();
    void Memo1Exit();
    void Memo1KeyDown(int &Key, Qt::KeyboardModifiers Shift);
    void btnHelpClick();
    void btnLavoraReteClick();
    void btnEsciClick();
    void cmdConnessioneClick();
    void DittaXClick();

    void FormCloseQuery(bool &CanClose);
    void FormClose();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildArchivio();
    void buildAttivita();
    void buildStampe();
    void buildStorico();
    void buildVideo();
    void buildFooter(QVBoxLayout *layout);
    void buildHiddenControls();
    void connectHandlers();

    ui::BitBtn *pageButton(QWidget *parent, const QString &name, const QString &caption, Icona glyph);
    Avvio &avvio();

    void Stampa(int kind);
    bool historyRangeChosen();
    void showHistoryView(db::Dataset &dataset, const QString &historySql,
                         const std::function<void()> &showList = {});
    void dateBoxKeyDown(ui::MaskEdit *box, ui::MaskEdit *other, int &key);
    void PlayVideo(const QString &fileName);

    std::unique_ptr<Avvio> m_avvio;
};

extern TForm1 *Form1;
