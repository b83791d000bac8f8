#pragma once

#include "engine/core/Streamable.h"

// A key's time, an integer frame in the scene file's own unit.
class KeyBase : public Streamable
{
public:
    static constexpr int RecordBytes = 4;

    void read(Stream *stream) override;
    void write(Stream *stream) const override;

    int frame = 0;
};
