#pragma once

class Stream;

// A value that reads and writes its own byte encoding.
class Streamable
{
public:
    virtual ~Streamable() = default;
    virtual void read(Stream *stream) = 0;
    virtual void write(Stream *stream) const = 0;
};
