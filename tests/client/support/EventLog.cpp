/*
 * Turns what a client does into a flat list of text lines that a test can compare in order. Client
 * signals are bound to lambdas that format their arguments and pass the text to add(); the sound
 * overrides and the help handler append to the same list, so the sequence across the three sources
 * is kept. Map items are also tracked by pointer, so an event for an item that is not held gives a
 * marker line instead of a formatted one.
 */
#include "EventLog.h"

#include "client/FuselingClient.h"
#include "client/base/HelpManager.h"
#include "server/world/MapItem.h"

namespace {

// Six significant digits hide the noise of widening a float: 0.1f gives "0.1", while 1234567 gives
// "1.23457e+06". Expected lines in tests must use this form.
QString num(float value)
{
    return QString::number(double(value), 'g', 6);
}

}

// Sounds are hooked up before the client's signals. The log passes itself as context to the
// connections, so they end when it is destroyed.
EventLog::EventLog(FuselingClient *client)
{
    SoundEvents::install(this);
    connectItems(client);
    connectPlayers(client);
    connectLobby(client);
    connectRound(client);
    connect(HelpManager::instance(), &HelpManager::messageAdded, this,
            [this](QString page, QString message, Constants::HelpSeverity severity, Constants::HelpLocation location,
                   int delay) {
                add(QString("help:%1").arg(message));
                // The help line above is logged in any case; this adds a second line when the
                // page, place or delay differs from the expected empty page, top right corner and
                // zero delay. A test can thus look for "bad-" and find nothing when all is well.
                if (!page.isEmpty() || location != Constants::LocationTopRight || delay != 0)
                    add(QString("bad-help(%1,%2,%3)").arg(page).arg(int(location)).arg(delay));
                // Messages are expected to be errors, except the one that lists the addresses,
                // which may have another severity.
                if (severity != Constants::SeverityError && !message.startsWith("your ips are;"))
                    add(QString("bad-severity(%1)").arg(int(severity)));
            });
}

EventLog::~EventLog()
{
    // Another receiver may have been installed since; it stays in place, and only the log's own
    // registration is cleared.
    if (SoundEvents::instance() == this)
        SoundEvents::install(nullptr);
}

// Matching is case-sensitive and keeps the order of the timeline. Include the bracket to single
// out a signal: "playerI" matches playerId, playerInfected and playerInfoMapUpdated, "playerId("
// just the first.
QStringList EventLog::starting(const QString &prefix) const
{
    QStringList found;
    for (const QString &line : lines)
        if (line.startsWith(prefix))
            found.append(line);
    return found;
}

// Gives id:type@x,y, so id 7 of type 2 at 40,80 reads "7:2@40,80". It reads through the pointer,
// so callers check first that the item is held.
QString EventLog::item(MapItem *mapItem) const
{
    return QString("%1:%2@%3,%4").arg(mapItem->getUniqueId()).arg(mapItem->getType()).arg(mapItem->getX()).arg(
        mapItem->getY());
}

// Creation adds to items, removal and destruction take away, and moving and shaking only look the
// item up.
void EventLog::connectItems(FuselingClient *client)
{
    connect(client, &FuselingClient::createMapItem, this, [this](MapItem *i) {
        // Duplicates are not filtered: an item announced twice is held twice and needs two
        // removals to leave the list.
        items.append(i);
        add(QString("createMapItem(%1)").arg(item(i)));
    });
    connect(client, &FuselingClient::removeMapItem, this, [this](MapItem *i) {
        // removeOne() both tests and removes. It compares pointers only, so an unknown item is
        // never dereferenced.
        add(items.removeOne(i) ? QString("removeMapItem(%1)").arg(item(i)) : QString("bad-item"));
    });
    connect(client, &FuselingClient::destroyMapItem, this, [this](MapItem *i, float flames) {
        // The item leaves the list before it is formatted, but the pointer must still be valid
        // here, because its position and destroy direction are read from it.
        add(items.removeOne(i) ? QString("destroyMapItem(%1,%2,dir %3)").arg(item(i), num(flames)).arg(
                                     i->getDestroyDirection())
                               : QString("bad-item"));
    });
    connect(client, &FuselingClient::moveMapItem, this,
            [this](MapItem *i, Constants::Direction direction, float speed, int x, int y) {
                // Only the id is taken from the item; direction, speed and target come from the
                // signal. The item's own x and y are left out of the line.
                add(items.contains(i) ? QString("moveMapItem(%1,%2,%3,%4,%5)")
                                            .arg(i->getUniqueId())
                                            .arg(int(direction))
                                            .arg(num(speed))
                                            .arg(x)
                                            .arg(y)
                                      : QString("bad-item"));
            });
    connect(client, &FuselingClient::shakeBlock, this, [this](MapItem *i) {
        add(items.contains(i) ? QString("shakeBlock(%1)").arg(i->getUniqueId()) : QString("bad-item"));
    });
}

void EventLog::connectPlayers(FuselingClient *client)
{
    connect(client, &FuselingClient::setPlayerPosition, this, [this](int id, float x, float y, float a) {
        // The id fills %1 first, then the three-string arg() fills %2 to %4 in one pass.
        add(QString("setPlayerPosition(%1,%2,%3,%4)").arg(id).arg(num(x), num(y), num(a)));
    });
    connect(client, &FuselingClient::setPlayerSpeed, this, [this](int id, float x, float y, float a) {
        add(QString("setPlayerSpeed(%1,%2,%3,%4)").arg(id).arg(num(x), num(y), num(a)));
    });
    connect(client, &FuselingClient::addPlayer, this, [this](int id, QString nick, Constants::Color color) {
        add(QString("addPlayer(%1,%2,%3)").arg(id).arg(nick).arg(int(color)));
    });
    connect(client, &FuselingClient::removePlayer, this, [this](int id) { add(QString("removePlayer(%1)").arg(id)); });
    connect(client, &FuselingClient::playerInfected, this,
            [this](int id, Constants::SkullType skull, int by, int x, int y) {
                add(QString("playerInfected(%1,%2,%3,%4,%5)").arg(id).arg(int(skull)).arg(by).arg(x).arg(y));
            });
    connect(client, &FuselingClient::rumble, this,
            [this](float intensity, int ms) { add(QString("rumble(%1,%2)").arg(num(intensity)).arg(ms)); });
    // The map is read at once and just its size is kept, so the log holds no pointer to player
    // records.
    connect(client, &FuselingClient::playerInfoMapUpdated, this,
            [this](QMap<int, PlayerInfo *> *players) { add(QString("playerInfoMapUpdated(%1)").arg(players->size())); });
    connect(client, &FuselingClient::playerId, this, [this](int id) { add(QString("playerId(%1)").arg(id)); });
}

void EventLog::connectLobby(FuselingClient *client)
{
    connect(client, &FuselingClient::connected, this, [this] { add("connected"); });
    connect(client, &FuselingClient::disconnected, this, [this] { add("disconnected"); });
    // A bool is formatted as a number, so success reads "loginResponse(1)" and refusal
    // "loginResponse(0)". The other flags in these lines look the same.
    connect(client, &FuselingClient::loginResponse, this,
            [this](bool ok) { add(QString("loginResponse(%1)").arg(ok)); });
    connect(client, &FuselingClient::createGameResponse, this, [this](bool ok, int id, bool owner) {
        add(QString("createGameResponse(%1,%2,%3)").arg(ok).arg(id).arg(owner));
    });
    connect(client, &FuselingClient::joinGameResponse, this,
            [this](bool ok) { add(QString("joinGameResponse(%1)").arg(ok)); });
    // Only the number of games is logged; changes inside an entry do not alter the line.
    connect(client, &FuselingClient::gamesListUpdated, this,
            [this](QList<GameInformation> games) { add(QString("gamesListUpdated(%1)").arg(games.size())); });
    connect(client, &FuselingClient::playfieldSize, this,
            [this](int w, int h) { add(QString("playfieldSize(%1,%2)").arg(w).arg(h)); });
    connect(client, &FuselingClient::playfieldScale, this,
            [this](float w, float h) { add(QString("playfieldScale(%1,%2)").arg(num(w), num(h))); });
    connect(client, &FuselingClient::loadLevel, this, [this](QString level) { add(QString("loadLevel(%1)").arg(level)); });
    connect(client, &FuselingClient::hosting, this, [this](bool on) { add(QString("hosting(%1)").arg(on)); });
    connect(client, &FuselingClient::showMenu, this, [this] { add("showMenu"); });
    connect(client, &FuselingClient::showMainMenu, this, [this] { add("showMainMenu"); });
    connect(client, &FuselingClient::messageReceived, this, [this](int sender, QString text, bool finished) {
        add(QString("messageReceived(%1,%2,%3)").arg(sender).arg(text).arg(finished));
    });
}

// Covers the course of a round. Enum values are written as integers, so renumbering one changes
// the expected lines.
void EventLog::connectRound(FuselingClient *client)
{
    connect(client, &FuselingClient::showGame, this, [this] { add("showGame"); });
    connect(client, &FuselingClient::countdown, this, [this](int left) { add(QString("countdown(%1)").arg(left)); });
    connect(client, &FuselingClient::gameStarted, this, [this] { add("gameStarted"); });
    connect(client, &FuselingClient::gameStopped, this, [this] { add("gameStopped"); });
    connect(client, &FuselingClient::timeChanged, this,
            [this](int left, int duration) { add(QString("timeChanged(%1,%2)").arg(left).arg(duration)); });
    connect(client, &FuselingClient::detonation, this,
            [this](int x, int y, int up, int down, int left, int right, float intense) {
                add(QString("detonation(%1,%2,%3,%4,%5,%6,%7)")
                        .arg(x)
                        .arg(y)
                        .arg(up)
                        .arg(down)
                        .arg(left)
                        .arg(right)
                        .arg(num(intense)));
            });
    // The signal is overloaded, so qOverload names the five-argument form; a plain member pointer
    // would be ambiguous.
    connect(client, qOverload<int, int, bool, Constants::ExtraType, int>(&FuselingClient::extraRemoved), this,
            [this](int x, int y, bool destroyed, Constants::ExtraType extra, int player) {
                add(QString("extraRemoved(%1,%2,%3,%4,%5)").arg(x).arg(y).arg(destroyed).arg(int(extra)).arg(player));
            });
}
