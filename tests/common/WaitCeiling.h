#ifndef FUSELING_TESTS_WAITCEILING_H
#define FUSELING_TESTS_WAITCEILING_H

#include <QTest>

// How long a test waits for what must happen (QTest::qWaitFor); only a
// fault reaches it, not a busy machine.
constexpr int WaitCeiling = 60000;

#endif
