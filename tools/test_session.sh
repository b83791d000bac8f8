# Sourced by the test scripts: what every test run needs of its session.
# With a display and no session bus, SDL's first use of D-Bus forks to start one; under a
# sanitizer the forked child of a many-threaded test can hang in the allocator before its exec,
# leaving the test waiting for ever. The tests need no bus.
export DBUS_SESSION_BUS_ADDRESS="${DBUS_SESSION_BUS_ADDRESS:-disabled:}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
