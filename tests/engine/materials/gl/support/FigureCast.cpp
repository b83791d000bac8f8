/*
 * Loads the five animation files into one AnimationSet and makes posed copies of the mesh found
 * there. The constructor decides whether a source mesh exists, place() copies it and gives the
 * copy a pose from the same set, and walk() then blends that pose, so it needs a figure that
 * place() returned.
 */
#include "FigureCast.h"

#include "engine/core/FileStream.h"
#include "engine/scene/Material.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/Node.h"
#include "engine/scene/Pose.h"
#include "engine/scene/SceneGraph.h"

#include <gtest/gtest.h>

namespace {

const char *const AnimationFiles[] = {"player-idle.kmh", "player-walk.kmh", "player-run.kmh", "player-die1.kmh",
                                      "player-win.kmh"};

} // namespace

FigureCast::FigureCast()
    : m_source(nullptr)
{
    // The figure's textures are found beside its animations.
    FileStream::addSearchPath(FUSELING_DATA_DIR "/game");
    testing::internal::CaptureStdout();
    int loadedFiles = 0;
    for (const char *name : AnimationFiles)
        loadedFiles += m_set.load(String((std::string(FUSELING_DATA_DIR "/game/") + name).c_str())) >= 0 ? 1 : 0;
    m_printed = testing::internal::GetCapturedStdout();
    Node *source = m_set.findSkeletonNode("fuseling");
    // Node has no checked cast here, so the type test must come before the static_cast. Four files
    // out of five also leave m_source null, and place() then returns null.
    if (loadedFiles == 5 && source && source->type() == Node::MeshType)
        m_source = static_cast<Mesh *>(source);
}

FigureCast::~FigureCast()
{
    // The poses came from m_set.createPose(), so they go before the set is cleared.
    for (Pose *pose : m_poses)
        delete pose;
    m_set.clearAll();
}

Mesh *FigureCast::place(SceneGraph *graph, Material *material, float x, float y, float heading)
{
    if (!m_source)
        return nullptr;
    auto *figure = new Mesh(*m_source, graph);
    Pose *pose = m_set.createPose();
    m_poses.push_back(pose);
    figure->setPose(pose);
    figure->setActive(true);
    Matrix turn, scale, move;
    turn.makeRotationZ(heading);
    scale.makeScale(3, 3, 3);
    move.makeTranslation(x, y, 0);
    figure->setFrozen(true);
    figure->setTransformation(turn * scale * move);
    if (material)
        material->addMesh(figure);
    return figure;
}

void FigureCast::walk(Mesh *figure, float timeOffset)
{
    m_set.setPoseParameters(figure->pose(), Walk, Run, 0.0f, Idle, 0.0f);
    figure->setTimeOffset(timeOffset);
}
