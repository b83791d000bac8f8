#pragma once

#include <QString>
#include <QStringList>

// The recently used server hosts, most recent first, kept in "history.tq" in
// the working directory: one host per line, at most three.
class HostHistory : public QStringList
{
public:
    // A file that cannot be read leaves the list empty.
    void load();
    // A file that cannot be written is left alone.
    void save() const;
    // The stored hosts with host put first; only for the host list shown.
    QStringList listWith(const QString &host);
    // Puts host first and writes the file; an empty host does nothing.
    void add(const QString &host);

    static constexpr int MaxHosts = 3;
};
