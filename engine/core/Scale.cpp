/*
 * Reads and writes the axis before the factors, without conversion.
 */
#include "engine/core/Scale.h"

void Scale::read(Stream *stream)
{
    axis.read(stream);
    scale.read(stream);
}

void Scale::write(Stream *stream) const
{
    axis.write(stream);
    scale.write(stream);
}
