#include "menu/pages/HostHistory.h"

#include <QFile>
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
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (count() < MaxHosts && !line.trimmed().isEmpty() && !contains(line))
            append(line);
    }
}

void HostHistory::save() const
{
    QFile file(QString::fromLatin1(fileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
    QTextStream out(&file);
    for (const QString &host : *this)
        out << host << "\n";
}

QStringList HostHistory::listWith(const QString &host)
{
    load();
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
    QStringList hosts{host};
    for (const QString &stored : std::as_const(*this)) {
        if (hosts.count() < MaxHosts && stored != host)
            hosts.append(stored);
    }
    QStringList::operator=(hosts);
    save();
}
