// kmhtool: what the engine reads from scene files.
//   kmhtool dump FILE [--time T]
//   kmhtool pose FILE... --time T [--anim A B] [--blend b] [--overlay C w] [--vertex i]
#include "tools/kmhtool/PoseDump.h"
#include "tools/kmhtool/SceneDump.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
int usage()
{
    fprintf(stderr, "usage: kmhtool dump FILE [--time T]\n"
                    "       kmhtool pose FILE... --time T [--anim A B] [--blend b] [--overlay C w] [--vertex i]\n");
    // Exit code 2 stands for a bad command line, apart from the 1 that dump returns for a file
    // that does not load.
    return 2;
}

// The whole text must be a number: "1.5" passes, "1.5x" and an empty text fail. The value is
// written even on failure, so callers must look at the result first.
bool parseFloat(const char *text, float &value)
{
    char *end = nullptr;
    value = std::strtof(text, &end);
    return end != text && *end == 0;
}

bool parseInt(const char *text, int &value)
{
    char *end = nullptr;
    const long v = std::strtol(text, &end, 10);
    value = int(v);
    // The range is tested on the long, since the int above may have lost digits. Text too big for
    // a long comes back as its limit and fails here too.
    return end != text && *end == 0 && v >= -1000000 && v <= 1000000;
}

int dump(int argc, char **argv)
{
    float time = 0;
    for (int i = 3; i < argc; ++i) {
        // The test for a following argument must stand before the parse that reads it.
        if (std::strcmp(argv[i], "--time") == 0 && i + 1 < argc && parseFloat(argv[i + 1], time))
            ++i;
        else
            return usage();
    }
    return SceneDump::print(argv[2], time, stdout) ? 0 : 1;
}

int pose(int argc, char **argv)
{
    PoseDump::Options options;
    bool timed = false;
    int i = 2;
    // File names run up to the first argument that starts with two dashes; one placed after an
    // option is refused.
    for (; i < argc && std::strncmp(argv[i], "--", 2) != 0; ++i)
        options.files.push_back(argv[i]);
    for (; i < argc; ++i) {
        const int left = argc - i - 1;
        const char *option = argv[i];
        // An option with too few or unreadable values matches no branch and ends in the usage
        // text. Values are taken by position, so "--vertex -1" works and turns the vertex line
        // off.
        if (std::strcmp(option, "--time") == 0 && left >= 1 && parseFloat(argv[i + 1], options.time)) {
            timed = true;
            // Skips the value; the loop's own step then moves past the option.
            i += 1;
        } else if (std::strcmp(option, "--anim") == 0 && left >= 2 && parseInt(argv[i + 1], options.animationA)
            && parseInt(argv[i + 2], options.animationB)) {
            i += 2;
        } else if (std::strcmp(option, "--blend") == 0 && left >= 1 && parseFloat(argv[i + 1], options.blend)) {
            i += 1;
        } else if (std::strcmp(option, "--overlay") == 0 && left >= 2 && parseInt(argv[i + 1], options.animationC)
            && parseFloat(argv[i + 2], options.overlay)) {
            i += 2;
        } else if (std::strcmp(option, "--vertex") == 0 && left >= 1 && parseInt(argv[i + 1], options.vertex)) {
            i += 1;
        } else {
            return usage();
        }
    }
    // The time must be given, although Options has a default for it.
    if (options.files.empty() || !timed)
        return usage();
    PoseDump::print(options, stdout);
    return 0;
}
}

int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "dump") == 0)
        return dump(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "pose") == 0)
        return pose(argc, argv);
    return usage();
}
