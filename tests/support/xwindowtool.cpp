// kvqxwin: what the tests that drive a program's real window on a display
// server need besides typed keys and clicks (xdotool gives those):
//
//   kvqxwin grab <window> <file.png>   the window's picture once it has
//                                      stopped changing
//   kvqxwin close <window>             what a window manager's close box
//                                      sends: WM_DELETE_WINDOW
//   kvqxwin colours <window>           how many colours the window's picture
//                                      holds once it has stopped changing (a
//                                      window not yet painted: one)
//   kvqxwin frame <window>             what the window asks of a window
//                                      manager's frame, one line:
//                                      "transient=<id> functions=<bits>
//                                      decorations=<bits> fixed=<0|1>"
//                                      (the Motif hints' bits, -1 when the
//                                      window leaves them to the manager)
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
#include <set>
#include <vector>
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

// The property's 32-bit values (none: empty).
std::vector<uint32_t> Property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name)
{
    std::vector<uint32_t> values;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr);
    if (reply != nullptr && reply->format == 32) {
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

int Frame(xcb_window_t window)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "kvqxwin: no display\n");
        return 1;
    }
    const std::vector<uint32_t> transient = Property(connection, window, XCB_ATOM_WM_TRANSIENT_FOR);
    // Flags, functions, decorations, input mode, status.
    const std::vector<uint32_t> motif = Property(connection, window, Atom(connection, "_MOTIF_WM_HINTS"));
    // Flags, x, y, width, height, minimum width and height, maximum ones.
    const std::vector<uint32_t> normal = Property(connection, window, XCB_ATOM_WM_NORMAL_HINTS);
    const long functions = motif.size() >= 3 && (motif[0] & 1u) != 0 ? static_cast<long>(motif[1]) : -1;
    const long decorations = motif.size() >= 3 && (motif[0] & 2u) != 0 ? static_cast<long>(motif[2]) : -1;
    const bool fixed = normal.size() >= 9 && (normal[0] & 0x30u) == 0x30u && normal[5] == normal[7]
        && normal[6] == normal[8];
    std::printf("transient=%lu functions=%ld decorations=%ld fixed=%d\n",
                transient.empty() ? 0ul : static_cast<unsigned long>(transient[0]), functions, decorations,
                fixed ? 1 : 0);
    xcb_disconnect(connection);
    return 0;
}

// A picture is taken once two grabs in a row agree: a page that is still
// being laid out or painted gives another picture each time.
QImage StillPicture(WId window)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return QImage();
    QImage last = screen->grabWindow(window).toImage();
    for (int tries = 0; tries < 100; ++tries) {
        QThread::msleep(20);
        QImage now = screen->grabWindow(window).toImage();
        if (!now.isNull() && now == last)
            return now;
        last = now;
    }
    std::fprintf(stderr, "kvqxwin: the window kept changing\n");
    return QImage();
}

int Grab(int argc, char** argv, WId window, const char* file)
{
    QGuiApplication app(argc, argv);
    const QImage picture = StillPicture(window);
    return !picture.isNull() && picture.save(QString::fromLocal8Bit(file)) ? 0 : 1;
}

int Colours(int argc, char** argv, WId window)
{
    QGuiApplication app(argc, argv);
    const QImage picture = StillPicture(window).convertToFormat(QImage::Format_RGB32);
    if (picture.isNull())
        return 1;
    std::set<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        colours.insert(line, line + picture.width());
    }
    std::printf("%zu\n", colours.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "close") == 0)
        return Close(static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 10)));
    if (argc >= 3 && std::strcmp(argv[1], "frame") == 0)
        return Frame(static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 10)));
    if (argc >= 3 && std::strcmp(argv[1], "colours") == 0) {
        qputenv("QT_QPA_PLATFORM", QByteArray("xcb"));
        return Colours(argc, argv, static_cast<WId>(std::strtoul(argv[2], nullptr, 10)));
    }
    if (argc >= 4 && std::strcmp(argv[1], "grab") == 0) {
        qputenv("QT_QPA_PLATFORM", QByteArray("xcb"));
        return Grab(argc, argv, static_cast<WId>(std::strtoul(argv[2], nullptr, 10)), argv[3]);
    }
    std::fprintf(stderr, "usage: kvqxwin grab <window> <file.png> | close <window> | frame <window> | colours <window>\n");
    return 2;
}
