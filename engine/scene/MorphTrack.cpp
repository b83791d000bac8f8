/*
 * Sizes the working list from the first key after a successful read; without keys it stays as it
 * was.
 */
#include "engine/scene/MorphTrack.h"

MorphTrack::MorphTrack(const String &name)
    : Track(Type, name)
{
}

void MorphTrack::keysRead()
{
    if (count() > 0)
        m_working.reset((*this)[0].value.count());
}
