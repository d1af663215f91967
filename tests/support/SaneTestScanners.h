#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

// The SANE library's "test" backend as the scanners of a test: a
// configuration folder of the test's own (SANE_CONFIG_DIR) whose dll.conf
// lists only "test", with the given number of devices (test:0, test:1 ...;
// none lists no backend at all) and further lines of the backend's own
// settings. The library reads
// SANE_CONFIG_DIR once per process, so every instance of a test program
// shares one folder, which lives until the program ends.
class SaneTestScanners {
public:
    explicit SaneTestScanners(int devices, const QByteArray &settings = {});
    void configure(int devices, const QByteArray &settings = {});

private:
    static const QTemporaryDir &folder();
};

// Answers our scan dialogs while it lives, as a user would: in the
// scanner choice it takes `scannerRow` (cancels when -1); in the scan
// dialog it picks the mode whose device value is `mode` and the
// `resolution` (when given) and scans, or cancels; `modesShown` holds the
// mode names the last scan dialog showed. `seen` lists
// the dialogs in the order they came, by object name, with the scanner
// line of each scan dialog ("ScanDialog test:1").
class ScanDialogAnswers : public QObject {
    Q_OBJECT
public:
    ScanDialogAnswers();

    int scannerRow = 0;
    bool scan = true;
    QString mode;
    int resolution = 0; // dots per inch
    QStringList seen;
    QStringList modesShown;

private:
    void answer();
    QTimer m_timer;
};
