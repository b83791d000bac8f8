/*
 * Builds expected frames byte by byte, high byte first: the wider writers shift and pass their
 * parts down to i8, which masks to eight bits, and each writer returns the object so that calls
 * chain.
 */
#include "tests/server/protocol/support/WireBytes.h"

#include <cstring>

WireBytes &WireBytes::i8(int value)
{
    m_bytes.append(char(value & 0xff));
    return *this;
}

WireBytes &WireBytes::i16(int value)
{
    return i8(value >> 8).i8(value);
}

WireBytes &WireBytes::i32(qint64 value)
{
    return i16(int(value >> 16)).i16(int(value));
}

WireBytes &WireBytes::boolean(bool value)
{
    return i8(value ? 1 : 0);
}

WireBytes &WireBytes::real(double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return i32(qint64(bits >> 32)).i32(qint64(bits & 0xffffffffu));
}

WireBytes &WireBytes::string(const QString &value)
{
    // A null string has length 0xffffffff and no characters, while an empty one has length 0.
    if (value.isNull())
        return i32(0xffffffff);
    i32(value.size() * 2);
    for (QChar c : value)
        i16(c.unicode());
    return *this;
}

WireBytes &WireBytes::time(const QTime &value)
{
    return i32(value.isValid() ? value.msecsSinceStartOfDay() : 0xffffffff);
}

WireBytes &WireBytes::raw(const QByteArray &bytes)
{
    m_bytes.append(bytes);
    return *this;
}

QByteArray WireBytes::frame(int type, const QTime &stamp, const QByteArray &body)
{
    // The length leaves itself out: 1 type byte and 4 stamp bytes plus the body, so a 3-byte body
    // gives 8.
    return WireBytes().i16(5 + int(body.size())).i8(type).time(stamp).raw(body).bytes();
}
