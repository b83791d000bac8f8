#pragma once

#include "engine/scene/Key.h"
#include "engine/scene/Track.h"

// One vertex list per key, with a working list sized for the first key; kept,
// never evaluated.
class MorphTrack : public Track<Key<List<Vector>>>
{
public:
    static constexpr int Type = 2010;

    explicit MorphTrack(const String &name = String());

    const List<Vector> &working() const { return m_working; }

protected:
    void keysRead() override;

private:
    List<Vector> m_working;
};
