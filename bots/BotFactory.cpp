/*
 * Builds each computer player as a pair, a client for the network and a bot that thinks in its own
 * thread, and wires their signals together. Events flow from client to bot, and the bot's walk and
 * bomb decisions flow back. Two lists track the pairs, but deletion goes through the client alone,
 * since it takes its bot with it. Host, port and game id must be set before a bot is created.
 */
#include "bots/BotFactory.h"

#include "bots/BotClient.h"
#include "bots/ProtoBot.h"
#include "server/common/Random.h"

#include <QFile>
#include <QTextStream>

namespace {

const char *const builtInNicknames[] = {
    "ember",    "pyro",     "fuse",     "sparky",  "cinder",   "blaze",    "boomer",   "wick",
    "flint",    "ash",      "kaboom",   "rumble",  "soot",     "tinder",   "scorch",   "zap",
    "nitro",    "crackle",  "popper",   "flare",   "smudge",   "ignis",    "kindle",   "spark-9",
    "dyna",     "blast-2",  "torch",    "fizz",    "charcoal", "volt",
};

}

BotFactory::BotFactory(QObject *parent)
    : QObject(parent)
    , host(QStringLiteral("127.0.0.1"))
    , gameId(-1)
    , port(BotClient::DefaultPort)
{
}

BotFactory::~BotFactory()
{
    // Each client deletes its bot, which stops and joins the bot's thread.
    qDeleteAll(clients);
    clients.clear();
    bots.clear();
}

// Like the port and the game id, the host is copied into a client by createBot(), so a change does
// not reach existing bots.
void BotFactory::setHost(const QString &value)
{
    host = value;
}

void BotFactory::setPort(quint16 value)
{
    port = value;
}

void BotFactory::setGameId(int value)
{
    gameId = value;
}

QList<BotClient *> BotFactory::getClients() const
{
    return clients;
}

QList<Bot *> BotFactory::getBots() const
{
    return bots;
}

// Names are kept apart within one batch only, so the record is emptied before and after it.
void BotFactory::createBots(int count)
{
    usedNicknames.clear();
    for (int i = 0; i < count; ++i)
        createBot();
    usedNicknames.clear();
}

QStringList BotFactory::readNicknames()
{
    QStringList names;
    QFile file(QStringLiteral("data/server/botnicks.txt"));
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QString line = in.readLine();
            // Only the test trims; a name keeps its surrounding spaces.
            if (!line.trimmed().isEmpty())
                names.append(line);
        }
    }
    // A file without a usable line names nobody; the built-in list does.
    if (names.isEmpty())
        for (const char *name : builtInNicknames)
            names.append(QString::fromLatin1(name));
    return names;
}

// The list must not be empty, as its size is the divisor; readNicknames() ensures that. Fewer than
// 9 names are drawn freely and not recorded, so they can repeat within a batch. With the 30
// built-in names, the 31st pick of a batch empties the record and starts over.
QString BotFactory::pickNickname(const QStringList &names)
{
    if (names.size() < 9)
        return names.at(Random::next() % names.size());
    // Once every name of the batch is taken, names repeat; the server makes
    // the nicks unique.
    if (usedNicknames.size() >= names.size())
        usedNicknames.clear();
    QString name;
    do
        name = names.at(Random::next() % names.size());
    while (usedNicknames.contains(name));
    usedNicknames.append(name);
    return name;
}

BotClient *BotFactory::createBot()
{
    auto *client = new BotClient;
    auto *bot = new ProtoBot;
    bot->setPlayerInfos(client->getPlayerInfos(), client->getMutex());

    const QStringList names = readNicknames();
    Random::seedFromTime();
    const QString nick = pickNickname(names);

    client->setBot(bot);
    client->setGameId(gameId);
    client->setHost(host);
    client->setPort(port);
    client->setNick(nick);
    client->setAutoLogin(true);
    client->setAutoStart(false);
    client->connectSocketSignals();
    client->connectToServer();

    bot->start(QThread::InheritPriority);

    connect(client, &BotClient::updatePlayerId, bot, &Bot::updatePlayerId);
    connect(client, &BotClient::updatePlayerPosition, bot, &Bot::updatePlayerPosition);
    connect(client, &BotClient::extraShake, bot, &Bot::extraShake);
    connect(client, &BotClient::gameStarted, bot, &Bot::wakeUp);
    connect(bot, &Bot::walk, client, &BotClient::walk);
    connect(bot, &Bot::bomb, client, &BotClient::bomb);
    connect(client, qOverload<int, int, int, int>(&BotClient::markHazardousTemporary), bot,
            qOverload<int, int, int, int>(&Bot::markHazardousTemporary));
    connect(client, &BotClient::bombKicked, bot, &Bot::bombKicked);
    // A direct connection runs the slot in the thread that emits sync, and the emission returns
    // only after the slot is done.
    connect(bot, &Bot::sync, client, &BotClient::deleteObsoleteMapItems, Qt::DirectConnection);
    connect(client, &BotClient::remove, this, &BotFactory::removeBot);

    clients.append(client);
    bots.append(bot);
    return client;
}

// Finds the client through sender(), so a plain call does nothing, and neither does a repeated
// signal from a client already taken off the list.
void BotFactory::removeBot()
{
    auto *client = qobject_cast<BotClient *>(sender());
    if (!client || !clients.contains(client))
        return;
    bots.removeAll(client->getBot());
    clients.removeAll(client);
    // The client is still emitting its signal here, so it must outlive this call.
    client->deleteLater();
}

// The lists empty at once while the clients die later in the event loop; a late remove signal then
// finds no entry.
void BotFactory::removeAllBots()
{
    for (BotClient *client : std::as_const(clients))
        client->deleteLater();
    clients.clear();
    bots.clear();
}
