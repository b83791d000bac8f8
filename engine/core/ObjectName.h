#pragma once

#include "engine/core/String.h"

class Stream;

// The name held by nodes, materials, texture slots and chunks.
class ObjectName
{
public:
    ObjectName();
    explicit ObjectName(const String &name);
    ObjectName(const ObjectName &other);
    virtual ~ObjectName();

    ObjectName &operator=(const ObjectName &other);

    const String &name() const;
    void setName(const String &name);
    void readName(Stream *stream);
    void writeName(Stream *stream) const;

private:
    String m_name;
};
