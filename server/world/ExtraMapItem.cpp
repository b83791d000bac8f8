/*
 * Holds what an extra gives: its kind, a skull's list of diseases and a clock, whose reading
 * Infection::infect() turns into an index into that list.
 */
#include "server/world/ExtraMapItem.h"

ExtraMapItem::ExtraMapItem(int appearance, int extraType, int x, int y)
    : MapItem(Extra, appearance, false, true, x, y),
      m_extraType(extraType)
{
}

ExtraMapItem::ExtraMapItem(const Origin &origin, int extraType)
    : MapItem(origin),
      m_extraType(extraType)
{
}

int ExtraMapItem::getExtraType() const
{
    return m_extraType;
}

QList<int> ExtraMapItem::getSkullTypes() const
{
    return m_skullTypes;
}

void ExtraMapItem::setSkullTypes(const QList<int> &skullTypes)
{
    m_skullTypes = skullTypes;
}

void ExtraMapItem::startAge()
{
    // Calling this again restarts the age from zero.
    m_age.start();
}

float ExtraMapItem::getAge() const
{
    // An unstarted QElapsedTimer has no defined elapsed time, so it must be caught first.
    if (!m_age.isValid())
        return 0.0f;
    return m_age.elapsed() * 0.001f;
}
