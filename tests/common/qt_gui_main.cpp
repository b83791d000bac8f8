// Test entry point with a widget application, for tests that open GL windows.
// Listing the tests needs no display, so no application is made for it.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

// Libraries stay loaded until the process ends, so that the leak checker can
// name the GL driver's leaks by library instead of an unloaded module.
extern "C" int dlclose(void *)
{
    return 0;
}

int main(int argc, char **argv)
{
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    // The fonts, the textures cached by name and the programs outlive each
    // test's window, as they outlive nothing in the game; so every window of
    // the process shares one group of GL objects, as the game's one window has.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    std::unique_ptr<QApplication> app;
    if (!listing)
        app = std::make_unique<QApplication>(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
