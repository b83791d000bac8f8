#pragma once

#include "engine/scene/AnimationSet.h"

#include <string>
#include <vector>

class Material;
class Mesh;
class Pose;
class SceneGraph;

// The players' figure from the five animation files the build writes into
// data/game, and figures made from it the way the arena makes them: a copy of
// "fuseling" with a pose of its own, turned, scaled by 3 and moved.
class FigureCast
{
public:
    // Animation numbers in load order.
    enum Animation { Idle, Walk, Run, Die, Win };

    FigureCast();
    ~FigureCast();
    FigureCast(const FigureCast &) = delete;
    FigureCast &operator=(const FigureCast &) = delete;

    // The five files loaded and "fuseling" found.
    bool loaded() const { return m_source != nullptr; }
    // What loading printed.
    const std::string &printed() const { return m_printed; }

    // A figure in the graph, drawn by the material, standing at (x, y) facing
    // -y turned by heading.
    Mesh *place(SceneGraph *graph, Material *material, float x, float y, float heading);
    // Walking at speed 0.05 (the walk animation alone) at that time offset.
    void walk(Mesh *figure, float timeOffset);

private:
    AnimationSet m_set;
    Mesh *m_source;
    std::vector<Pose *> m_poses;
    std::string m_printed;
};
