#pragma once

class Stream;

// One vertex of a bone's skin and how strongly the bone moves it.
class Weight
{
public:
    static constexpr int RecordBytes = 6;

    void read(Stream *stream);
    void write(Stream *stream) const;

    int vertex = -1;
    float weight = 0;
};
