/*
 * Checks the values a client emits and collects a text for each one that breaks a rule, so a test
 * can expect violations to stay empty. The lambdas bound in the connect methods all report through
 * check(), with checkCell() for positions and checkItem() for the life of map items. Two pieces of
 * state link the signals: the announced field size, which later cell checks depend on, and the set
 * of live items. Nothing stops at a violation; later events are still checked.
 */
#include "RangeCheck.h"

#include "client/FuselingClient.h"
#include "server/RequestLimits.h"
#include "server/protocol/WireValues.h"
#include "server/world/ExtraMapItem.h"
#include "server/world/MapItem.h"

#include <cmath>

RangeCheck::RangeCheck(FuselingClient *client)
{
    // Replaces the bounds for everything that follows, so a position emitted before the new size
    // is judged by the old one.
    connect(client, &FuselingClient::playfieldSize, this, [this](int w, int h) { field = FieldBounds(w, h); });
    connect(client, &FuselingClient::loadLevel, this,
            [this](QString level) { check(RequestLimits::isKnownLevel(level), "level " + level); });
    connectItems(client);
    connectPlayers(client);
    connectEvents(client);
}

void RangeCheck::check(bool ok, const QString &what)
{
    if (!ok)
        violations.append(what);
}

// The text carries the cell, such as "move at 20,3", so a failure shows where it happened.
void RangeCheck::checkCell(int x, int y, const QString &what)
{
    check(field.contains(x, y), QString("%1 at %2,%3").arg(what).arg(x).arg(y));
}

// The item is looked up by pointer alone. With taken set it also leaves the set, so a second
// removal of the same item is reported as unknown.
void RangeCheck::checkItem(MapItem *item, bool taken, const QString &what)
{
    check(items.contains(item), what + " of an unknown item");
    if (taken)
        items.remove(item);
}

void RangeCheck::connectItems(FuselingClient *client)
{
    connect(client, &FuselingClient::createMapItem, this, [this](MapItem *item) {
        // Must come before the insert, which would make the test fail for every item. A set holds
        // a repeated item once, so one removal is enough to forget it.
        check(!items.contains(item), "item announced twice");
        items.insert(item);
        checkCell(item->getX(), item->getY(), "item");
        const int type = item->getType();
        // The type code alone is not enough for an extra: the object must also be an ExtraMapItem,
        // since its kind is read through that class.
        check(type == MapItem::Block || type == MapItem::Bomb || type == MapItem::Stone
                  || (type == MapItem::Extra && qobject_cast<ExtraMapItem *>(item)),
              QString("item type %1").arg(type));
        // The cast gives null for other items, which have no kind to check.
        if (auto *extra = qobject_cast<ExtraMapItem *>(item))
            check(WireValues::isExtra(extra->getExtraType()), QString("extra %1").arg(extra->getExtraType()));
    });
    connect(client, &FuselingClient::removeMapItem, this, [this](MapItem *item) { checkItem(item, true, "removal"); });
    // The item is read after it was taken from the set, so it must still be alive during the
    // signal.
    connect(client, &FuselingClient::destroyMapItem, this, [this](MapItem *item, float flames) {
        checkItem(item, true, "destruction");
        check(std::isfinite(flames), "destruction flames");
        check(WireValues::isDirection(item->getDestroyDirection()), "destruction direction");
    });
    // Shaking and moving leave the item on the field, so it is only looked up.
    connect(client, &FuselingClient::shakeBlock, this, [this](MapItem *item) { checkItem(item, false, "shake"); });
    connect(client, &FuselingClient::moveMapItem, this,
            [this](MapItem *item, Constants::Direction direction, float speed, int x, int y) {
                checkItem(item, false, "move");
                // Direction, speed and target cell are checked apart, so one bad move can add
                // several violations.
                check(WireValues::isDirection(direction), QString("move direction %1").arg(int(direction)));
                check(std::isfinite(speed), "move speed");
                checkCell(x, y, "move");
            });
}

void RangeCheck::connectPlayers(FuselingClient *client)
{
    connect(client, &FuselingClient::setPlayerPosition, this, [this](int, float x, float y, float angle) {
        // 0, 0 is a record's position before the server gave one, even on a field of no size.
        const bool onField = field.containsPosition(x, y) || (x == 0.0f && y == 0.0f);
        // Both coordinates must be zero for the exception to apply; x = 0 with y = 7 still has to
        // lie on the field. The angle may have any finite value.
        check(onField && std::isfinite(angle), QString("position %1,%2").arg(x).arg(y));
    });
    connect(client, &FuselingClient::setPlayerSpeed, this, [this](int, float x, float y, float angle) {
        // A speed has no upper limit here; only infinity and NaN are reported.
        check(std::isfinite(x) && std::isfinite(y) && std::isfinite(angle), "speed");
    });
    connect(client, &FuselingClient::addPlayer, this, [this](int, QString, Constants::Color color) {
        check(WireValues::isColor(color), QString("colour %1").arg(int(color)));
    });
    // The two player ids are not checked, only the skull and the cell.
    connect(client, &FuselingClient::playerInfected, this, [this](int, Constants::SkullType skull, int, int x, int y) {
        check(WireValues::isSkull(skull), QString("skull %1").arg(int(skull)));
        checkCell(x, y, "infection");
    });
}

void RangeCheck::connectEvents(FuselingClient *client)
{
    connect(client, &FuselingClient::detonation, this,
            [this](int x, int y, int up, int down, int left, int right, float intense) {
                checkCell(x, y, "detonation");
                // Arm lengths count cells from the centre, and y grows downwards: a blast at 5,5
                // with up = 2 and right = 3 is checked at 5,3 and 8,5.
                checkCell(x, y - up, "flame up");
                checkCell(x, y + down, "flame down");
                checkCell(x - left, y, "flame left");
                checkCell(x + right, y, "flame right");
                // Needed beside the cell checks: up = -1 at 5,5 would give 5,6, which may well lie
                // on the field.
                check(up >= 0 && down >= 0 && left >= 0 && right >= 0 && std::isfinite(intense), "flames");
            });
    connect(client, qOverload<int, int, bool, Constants::ExtraType, int>(&FuselingClient::extraRemoved), this,
            [this](int x, int y, bool destroyed, Constants::ExtraType extra, int) {
                checkCell(x, y, "extra event");
                // A destroyed extra's event carries no kind of its own.
                check(destroyed || WireValues::isExtra(extra), QString("event extra %1").arg(int(extra)));
            });
    // Both ends count: 3, 2, 1 and 0 pass, 4 and -1 do not.
    connect(client, &FuselingClient::countdown, this,
            [this](int left) { check(left >= 0 && left <= 3, QString("countdown %1").arg(left)); });
}
