/*
 * Registers directories with FileStream for as long as a guard lives, and converts QString to the
 * engine's String through the local 8-bit encoding.
 */
#include "SearchPathGuard.h"

#include "engine/core/FileStream.h"

SearchPathGuard::SearchPathGuard(const QStringList &dirs)
    : m_dirs(dirs)
{
    for (const QString &dir : m_dirs)
        FileStream::addSearchPath(toString(dir));
}

SearchPathGuard::~SearchPathGuard()
{
    for (const QString &dir : m_dirs)
        FileStream::removeSearchPath(toString(dir));
}

String toString(const QString &text)
{
    return String(text.toLocal8Bit().constData());
}
