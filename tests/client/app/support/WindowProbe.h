#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <X11/Xlib.h>

// Looks at another program's windows on an X display the way a user's desktop
// does: finds a top-level window by its title, reads its size and pixels and
// asks it to close.
class WindowProbe
{
public:
    explicit WindowProbe(const QString &display);
    ~WindowProbe();

    WindowProbe(const WindowProbe &) = delete;
    WindowProbe &operator=(const WindowProbe &) = delete;

    bool isOpen() const { return m_display != nullptr; }
    // The first mapped window whose title starts with prefix; false when none.
    bool find(const QString &prefix);
    QString title() const;
    QSize size() const;
    QImage grab() const;
    // WM_DELETE_WINDOW, as a window manager's close button sends it.
    void requestClose() const;

private:
    bool search(Window window, const QString &prefix);
    QString titleOf(Window window) const;

    ::Display *m_display = nullptr;
    Window m_window = 0;
};
