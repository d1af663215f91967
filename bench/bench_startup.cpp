// The main program's start as a user pays it.
//
// In process (Google Benchmark): the start-up sequence of the main window's
// first activation over a database of the shipped size (the reference data
// included), warm (the database is there) and first (a fresh installation:
// the database and its workgroup file are made), and one password check, of
// which a warm start makes two (the workgroup account's name and password)
// and a first start four.
//
// Whole process, for timing from outside:
//   bench_startup --whole FOLDER   one start of the real program (entry,
//                                  splash, every form, the start-up) over
//                                  the program folder FOLDER, ended once
//                                  the main window has painted
//   bench_startup --qt-floor       one Qt window with a line of text shown
//                                  and painted: what any Qt program pays
//                                  before our work
// The figure of our own work is the first minus the second.
#include "app/Avvio.h"
#include "app/Forms.h"
#include "app/Tolvanera.h"
#include "core/DB.h"
#include "core/schema/SystemTables.h"
#include "platform/db/PasswordHash.h"
#include "platform/db/Workgroup.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

const QString Account = QStringLiteral("account di prova");

// A program folder with the installation settings; with `database`, also a
// database beside it that percorso.txt names.
std::unique_ptr<QTemporaryDir> programFolder(bool database)
{
    auto folder = std::make_unique<QTemporaryDir>();
    QFile ini(folder->filePath(QStringLiteral("Tolvanera.ini")));
    if (!ini.open(QIODevice::WriteOnly) || ini.write("[Database]\nAccount=" + Account.toUtf8() + "\n") < 0)
        qFatal("cannot write the settings");
    ini.close();
    if (database) {
        const QString path = folder->filePath(QStringLiteral("archivio.mdb"));
        CreateSystemDatabase(path);
        db::createWorkgroupFile(folder->filePath(QStringLiteral("zor.mdw")), Account, Account);
        QFile settings(folder->filePath(QStringLiteral("percorso.txt")));
        if (!settings.open(QIODevice::WriteOnly) || settings.write(path.toUtf8() + "\r\n") < 0)
            qFatal("cannot write percorso.txt");
    }
    qputenv("TOLVANERA_PROGRAM_FOLDER", folder->path().toUtf8());
    return folder;
}

void runStartup(benchmark::State &state)
{
    Tform_DB data;
    Avvio avvio(data, AvvioUi{});
    if (avvio.FormActivate() != Avvio::Esito::Completato)
        state.SkipWithError("start-up failed");
}

void BM_WarmStartup(benchmark::State &state)
{
    const auto folder = programFolder(true);
    for (auto _ : state)
        runStartup(state);
}
BENCHMARK(BM_WarmStartup)->Unit(benchmark::kMillisecond);

void BM_FirstStartup(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = programFolder(false);
        state.ResumeTiming();
        runStartup(state);
        state.PauseTiming();
        folder.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstStartup)->Unit(benchmark::kMillisecond);

void BM_PasswordCheck(benchmark::State &state)
{
    const QString stored = db::hashPassword(Account);
    for (auto _ : state)
        benchmark::DoNotOptimize(db::verifyPassword(Account, stored));
}
BENCHMARK(BM_PasswordCheck)->Unit(benchmark::kMillisecond);

// Ends the event loop once the watched window has painted.
class QuitAfterPaint : public QObject {
public:
    explicit QuitAfterPaint(QString objectName) : m_objectName(std::move(objectName)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == m_objectName)
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return false;
    }

private:
    QString m_objectName;
};

int wholeStart(const char *folder)
{
    qputenv("TOLVANERA_PROGRAM_FOLDER", folder);
    QuitAfterPaint quit(QStringLiteral("Form1"));
    qApp->installEventFilter(&quit);
    return WinMain(CreateProgramForms);
}

// A window with a line of text, so that the fonts are found and loaded as
// for any window that shows words.
int qtFloor()
{
    QLabel window(QStringLiteral("Tolvanera"));
    window.setObjectName(QStringLiteral("Finestra"));
    window.resize(860, 520);
    QuitAfterPaint quit(window.objectName());
    window.installEventFilter(&quit);
    window.show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--whole") == 0)
        return wholeStart(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "--qt-floor") == 0)
        return qtFloor();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
