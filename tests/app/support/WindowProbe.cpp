/*
 * Opens a display connection of its own, looks for a window by title and keeps its id for the
 * other calls. A successful find has to come first: without a window the readers return empty
 * values and the input calls false. Pointer input is turned from window to root coordinates and
 * sent through XTest, then flushed and followed by a short pause, so the other program sees the
 * events one after another.
 */
#include "WindowProbe.h"

// Qt before Xlib, whose macros clash with Qt's names.
#include <QThread>

#include <X11/Xlib.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstddef>
#include <cstring>

namespace {

// Gives the program time to take each event in before the next one.
constexpr int EventGapMs = 30;

} // namespace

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
    // The text is copied into the QString before XFree releases the property's buffer, which
    // belongs to the caller.
    const QString title = QString::fromUtf8(reinterpret_cast<const char *>(property.value), int(property.nitems));
    XFree(property.value);
    return title;
}

// Goes depth first, a window before its children, and stores the first match in m_window. Unmapped
// windows fail the test themselves, but their children are still visited.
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
    for (unsigned int i = 0; i < count && !found; ++i)
        found = search(children[i], prefix);
    // XQueryTree hands the list to the caller, so it is freed here, after the recursion has
    // finished with it.
    if (children)
        XFree(children);
    return found;
}

bool WindowProbe::find(const QString &prefix)
{
    // Cleared first, so a failed search does not leave the window of an earlier one in use.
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
    XImage *image =
        XGetImage(m_display, m_window, 0, 0, unsigned(extent.width()), unsigned(extent.height()), AllPlanes, ZPixmap);
    if (!image)
        return QImage();
    QImage picture(extent, QImage::Format_RGB32);
    // The tests poll the window's picture: rows that already hold QRgb's layout are
    // copied whole, any other layout is read pixel by pixel.
    const bool rgb32 = image->bits_per_pixel == 32 && image->byte_order == LSBFirst && image->red_mask == 0xff0000
        && image->green_mask == 0xff00 && image->blue_mask == 0xff;
    for (int y = 0; y < extent.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        if (rgb32) {
            // The source row is found through bytes_per_line, since X may pad rows beyond width *
            // 4. The fourth byte carries no alpha, so the loop below sets it to opaque.
            std::memcpy(line, image->data + std::ptrdiff_t(y) * image->bytes_per_line, size_t(extent.width()) * 4);
            for (int x = 0; x < extent.width(); ++x)
                line[x] |= 0xff000000u;
        } else {
            for (int x = 0; x < extent.width(); ++x)
                line[x] = QRgb(XGetPixel(image, x, y)) | 0xff000000u;
        }
    }
    XDestroyImage(image);
    return picture;
}

void WindowProbe::requestClose() const
{
    if (!m_window)
        return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = m_window;
    // The protocol's name goes into message_type and the request itself into the first data word;
    // format 32 makes Xlib read the data as longs.
    event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(m_display, m_window, False, NoEventMask, &event);
    XFlush(m_display);
}

bool WindowProbe::hasInput() const
{
    int event = 0, error = 0, major = 0, minor = 0;
    return m_display && m_window && XTestQueryExtension(m_display, &event, &error, &major, &minor);
}

// XTest places the pointer on the screen, not in a window, so the point is translated on each call
// and follows a window that has moved. The hasInput check comes first and guards the display and
// window used after it.
bool WindowProbe::toRoot(int x, int y, int *rootX, int *rootY) const
{
    Window child = 0;
    return hasInput()
           && XTranslateCoordinates(m_display, m_window, DefaultRootWindow(m_display), x, y, rootX, rootY, &child);
}

bool WindowProbe::movePointer(int x, int y) const
{
    int rootX = 0, rootY = 0;
    if (!toRoot(x, y, &rootX, &rootY))
        return false;
    XTestFakeMotionEvent(m_display, -1, rootX, rootY, CurrentTime);
    XFlush(m_display);
    QThread::msleep(EventGapMs);
    return true;
}

void WindowProbe::sendButton(bool press) const
{
    XTestFakeButtonEvent(m_display, 1, press ? True : False, CurrentTime);
    XFlush(m_display);
    QThread::msleep(EventGapMs);
}

bool WindowProbe::click(int x, int y) const
{
    if (!movePointer(x, y))
        return false;
    sendButton(true);
    sendButton(false);
    return true;
}

bool WindowProbe::drag(int fromX, int fromY, int toX, int toY, int steps) const
{
    if (!movePointer(fromX, fromY))
        return false;
    sendButton(true);
    // Multiplying before dividing keeps the path even and ends it exactly on the target: from 0 to
    // 105 in 10 steps, the first stop is 10 and the last 105.
    for (int i = 1; i <= steps; ++i)
        movePointer(fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps);
    sendButton(false);
    return true;
}

bool WindowProbe::pressKey(const char *keyName) const
{
    const KeySym symbol = XStringToKeysym(keyName);
    // Code 0 stands for an unknown name, a symbol without a key and missing input alike, and
    // nothing is sent for it.
    const KeyCode code = symbol == NoSymbol || !hasInput() ? 0 : XKeysymToKeycode(m_display, symbol);
    if (code == 0)
        return false;
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    XFlush(m_display);
    QThread::msleep(EventGapMs);
    return true;
}

bool WindowProbe::type(const QString &text) const
{
    for (QChar c : text) {
        // A letter or digit is its own X key name, but a space has to be spelled out. Typing stops
        // at the first character without a key, with those before it already sent.
        const QByteArray name = c == QLatin1Char(' ') ? QByteArray("space") : QString(c).toLatin1();
        if (!pressKey(name.constData()))
            return false;
    }
    return true;
}
