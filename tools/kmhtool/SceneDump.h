#pragma once

#include "engine/core/String.h"

#include <cstdio>

class Matrix;
class Node;
class SceneGraph;

// Prints a loaded scene: its materials, then per registered node its type, name,
// depth, skeleton root, geometries and world matrix at a time.
class SceneDump
{
public:
    // False (with a line on stderr) when the file does not load.
    static bool print(const String &fileName, float time, FILE *out);

    static void printMatrix(const Matrix &m, FILE *out);

private:
    static void printMaterials(SceneGraph &graph, FILE *out);
    static void printNode(Node *node, int index, FILE *out);
    static void printDetails(Node *node, FILE *out);
};
