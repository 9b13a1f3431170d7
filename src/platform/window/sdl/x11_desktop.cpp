/*
 * Talks to the X server named by $DISPLAY to list, show and activate other processes' top-level
 * windows. Each public call opens its own Connection and closes it on return, so no display handle
 * is shared between threads or kept between calls. The first connection also installs a
 * process-wide handler that swallows X errors. ReadProperty is the one path for reading 32-bit
 * window properties: the client list, each window's process id, and the window-manager check that
 * decides how activation is done.
 */
#include "platform/window/sdl/x11_desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "platform/window/window_types.h"

namespace platform::x11 {
namespace {

// A window may vanish between listing and use; its errors must not end the
// process, as Xlib's default handler would.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

class Connection {
public:
    // The error handler is installed once per process, before any display opens; an unset or empty
    // DISPLAY leaves display_ null, and every caller checks for that before use.
    Connection() {
        static std::once_flag once;
        std::call_once(once, [] { XSetErrorHandler(IgnoreErrors); });
        const char* name = std::getenv("DISPLAY");
        if (name != nullptr && name[0] != '\0') display_ = XOpenDisplay(name);
    }
    ~Connection() {
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Display* get() const { return display_; }

private:
    Display* display_ = nullptr;
};

// The property's items (32-bit formats come as longs), or nothing.
std::vector<unsigned long> ReadProperty(Display* display, Window window, const char* name, Atom type) {
    std::vector<unsigned long> items;
    // Passing True means an atom the server has never seen yields None and an empty result,
    // instead of creating the atom.
    const Atom property = XInternAtom(display, name, True);
    if (property == None) return items;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // At most 1 << 16 items are requested; a longer property yields only that many, and the rest
    // counted in remaining is ignored.
    if (XGetWindowProperty(display, window, property, 0, 1 << 16, False, type, &actualType, &format, &count,
                           &remaining, &data) == Success &&
        actualType == type && format == 32 && data != nullptr) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        items.assign(values, values + count);
    }
    // Data may come back even when the type or format did not match, so it is freed on every path.
    if (data != nullptr) XFree(data);
    return items;
}

bool HasWindowManager(Display* display) {
    return !ReadProperty(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty();
}

}  // namespace

std::vector<ForeignWindow> ListTopLevelWindows() {
    std::vector<ForeignWindow> windows;
    Connection connection;
    Display* display = connection.get();
    if (display == nullptr) return windows;
    const Window root = DefaultRootWindow(display);
    std::vector<unsigned long> ids = ReadProperty(display, root, "_NET_CLIENT_LIST", XA_WINDOW);
    if (ids.empty()) {
        Window rootReturn = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        // XQueryTree returns zero on failure, which leaves ids empty and the returned list empty.
        if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) && children != nullptr) {
            ids.assign(children, children + count);
            std::reverse(ids.begin(), ids.end());  // the tree lists the bottom window first
        }
        if (children != nullptr) XFree(children);
    }
    for (unsigned long id : ids) {
        ForeignWindow window;
        window.id = id;
        const auto pid = ReadProperty(display, id, "_NET_WM_PID", XA_CARDINAL);
        if (!pid.empty()) window.processId = static_cast<DWORD>(pid.front());
        windows.push_back(window);
    }
    return windows;
}

bool ShowTopLevelWindow(std::uint64_t id, int command) {
    Connection connection;
    Display* display = connection.get();
    if (display == nullptr) return false;
    const auto window = static_cast<Window>(id);
    if (command == SW_HIDE) {
        XUnmapWindow(display, window);
    } else if (command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE) {
        XIconifyWindow(display, window, DefaultScreen(display));
    } else {
        XMapRaised(display, window);
    }
    // Flushes the request before the connection closes; true is returned even if the window has
    // gone, since its errors go to the ignoring handler.
    XSync(display, False);
    return true;
}

bool ActivateTopLevelWindow(std::uint64_t id) {
    Connection connection;
    Display* display = connection.get();
    if (display == nullptr) return false;
    const auto window = static_cast<Window>(id);
    const Window root = DefaultRootWindow(display);
    const Atom activeWindow = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    // With a window manager, the request is a _NET_ACTIVE_WINDOW client message sent to the root
    // for the manager to act on. Without one, the window is raised and synced before focus is set,
    // so the focus request meets a mapped window.
    if (HasWindowManager(display)) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = activeWindow;
        event.xclient.format = 32;
        event.xclient.data.l[0] = 1;  // a request from an application
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else {
        XMapRaised(display, window);
        XSync(display, False);
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
    }
    XSync(display, False);
    return true;
}

}  // namespace platform::x11
