/*
 * Adds nothing to Light but the node type.
 */
#include "engine/scene/Omni.h"

Omni::Omni(Node *parent)
    : Light(OmniType, parent)
{
}
