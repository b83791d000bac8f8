#ifndef FUSELING_TESTS_WIREBYTES_H
#define FUSELING_TESTS_WIREBYTES_H

#include <QByteArray>
#include <QString>
#include <QTime>

// Writes protocol bytes by hand, independently of the code under test, so
// that expected frames spell out the wire format field by field.
class WireBytes
{
public:
    WireBytes &i8(int value);
    WireBytes &i16(int value);
    WireBytes &i32(qint64 value);
    WireBytes &boolean(bool value);
    // A float field travels as an 8-byte double.
    WireBytes &real(double value);
    WireBytes &string(const QString &value);
    WireBytes &time(const QTime &value);
    WireBytes &raw(const QByteArray &bytes);

    QByteArray bytes() const { return m_bytes; }

    // A whole frame: length of what follows, type code, stamp, body.
    static QByteArray frame(int type, const QTime &stamp, const QByteArray &body);

private:
    QByteArray m_bytes;
};

#endif
