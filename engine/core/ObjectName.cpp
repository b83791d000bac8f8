/*
 * Holds a name and passes its reading and writing on to String, whose encoding is thus the stream
 * form. name() returns a reference, so a later setName() or readName() shows through it.
 */
#include "engine/core/ObjectName.h"

ObjectName::ObjectName() = default;

ObjectName::ObjectName(const String &name)
    : m_name(name)
{
}

ObjectName::ObjectName(const ObjectName &other) = default;

ObjectName::~ObjectName() = default;

ObjectName &ObjectName::operator=(const ObjectName &other) = default;

const String &ObjectName::name() const
{
    return m_name;
}

void ObjectName::setName(const String &name)
{
    m_name = name;
}

void ObjectName::readName(Stream *stream)
{
    m_name.read(stream);
}

void ObjectName::writeName(Stream *stream) const
{
    m_name.write(stream);
}
