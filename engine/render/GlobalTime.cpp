/*
 * Tracks the last constructed clock in a static pointer, which its destructor clears only if no
 * newer clock replaced it.
 */
#include "engine/render/GlobalTime.h"

GlobalTime *GlobalTime::s_instance = nullptr;

GlobalTime::GlobalTime()
{
    s_instance = this;
}

GlobalTime::~GlobalTime()
{
    if (s_instance == this)
        s_instance = nullptr;
}

GlobalTime *GlobalTime::instance()
{
    return s_instance;
}

float GlobalTime::currentTime()
{
    return s_instance ? s_instance->now() : 0.0f;
}
