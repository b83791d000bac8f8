/*
 * Finds a window on an X display by the start of its title, then measures, photographs or closes
 * it over a connection of its own. find has to succeed first: it stores the window that the other
 * calls work on. When the display could not be opened, find fails and leaves no window.
 */
#include "WindowProbe.h"

#include <X11/Xlib.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

WindowProbe::WindowProbe(const QString &display)
    : m_display(XOpenDisplay(display.toLatin1().constData()))
{
}

WindowProbe::~WindowProbe()
{
    if (m_display)
        XCloseDisplay(m_display);
}

QString WindowProbe::titleOf(unsigned long window) const
{
    XTextProperty property{};
    if (!XGetWMName(m_display, window, &property) || !property.value)
        return QString();
    const QString title = QString::fromUtf8(reinterpret_cast<const char *>(property.value), int(property.nitems));
    XFree(property.value);
    return title;
}

// Goes depth first and tests the window before its children, so a match at any depth is found,
// even inside a window manager's frame. Windows that are not viewable are passed over, though
// their children are still searched.
bool WindowProbe::search(unsigned long window, const QString &prefix)
{
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(m_display, window, &attributes) && attributes.map_state == IsViewable
        && titleOf(window).startsWith(prefix)) {
        m_window = window;
        return true;
    }
    Window root = 0, parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(m_display, window, &root, &parent, &children, &count))
        return false;
    bool found = false;
    // A match ends the loop rather than the function, so the child list is still freed.
    for (unsigned int i = 0; i < count && !found; ++i)
        found = search(children[i], prefix);
    if (children)
        XFree(children);
    return found;
}

bool WindowProbe::find(const QString &prefix)
{
    // Forgets the earlier match, so a failed search does not leave the other calls on an old
    // window.
    m_window = 0;
    return m_display && search(DefaultRootWindow(m_display), prefix);
}

QString WindowProbe::title() const
{
    return m_window ? titleOf(m_window) : QString();
}

QSize WindowProbe::size() const
{
    XWindowAttributes attributes{};
    if (!m_window || !XGetWindowAttributes(m_display, m_window, &attributes))
        return QSize();
    return QSize(attributes.width, attributes.height);
}

QImage WindowProbe::grab() const
{
    const QSize extent = size();
    if (extent.isEmpty())
        return QImage();
    // X refuses this with a BadMatch error unless the window is viewable and lies wholly on the
    // screen.
    XImage *image = XGetImage(m_display, m_window, 0, 0, unsigned(extent.width()), unsigned(extent.height()),
                              AllPlanes, ZPixmap);
    if (!image)
        return QImage();
    QImage picture(extent, QImage::Format_RGB32);
    for (int y = 0; y < extent.height(); ++y) {
        // The pixel value is taken as RGB as it stands, which suits a 24-bit TrueColor screen with
        // red in the high byte; the mask makes it opaque.
        for (int x = 0; x < extent.width(); ++x)
            picture.setPixel(x, y, QRgb(XGetPixel(image, x, y)) | 0xff000000u);
    }
    XDestroyImage(image);
    return picture;
}

void WindowProbe::requestClose() const
{
    if (!m_window)
        return;
    // Sends the message a window manager sends for its close button, so the program can shut down
    // by itself instead of losing its window.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = m_window;
    event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(m_display, m_window, False, NoEventMask, &event);
    // XSendEvent only queues the request, and nothing here waits for a reply that would push it
    // out.
    XFlush(m_display);
}
