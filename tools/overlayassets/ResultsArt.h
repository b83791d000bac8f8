#pragma once

#include <QString>

// The results screen's table, "game/results.psd": ten rows of rank, name and
// points places with their backgrounds, and one icon per player colour.
class ResultsArt
{
public:
    static bool write(const QString &dataDir);

    static int rowTop(int row) { return 300 + (row - 1) * 70; }
};
