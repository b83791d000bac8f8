#ifndef FUSELING_TESTS_QTPRINTERS_H
#define FUSELING_TESTS_QTPRINTERS_H

#include <QString>

#include <ostream>

// Readable Qt strings in test failures, also inside containers.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

#endif
