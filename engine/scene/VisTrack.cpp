/*
 * Gives the key-time track its type number, 2005, and name.
 */
#include "engine/scene/VisTrack.h"

VisTrack::VisTrack(const String &name)
    : Track(Type, name)
{
}
