#pragma once

#include "engine/core/List.h"
#include "engine/core/Quat.h"
#include "engine/core/Scale.h"
#include "engine/core/Stream.h"
#include "engine/core/Vector.h"
#include "engine/scene/KeyBase.h"

// The smallest file record of each value, for checking counts against their chunk.
template <class V>
struct ValueBytes;
template <>
struct ValueBytes<float> { static constexpr int value = 4; };
template <>
struct ValueBytes<Vector> { static constexpr int value = 12; };
template <>
struct ValueBytes<Quat> { static constexpr int value = 16; };
template <>
struct ValueBytes<Scale> { static constexpr int value = 28; };
template <>
struct ValueBytes<List<Vector>> { static constexpr int value = 4; };

// A key with a value; its file record is the frame, then the value's own encoding.
template <class V>
class Key : public KeyBase
{
public:
    static constexpr int RecordBytes = KeyBase::RecordBytes + ValueBytes<V>::value;

    void read(Stream *stream) override
    {
        KeyBase::read(stream);
        value.read(stream);
    }
    void write(Stream *stream) const override
    {
        KeyBase::write(stream);
        value.write(stream);
    }

    V value{};
};

template <>
inline void Key<float>::read(Stream *stream)
{
    KeyBase::read(stream);
    value = stream->readFloat();
}

template <>
inline void Key<float>::write(Stream *stream) const
{
    KeyBase::write(stream);
    stream->writeFloat(value);
}
