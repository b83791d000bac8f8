#pragma once

#include "engine/core/List.h"
#include "engine/core/Matrix.h"
#include "engine/core/String.h"
#include "engine/core/Vector.h"

#include <QByteArray>
#include <QString>
#include <vector>

class Stream;

// A small chunk file of the engine's own layout, written with the engine's
// writers and walked back the way the scene reader walks its files:
//   group 10 "root" { label 20 "label": padded string,
//                     points 30 "points": list of vectors + bytes no reader knows,
//                     pose 40 "pose": matrix, end marker }, end marker
struct SampleFile
{
    enum Id { Group = 10, Label = 20, Points = 30, Pose = 40 };

    String label;
    List<Vector> points;
    Matrix pose;
    // Id, name and the parent's position after each chunk was left, in the order
    // they were left (a group's chunks before the group).
    std::vector<int> ids;
    std::vector<QByteArray> names;
    std::vector<int> positionsAfter;
    int endMarkers = 0;

    // The values the example file holds.
    static SampleFile example();
    // Writes the example; labelText (three bytes, stored NUL-padded to five) tells copies apart.
    static bool write(const QString &path, const char *labelText = "abc");
    // Walks a list of chunks up to its end marker or the end of the data.
    static void readChunks(Stream *parent, SampleFile &out);
};

// Byte offsets in the example file, for cutting and patching it.
namespace SampleLayout {
const int RootSize = 9;
const int LabelChunk = 13;
const int PointsChunk = 33;
const int PointsSize = 44;
const int PointsCount = 48;
const int PoseChunk = 92;
const int RootEnd = 169;
const int FileSize = 177;
}
