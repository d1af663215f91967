#include "platform/system/Windows.h"
#include "platform/ui/Form.h"

#include <QtTest>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdio>

// Runs on an X server of its own (Xvfb) so that real windows of other
// processes can be found and closed. The test program doubles as that other
// program: started with "--window TITLE" it shows one window with that title,
// tells its window id and ends when the window is closed.
namespace {

int ShowWindow(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QString::fromUtf8(argv[2]));
    window.resize(120, 80);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 2;
    std::printf("%llu\n", static_cast<unsigned long long>(window.winId()));
    std::fflush(stdout);
    return app.exec();
}

// An X server for this run only; DISPLAY then names it.
class XServer
{
public:
    bool start()
    {
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                               QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                               QStringLiteral("-screen"), QStringLiteral("0"),
                                               QStringLiteral("640x480x24")});
        if (!m_server.waitForStarted() || !m_server.waitForReadyRead(20000))
            return false;
        const QByteArray number = m_server.readLine().trimmed();
        qputenv("DISPLAY", ":" + number);
        return !number.isEmpty();
    }

    ~XServer()
    {
        m_server.terminate();
        m_server.waitForFinished();
    }

private:
    QProcess m_server;
};

} // namespace

class TestCloseWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void closesOnlyTheWindowWithThatTitle();
    void findsTheWindowInsideAFrame();
    void noSuchWindow();
    void frameOffersOnlyTheButtonsAsked_data();
    void frameOffersOnlyTheButtonsAsked();

private:
    // Starts another program showing a window; returns its X window id.
    xcb_window_t showWindow(QProcess &program, const QString &title);
    void endWindow(QProcess &program, const QString &title);
};

xcb_window_t TestCloseWindow::showWindow(QProcess &program, const QString &title)
{
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--window"), title});
    if (!program.waitForStarted() || !program.waitForReadyRead(20000))
        return XCB_WINDOW_NONE;
    return xcb_window_t(program.readLine().trimmed().toULongLong());
}

void TestCloseWindow::endWindow(QProcess &program, const QString &title)
{
    QVERIFY(sys::CloseWindowTitled(title));
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

void TestCloseWindow::closesOnlyTheWindowWithThatTitle()
{
    QProcess companion;
    QProcess similar;
    QVERIFY(showWindow(companion, QStringLiteral("Pranovelsk")));
    QVERIFY(showWindow(similar, QStringLiteral("Pranovelsk - archivio")));

    endWindow(companion, QStringLiteral("Pranovelsk"));
    QVERIFY(!similar.waitForFinished(500));
    QCOMPARE(similar.state(), QProcess::Running);

    endWindow(similar, QStringLiteral("Pranovelsk - archivio"));
}

void TestCloseWindow::findsTheWindowInsideAFrame()
{
    // What a window manager does: the program's window inside a frame
    // window that belongs to someone else.
    QProcess companion;
    const xcb_window_t window = showWindow(companion, QStringLiteral("Pranovelsk"));
    QVERIFY(window);
    xcb_connection_t *connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t frame = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, frame, screen->root, 0, 0, 200, 150, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_map_window(connection, frame);
    xcb_reparent_window(connection, window, frame, 4, 20);
    xcb_flush(connection);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

    endWindow(companion, QStringLiteral("Pranovelsk"));
    xcb_destroy_window(connection, frame);
    xcb_flush(connection);
}

void TestCloseWindow::noSuchWindow()
{
    QWidget own;
    own.setWindowTitle(QStringLiteral("Tolvanera"));
    own.show();
    QVERIFY(QTest::qWaitForWindowExposed(&own));
    QVERIFY(!sys::CloseWindowTitled(QStringLiteral("Pranovelsk")));
    QVERIFY(own.isVisible());
}

void TestCloseWindow::frameOffersOnlyTheButtonsAsked_data()
{
    QTest::addColumn<int>("borderIcons");
    QTest::addColumn<quint32>("functions");
    // move 4 and resize 2 always; close 32, minimise 8, maximise 16
    QTest::newRow("no close box") << int(ui::Form::biHelp) << quint32(4 | 2);
    QTest::newRow("close box") << int(ui::Form::biSystemMenu) << quint32(4 | 2 | 32);
    QTest::newRow("main window") << int(ui::Form::biSystemMenu | ui::Form::biMinimize | ui::Form::biMaximize | ui::Form::biHelp)
                                 << quint32(4 | 2 | 32 | 8 | 16);
}

// The window manager reads the functions it may offer from the Motif
// hints: a form without a close box asks for no close function at all.
void TestCloseWindow::frameOffersOnlyTheButtonsAsked()
{
    QFETCH(int, borderIcons);
    QFETCH(quint32, functions);
    ui::Form form;
    form.setBorderIcons(borderIcons);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    xcb_connection_t *connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const char name[] = "_MOTIF_WM_HINTS";
    auto *atomReply = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr);
    QVERIFY(atomReply);
    const xcb_atom_t atom = atomReply->atom;
    std::free(atomReply);
    auto *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, xcb_window_t(form.winId()), atom, atom, 0, 5), nullptr);
    QVERIFY(reply);
    const bool complete = xcb_get_property_value_length(reply) == 20;
    const auto *hints = static_cast<const quint32 *>(xcb_get_property_value(reply));
    const quint32 given = complete ? hints[0] & 1u : 0, offered = complete ? hints[1] : 0;
    std::free(reply);
    QCOMPARE(given, 1u); // the functions are given
    QCOMPARE(offered, functions);
    form.Close();
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    if (argc > 2 && QByteArray(argv[1]) == "--window")
        return ShowWindow(argc, argv);
    XServer server;
    if (!server.start()) {
        std::fprintf(stderr, "Xvfb could not be started\n");
        return 1;
    }
    QApplication app(argc, argv);
    TestCloseWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_closewindow.moc"
