/*
 * Keeps the list of recent hosts in a small text file and treats the file as the truth: listWith
 * and add load it again before they build their result. load takes the first distinct hosts within
 * the limits and warns when a line is too long or the file is cut off; save replaces the file in
 * one step.
 */
#include "menu/pages/HostHistory.h"

#include <QByteArrayList>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace {

const char *const fileName = "history.tq";

} // namespace

void HostHistory::load()
{
    clear();
    QFile file(QString::fromLatin1(fileName));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QByteArrayList lines = file.read(ReadLimit).split('\n');
    const bool cut = !file.atEnd();
    // The last line read may go on past the limit.
    if (cut)
        lines.removeLast();
    // Reaching the read limit is reported just like an overlong line.
    bool ignored = cut;
    for (const QByteArray &bytes : std::as_const(lines)) {
        const QString line = QString::fromUtf8(bytes);
        ignored = ignored || line.size() > MaxHostLength;
        if (count() < MaxHosts && line.size() <= MaxHostLength && !line.trimmed().isEmpty() && !contains(line))
            append(line);
    }
    if (ignored)
        qWarning("HostHistory::load: %s: lines longer than %d characters or past its first %d bytes are ignored",
            fileName, MaxHostLength, int(ReadLimit));
}

void HostHistory::save() const
{
    // Written beside the old file and put in its place only when whole; a
    // failed flush is checked here, as commit would take the file as whole.
    QSaveFile file(QString::fromLatin1(fileName));
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        QTextStream out(&file);
        for (const QString &host : *this)
            out << host << "\n";
        out.flush();
        if (file.flush() && file.commit())
            return;
    }
    qWarning("HostHistory::save: %s not written: %s", fileName, qPrintable(file.errorString()));
}

QStringList HostHistory::listWith(const QString &host)
{
    load();
    // The result is not cut to MaxHosts: three stored hosts and a new one make four.
    QStringList hosts = *this;
    hosts.removeAll(host);
    hosts.prepend(host);
    return hosts;
}

void HostHistory::add(const QString &host)
{
    if (host.isEmpty())
        return;
    load();
    // With a, b, c stored, adding d gives d, a, b and adding c gives c, a, b.
    QStringList hosts{host};
    for (const QString &stored : std::as_const(*this)) {
        if (hosts.count() < MaxHosts && stored != host)
            hosts.append(stored);
    }
    QStringList::operator=(hosts);
    save();
}
