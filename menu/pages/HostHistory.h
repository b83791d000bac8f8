#pragma once

#include <QString>
#include <QStringList>

// The recently used server hosts, most recent first, kept in "history.tq" in
// the working directory: one host per line, at most three. Only the file's
// first ReadLimit bytes are read, and a longer line than MaxHostLength is no host.
class HostHistory : public QStringList {
public:
    // A file that cannot be read leaves the list empty.
    void load();
    // A file that cannot be written whole is left as it was.
    void save() const;
    // The stored hosts with host put first; only for the host list shown.
    QStringList listWith(const QString &host);
    // Puts host first and writes the file; an empty host does nothing.
    void add(const QString &host);

    static constexpr int MaxHosts = 3;
    // Beyond the longest name a host can have.
    static constexpr int MaxHostLength = 255;
    static constexpr qint64 ReadLimit = 16 * 1024;
};
