/*
 * Fills each slot with a parentless dummy, which no graph owns, and deletes them all.
 */
#include "engine/scene/Pose.h"

#include "engine/scene/Dummy.h"

Pose::Pose(AnimationSet *set, int nodes)
    : m_set(set)
    , m_nodes(nodes)
{
    for (int i = 0; i < nodes; ++i)
        m_nodes.append(new Dummy(nullptr));
}

Pose::~Pose()
{
    for (int i = 0; i < m_nodes.count(); ++i)
        delete m_nodes[i];
}
