// kvqxwin: what the tests that drive a program's real window on a display
// server need besides typed keys and clicks (xdotool gives those):
//
//   kvqxwin grab <window> <file.png>   the window's picture once it has
//                                      stopped changing
//   kvqxwin close <window>             what a window manager's close box
//                                      sends: WM_DELETE_WINDOW
//
// <window> is the X window id in decimal, as xdotool prints it.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

int Close(xcb_window_t window)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "kvqxwin: no display\n");
        return 1;
    }
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = Atom(connection, "WM_PROTOCOLS");
    event.data.data32[0] = Atom(connection, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
    xcb_disconnect(connection);
    return 0;
}

// A picture is taken once two grabs in a row agree: a page that is still
// being laid out or painted gives another picture each time.
int Grab(int argc, char** argv, WId window, const char* file)
{
    QGuiApplication app(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return 1;
    QImage last = screen->grabWindow(window).toImage();
    for (int tries = 0; tries < 100; ++tries) {
        QThread::msleep(20);
        QImage now = screen->grabWindow(window).toImage();
        if (!now.isNull() && now == last)
            return now.save(QString::fromLocal8Bit(file)) ? 0 : 1;
        last = now;
    }
    std::fprintf(stderr, "kvqxwin: the window kept changing\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "close") == 0)
        return Close(static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 10)));
    if (argc >= 4 && std::strcmp(argv[1], "grab") == 0) {
        qputenv("QT_QPA_PLATFORM", QByteArray("xcb"));
        return Grab(argc, argv, static_cast<WId>(std::strtoul(argv[2], nullptr, 10)), argv[3]);
    }
    std::fprintf(stderr, "usage: kvqxwin grab <window> <file.png> | close <window>\n");
    return 2;
}
