#include "client/base/StyleSettings.h"

#include <QVariantMap>

namespace {
const char *const standardColors[] = {"#ffffff", "#0e0e0e", "#ff1b1b", "#51fb07", "#0072ff",
                                      "#51fb07", "#8c8c8c", "#fdba02", "#00e5ff", "#ff6000"};
}

void GameSettings::StyleSettings::load()
{
    loadColormap();
    refreshTable();
    // Within a cell or two of where the fragments belong.
    m_sphereFragmentsOffsetX = readFloat("style/spherefragments_offset_x", 0.0f, -2.0f, 2.0f);
    m_sphereFragmentsOffsetY = readFloat("style/spherefragments_offset_y", 0.35f, -2.0f, 2.0f);
    m_sphereFragmentsOffsetZ = readFloat("style/spherefragments_offset_z", 0.0f, -2.0f, 2.0f);
    m_sphereFragmentsScale = readFloat("style/spherefragments_scale", 0.65f, 0.01f, 4.0f);
}

// A missing or unreadable map is replaced by the defaults and written at once,
// so a fresh file holds the whole table.
void GameSettings::StyleSettings::loadColormap()
{
    m_colormap.clear();
    const QVariantMap stored = value("style/colormap").toMap();
    if (stored.isEmpty()) {
        for (int index = 1; index <= colorCount; ++index)
            m_colormap.insert(index, QColor::fromString(standardColors[index - 1]));
        save();
        return;
    }
    for (auto entry = stored.cbegin(); entry != stored.cend(); ++entry) {
        bool ok = false;
        const int index = entry.key().toInt(&ok, 10);
        if (!ok)
            continue;
        // Empty text is a colour saved as none; other text must name a colour.
        const QString text = entry.value().toString();
        QColor color = QColor::fromString(text);
        if (!text.isEmpty() && !color.isValid() && index >= 1 && index <= colorCount) {
            warnReplaced("style/colormap", QStringLiteral("the standard colour %1").arg(index));
            color = QColor::fromString(standardColors[index - 1]);
        }
        m_colormap.insert(index, color);
    }
}

void GameSettings::StyleSettings::refreshTable()
{
    for (auto entry = m_colormap.cbegin(); entry != m_colormap.cend(); ++entry) {
        if (entry.key() < 1 || entry.key() > colorCount)
            continue;
        Entry &slot = m_table[entry.key() - 1];
        slot.rgb = entry.value().rgb();
        slot.valid = entry.value().isValid();
    }
}

// An invalid colour is written as empty text, which reads back as no colour.
void GameSettings::StyleSettings::save()
{
    QVariantMap stored;
    for (auto entry = m_colormap.cbegin(); entry != m_colormap.cend(); ++entry) {
        const QColor &color = entry.value();
        stored.insert(QString::number(entry.key()), color.isValid() ? color.name() : QString());
    }
    setValue("style/colormap", stored);
    flush();
}

QColor GameSettings::StyleSettings::color(int index) const
{
    if (index < 1 || index > colorCount)
        return QColor();
    const Entry &entry = m_table[index - 1];
    return entry.valid ? QColor::fromRgb(entry.rgb) : QColor();
}
