#include "SaneTestScanners.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <pthread.h>
#include <stdexcept>

// SANE's test scanner ends its reader thread by cancelling it whenever a
// frame ends or a read fails, and lets that thread be cancelled at any
// instruction: a cancel that lands inside the allocator, or inside the
// thread's own exit, leaves the thread waiting for a lock it holds and
// the test waiting for the thread, now and then. In the test programs
// (which export this definition, so the dynamically loaded backend takes
// it) cancellation stays deferred: the reader is still cancelled, at its
// waits on the pipe, never in between.
extern "C" int pthread_setcanceltype(int, int *oldtype)
{
    if (oldtype)
        *oldtype = PTHREAD_CANCEL_DEFERRED;
    return 0;
}

SaneTestScanners::SaneTestScanners(int devices, const QByteArray &settings)
{
    configure(devices, settings);
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(folder().path()));
}

const QTemporaryDir &SaneTestScanners::folder()
{
    static const QTemporaryDir dir;
    if (!dir.isValid())
        throw std::runtime_error("no temporary folder");
    return dir;
}

void SaneTestScanners::configure(int devices, const QByteArray &settings)
{
    const auto write = [](const char *name, const QByteArray &text) {
        QFile file(folder().filePath(QLatin1String(name)));
        // WriteOnly empties an existing file, so a later configure() replaces the earlier
        // settings.
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            throw std::runtime_error("cannot write the scanner configuration");
    };
    write("dll.conf", devices > 0 ? "test\n" : "");
    write("test.conf", "number_of_devices " + QByteArray::number(devices) + "\n" + settings);
}

ScanDialogAnswers::ScanDialogAnswers()
{
    connect(&m_timer, &QTimer::timeout, this, &ScanDialogAnswers::answer);
    m_timer.start(20);
}

void ScanDialogAnswers::answer()
{
    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible())
        return;
    const QString name = dialog->objectName();
    if (name == QLatin1String("ScanSourceDialog")) {
        seen.append(name);
        if (scannerRow < 0) {
            dialog->reject();
            return;
        }
        dialog->findChild<QListWidget *>(QStringLiteral("lstScanner"))->setCurrentRow(scannerRow);
        dialog->accept();
    } else if (name == QLatin1String("ScanDialog")) {
        auto *acquire = dialog->findChild<QPushButton *>(QStringLiteral("btnAcquisisci"));
        if (!acquire->isEnabled())
            return; // scanning already
        QString scanner;
        for (const QLabel *label : dialog->findChildren<QLabel *>())
            if (label->text().contains(QLatin1String("(test:")))
                scanner = label->text().section(QLatin1Char('('), -1).chopped(1);
        seen.append(name + QLatin1Char(' ') + scanner);
        if (!scan) {
            dialog->findChild<QPushButton *>(QStringLiteral("btnAnnulla"))->click();
            return;
        }
        auto *modes = dialog->findChild<QComboBox *>(QStringLiteral("cmbModalita"));
        modesShown.clear();
        for (int i = 0; i < modes->count(); ++i)
            modesShown.append(modes->itemText(i));
        if (!mode.isEmpty())
            modes->setCurrentIndex(modes->findData(mode));
        if (resolution > 0) {
            auto *resolutions = dialog->findChild<QComboBox *>(QStringLiteral("cmbRisoluzione"));
            resolutions->setCurrentIndex(resolutions->findData(resolution));
        }
        QTimer::singleShot(0, acquire, &QPushButton::click);
    }
}
