# Qt's and GoogleTest's headers are most of what each file compiles: every
# library parses them once, and all tests share one parse. Off for builds
# through a compiler cache, which cannot reuse precompiled headers.
if(CMAKE_CXX_COMPILER_LAUNCHER)
    option(FUSELING_PCH "Precompile the Qt and GoogleTest headers" OFF)
else()
    option(FUSELING_PCH "Precompile the Qt and GoogleTest headers" ON)
endif()

set(FUSELING_PCH_HEADERS
    <QtCore/QByteArray> <QtCore/QDebug> <QtCore/QHash> <QtCore/QList> <QtCore/QMap> <QtCore/QMutex>
    <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QTimer> <QtCore/QVariant> <QtCore/QVector>
    <algorithm> <functional> <memory> <vector>)

function(fuseling_precompile target)
    if(FUSELING_PCH)
        target_precompile_headers(${target} PRIVATE ${FUSELING_PCH_HEADERS} ${ARGN})
    endif()
endfunction()

# Test executables have one source each: they reuse the parse of the test support.
function(fuseling_precompile_test target)
    if(FUSELING_PCH)
        target_precompile_headers(${target} REUSE_FROM fuseling_test_common)
    endif()
endfunction()
