#pragma once

#include "engine/scene/Node.h"

// A plain transform: skeleton joints and groups.
class Dummy : public Node
{
public:
    explicit Dummy(Node *parent);

    void read(Stream *stream) override;
};
