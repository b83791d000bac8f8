#include "tools/scenewriter/RelativeKeys.h"

namespace kmh {

namespace {
// The inverse, not just the conjugate: the reader's products drift off unit
// length, and a conjugate would square that drift with every key.
Quat inverse(const Quat &q)
{
    const float n = q.dot(q);
    return Quat(-q.x / n, -q.y / n, -q.z / n, q.w / n);
}
}

std::vector<Quat> RelativeKeys::stored(const std::vector<Quat> &absolute)
{
    std::vector<Quat> out;
    Quat previous;
    for (std::size_t i = 0; i < absolute.size(); ++i) {
        if (i == 0) {
            out.push_back(absolute[0]);
            previous = absolute[0];
            continue;
        }
        const Quat relative = inverse(previous) * absolute[i];
        out.push_back(relative);
        Quat q = previous * relative;
        if (previous.dot(q) < 0)
            q = -q;
        previous = q;
    }
    return out;
}

std::vector<Quat> RelativeKeys::rebuilt(const std::vector<Quat> &stored)
{
    std::vector<Quat> out(stored);
    for (std::size_t i = 1; i < out.size(); ++i) {
        Quat q = out[i - 1] * out[i];
        if (out[i - 1].dot(q) < 0)
            q = -q;
        out[i] = q;
    }
    return out;
}

} // namespace kmh
