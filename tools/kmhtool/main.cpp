// kmhtool dump FILE [--time T]: what the engine reads from a scene file.
#include "tools/kmhtool/SceneDump.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
int usage()
{
    fprintf(stderr, "usage: kmhtool dump FILE [--time T]\n");
    return 2;
}

bool parseFloat(const char *text, float &value)
{
    char *end = nullptr;
    value = std::strtof(text, &end);
    return end != text && *end == 0;
}
}

int main(int argc, char **argv)
{
    if (argc < 3 || std::strcmp(argv[1], "dump") != 0)
        return usage();
    float time = 0;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--time") == 0 && i + 1 < argc && parseFloat(argv[i + 1], time))
            ++i;
        else
            return usage();
    }
    return SceneDump::print(argv[2], time, stdout) ? 0 : 1;
}
