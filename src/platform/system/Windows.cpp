/*
 * Searches the X server's window tree for a window to close, and steers this program's own Qt
 * widgets with a sent F1 key or a raise to the front. CloseWindowTitled() borrows Qt's X
 * connection and builds a short-lived X11 object on it, whose constructor looks up the atoms;
 * find() then searches from the root and requestClose() sends the message. Each query waits for
 * the server's answer, and a failed reply counts as an empty result, not as an error.
 */
#include "platform/system/Windows.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace sys {

namespace {

constexpr xcb_window_t NoWindow = XCB_WINDOW_NONE;

// How deep below the root a titled window is looked for.
constexpr int FrameLevels = 3;

// xcb hands replies over in malloc'ed memory.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> TakeReply(T *reply)
{
    return Reply<T>(reply, &std::free);
}

// One X server connection with the atoms that finding and closing a window
// need.
struct X11
{
    // Each atom() call waits for the server, so building this object costs four round trips.
    // CloseWindowTitled() makes one per call and uses it for the whole search.
    explicit X11(xcb_connection_t *connection)
        : connection(connection),
          netWmName(atom("_NET_WM_NAME")),
          utf8String(atom("UTF8_STRING")),
          wmProtocols(atom("WM_PROTOCOLS")),
          wmDeleteWindow(atom("WM_DELETE_WINDOW"))
    {
    }

    xcb_atom_t atom(const char *name) const
    {
        // With 0 as the second argument the server creates an atom it does not know yet, so
        // XCB_ATOM_NONE is left for a failed request.
        auto cookie = xcb_intern_atom(connection, 0, std::strlen(name), name);
        auto reply = TakeReply(xcb_intern_atom_reply(connection, cookie, nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    QByteArray property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) const
    {
        // The length counts 32-bit units: at most 1024 * 4 = 4096 bytes are read, and the rest of
        // a longer property is left out.
        auto cookie = xcb_get_property(connection, 0, window, name, type, 0, 1024);
        auto reply = TakeReply(xcb_get_property_reply(connection, cookie, nullptr));
        // A window without the property still answers, with type none. If the property has another
        // type than the one asked for, the reply carries no bytes, so the result is empty then
        // too.
        if (!reply || reply->type == XCB_ATOM_NONE)
            return {};
        const auto *bytes = static_cast<const char *>(xcb_get_property_value(reply.get()));
        return QByteArray(bytes, xcb_get_property_value_length(reply.get()));
    }

    // The title as a modern desktop sets it, else the old Latin-1 one.
    QString title(xcb_window_t window) const
    {
        const QByteArray modern = property(window, netWmName, utf8String);
        if (!modern.isEmpty())
            return QString::fromUtf8(modern);
        return QString::fromLatin1(property(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING));
    }

    bool acceptsCloseRequest(xcb_window_t window) const
    {
        const QByteArray protocols = property(window, wmProtocols, XCB_ATOM_ATOM);
        const auto *atoms = reinterpret_cast<const xcb_atom_t *>(protocols.constData());
        // The property is a packed array of four-byte atoms, so 8 bytes give a count of 2. An
        // empty property gives 0, and the search ends at once with false.
        const auto count = protocols.size() / qsizetype(sizeof(xcb_atom_t));
        return std::find(atoms, atoms + count, wmDeleteWindow) != atoms + count;
    }

    // Children from the topmost down.
    QList<xcb_window_t> children(xcb_window_t window) const
    {
        auto reply = TakeReply(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
        if (!reply)
            return {};
        const xcb_window_t *first = xcb_query_tree_children(reply.get());
        QList<xcb_window_t> list(first, first + xcb_query_tree_children_length(reply.get()));
        // The server lists children from the bottom of the stack up.
        std::reverse(list.begin(), list.end());
        return list;
    }

    // A window manager puts each program's window inside a frame of its
    // own, so the titled window may lie a level or two below the root.
    xcb_window_t find(xcb_window_t parent, const QString &wanted, int levels) const
    {
        // Depth first: a match inside the topmost child wins over a sibling below it. With levels
        // at 3 the root's children, their children and one more generation are looked at; the last
        // one, at levels 1, is not entered further.
        for (xcb_window_t window : children(parent)) {
            if (title(window) == wanted && acceptsCloseRequest(window))
                return window;
            if (levels > 1) {
                if (const xcb_window_t inner = find(window, wanted, levels - 1))
                    return inner;
            }
        }
        return NoWindow;
    }

    void requestClose(xcb_window_t window) const
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = wmProtocols;
        event.data.data32[0] = wmDeleteWindow;
        event.data.data32[1] = XCB_CURRENT_TIME;
        // An empty event mask sends the message to the client that created the window. xcb only
        // queues requests, hence the flush: without it the message could wait in the buffer.
        xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
        xcb_flush(connection);
    }

    // Stays the first member: members are initialised in this order, and atom() needs the
    // connection for the four below.
    xcb_connection_t *connection;
    xcb_atom_t netWmName;
    xcb_atom_t utf8String;
    xcb_atom_t wmProtocols;
    xcb_atom_t wmDeleteWindow;
};

} // namespace

bool CloseWindowTitled(const QString &title)
{
    const auto *native = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // An empty title would match windows that have no title at all. Outside X11 there is no native
    // interface, so native is null.
    if (title.isEmpty() || !native || !native->connection())
        return false;
    const X11 x11(native->connection());
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(x11.connection)).data;
    const xcb_window_t window = screen ? x11.find(screen->root, title, FrameLevels) : NoWindow;
    if (window == NoWindow)
        return false;
    x11.requestClose(window);
    return true;
}

void SendF1Key()
{
    QPointer<QWidget> target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    if (!target)
        return;
    // sendEvent() delivers before it returns and does not take ownership, so both events can live
    // on the stack.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    // Answering the press (a help window, a form closing) may have deleted it.
    if (!target)
        return;
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

void BringToFront(QWidget *window)
{
    // Only the minimised bit is cleared, so a window that was maximised before comes back
    // maximised.
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}

} // namespace sys
