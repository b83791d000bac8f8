#pragma once

#include "engine/scene/Light.h"

// A point light.
class Omni : public Light
{
public:
    explicit Omni(Node *parent);
};
