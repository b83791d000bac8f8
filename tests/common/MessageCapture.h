#pragma once

#include <QMutex>
#include <QStringList>
#include <QtGlobal>

// Collects the Qt debug and warning lines written while it lives, by any
// thread: servers, computer players and level loaders log from their own.
class MessageCapture
{
public:
    MessageCapture();
    ~MessageCapture();

    MessageCapture(const MessageCapture &) = delete;
    MessageCapture &operator=(const MessageCapture &) = delete;

    QStringList lines() const;
    QStringList warnings() const;
    QStringList debugLines() const;
    // Whether any line holds the text.
    bool contains(const QString &text) const;
    // Whether one line is the line, exactly.
    bool hasLine(const QString &line) const;
    // The lines that start with the prefix.
    QStringList starting(const QString &prefix) const;

private:
    struct Line
    {
        QtMsgType type;
        QString text;
    };

    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message);
    QStringList select(bool debug, bool other) const;

    mutable QMutex m_mutex;
    QList<Line> m_lines;
    QtMessageHandler m_previous;
};
