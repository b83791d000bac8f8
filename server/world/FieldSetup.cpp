/*
 * Turns a game's dimension and its mask of enabled extras into the numbers a field is generated
 * from. The constructor fixes size, stones, extras and start cells by dimension, then splits the
 * extras between the kinds. createMap() passes the result to Map::generateMap(), and the setup
 * itself stays unchanged, so it can produce several fields.
 */
#include "server/world/FieldSetup.h"

#include "server/common/Constants.h"
#include "server/common/ExtraKinds.h"
#include "server/world/FieldBounds.h"
#include "server/world/Map.h"

#include <cmath>

namespace {

// Working record for one kind while the extras are split: share is the exact fraction, count the
// whole number taken from it.
struct Share
{
    int type;
    int weight;
    int count = 0;
    float share = 0.0f;
};

}

FieldSetup::FieldSetup(int dimension, int extras)
{
    const FieldBounds field = FieldBounds::forDimension(dimension);
    m_width = field.width();
    m_height = field.height();
    switch (dimension) {
    case Constants::DimensionSmall:
        m_stones = 60;
        m_extras = 16;
        m_startPositions = {QPoint(0, 0), QPoint(12, 10), QPoint(12, 0), QPoint(0, 10), QPoint(6, 5)};
        break;
    case Constants::DimensionMedium:
        m_stones = 120;
        m_extras = 32;
        m_startPositions = {QPoint(0, 0),  QPoint(18, 16), QPoint(18, 0), QPoint(0, 16), QPoint(0, 8),
                            QPoint(18, 8), QPoint(6, 4),   QPoint(12, 4), QPoint(6, 12), QPoint(12, 12)};
        break;
    case Constants::DimensionLarge:
        m_stones = 140;
        m_extras = 32;
        m_startPositions = {QPoint(0, 0),  QPoint(24, 20), QPoint(24, 0), QPoint(0, 20), QPoint(12, 0),
                            QPoint(12, 20), QPoint(7, 6),  QPoint(17, 6), QPoint(7, 14), QPoint(17, 14)};
        break;
    default:
        break;
    }
    // This has to come last because the split reads m_extras, which the switch sets.
    distributeExtras(extras);
}

// Each enabled kind gets its weighted share, truncated; what is missing is made
// up by rounding shares up in the kinds' rounding order.
void FieldSetup::distributeExtras(int extras)
{
    QList<Share> shares;
    // Disabled kinds stay in the list with weight 0, so their share and count come out as 0.
    for (const ExtraKind &kind : ExtraKinds::inRoundingOrder())
        shares.append({kind.type, (extras & kind.type) ? kind.fieldWeight : 0});
    int total = 0;
    for (const Share &s : std::as_const(shares))
        total += s.weight;
    // With no kind enabled there is nothing to divide by; the counts stay empty and
    // getExtraCount() returns 0.
    if (total == 0)
        return;

    int sum = 0;
    for (Share &s : shares) {
        s.share = m_extras * (float(s.weight) / total);
        s.count = int(s.share);
        sum += s.count;
    }
    // Weights 3, 2 and 2 on 16 extras give shares 6.86, 4.57 and 4.57, truncated to 6, 4 and 4,
    // which is 14. Rounding up the first two makes 7, 5 and 4, and the loop stops at 16. A whole
    // share gains nothing from ceil, so disabled kinds stay at 0.
    for (Share &s : shares) {
        if (sum >= m_extras)
            break;
        sum -= s.count;
        s.count = int(std::ceil(s.share));
        sum += s.count;
    }
    for (const Share &s : std::as_const(shares))
        m_extraCounts.insert(s.type, s.count);
}

int FieldSetup::getWidth() const
{
    return m_width;
}

int FieldSetup::getHeight() const
{
    return m_height;
}

int FieldSetup::getStones() const
{
    return m_stones;
}

int FieldSetup::getExtras() const
{
    return m_extras;
}

const QList<QPoint> &FieldSetup::getStartPositions() const
{
    return m_startPositions;
}

int FieldSetup::getExtraCount(int type) const
{
    return m_extraCounts.value(type);
}

Map *FieldSetup::createMap() const
{
    // The result is null when generateMap() finds that the counts do not fit.
    return Map::generateMap(m_width, m_height, m_stones, m_extraCounts, m_startPositions);
}
