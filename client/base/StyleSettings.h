#pragma once

#include "client/base/SettingsPrivate.h"

#include <QColor>
#include <QMap>
#include <QRgb>

#include <array>

// The display colour of each player colour (1 to 10) and the sphere fragments'
// placement, which is only read.
class GameSettings::StyleSettings : public GameSettings::SettingsPrivate
{
public:
    void load() override;
    void save() override;

    // Invalid for an index outside 1 to 10 and for a stored value that is no colour.
    QColor color(int index) const;

    float sphereFragmentsOffsetX() const { return m_sphereFragmentsOffsetX; }
    float sphereFragmentsOffsetY() const { return m_sphereFragmentsOffsetY; }
    float sphereFragmentsOffsetZ() const { return m_sphereFragmentsOffsetZ; }
    float sphereFragmentsScale() const { return m_sphereFragmentsScale; }

private:
    // A packed RGB value cannot say "no colour", so each entry carries a flag.
    struct Entry
    {
        QRgb rgb = 0;
        bool valid = true;
    };

    static const int colorCount = 10;

    void loadColormap();
    void refreshTable();

    QMap<int, QColor> m_colormap;
    std::array<Entry, colorCount> m_table;
    float m_sphereFragmentsOffsetX = 0.0f;
    float m_sphereFragmentsOffsetY = 0.35f;
    float m_sphereFragmentsOffsetZ = 0.0f;
    float m_sphereFragmentsScale = 0.65f;
};
