// The step before a preview: the real dialog, driven as a user would.
#include "platform/ui/MessageService.h"
#include "platform/ui/PrintSetupDialog.h"

#include <QComboBox>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

using namespace ui;

class TestPrintSetupDialog : public QObject {
    Q_OBJECT

private:
    // Runs `act` on the dialog once it is shown, then the dialog's answer.
    template <typename Act>
    static bool shownAndAnswered(QPrinter &printer, QWidget *owner, Act act)
    {
        bool acted = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<PrintSetupDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            act(*dialog);
            acted = true;
        });
        const bool accepted = MessageService::previewSetup(owner, printer);
        if (!acted)
            qWarning("the dialog was not shown");
        return accepted;
    }

private Q_SLOTS:
    // The accept button says it shows the preview; the dialog stands in the
    // middle of the screen while its owner is not shown yet; what the user
    // picks goes onto the printer.
    void choiceGoesOntoThePrinter()
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QWidget owner;
        const bool accepted = shownAndAnswered(printer, &owner, [](PrintSetupDialog &dialog) {
            auto *preview = dialog.findChild<QPushButton *>(QStringLiteral("btnAnteprima"));
            QCOMPARE(preview->text(), QStringLiteral("&Mostra anteprima"));
            QVERIFY(preview->isDefault());
            QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("btnAnnulla"))->text(), QStringLiteral("&Annulla"));
            QVERIFY(dialog.optVerticale->isChecked());
            const QPoint screenCentre = dialog.screen()->availableGeometry().center();
            QVERIFY2((dialog.frameGeometry().center() - screenCentre).manhattanLength() < 40,
                     qPrintable(QStringLiteral("%1,%2").arg(dialog.x()).arg(dialog.y())));
            dialog.optOrizzontale->setChecked(true);
            dialog.cboFormato->setCurrentIndex(dialog.cboFormato->findData(int(QPageSize::A3)));
            preview->click();
        });
        QVERIFY(accepted);
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
        QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A3);
    }

    void cancelledLeavesThePrinterAsItWas()
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        const bool accepted = shownAndAnswered(printer, nullptr, [](PrintSetupDialog &dialog) {
            dialog.optOrizzontale->setChecked(true);
            dialog.findChild<QPushButton *>(QStringLiteral("btnAnnulla"))->click();
        });
        QVERIFY(!accepted);
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
    }
};

QTEST_MAIN(TestPrintSetupDialog)
#include "tst_printsetupdialog.moc"
