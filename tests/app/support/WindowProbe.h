#pragma once

#include <QImage>
#include <QSize>
#include <QString>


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

    // Input as a user's devices send it, through the XTest extension, at
    // window coordinates; false without the extension or a window.
    bool hasInput() const;
    bool movePointer(int x, int y) const;
    bool click(int x, int y) const;
    // Holds the left button from one point to another in steps, as a drag.
    bool drag(int fromX, int fromY, int toX, int toY, int steps = 10) const;
    // A key by its X key name ("Return", "a", "BackSpace").
    bool pressKey(const char *keyName) const;
    // Plain letters, digits and spaces.
    bool type(const QString &text) const;

private:
    // Xlib's types stay out of the header: its macros clash with other libraries.
    bool search(unsigned long window, const QString &prefix);
    QString titleOf(unsigned long window) const;
    bool toRoot(int x, int y, int *rootX, int *rootY) const;
    void sendButton(bool press) const;

    struct _XDisplay *m_display = nullptr;
    unsigned long m_window = 0;
};
