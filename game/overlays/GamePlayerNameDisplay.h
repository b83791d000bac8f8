#pragma once

#include "engine/core/Vector.h"
#include "engine/render/FrameTimer.h"
#include "engine/render/Texture.h"
#include "game/PlayerItem.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class BitmapFont;

// The living players' names over their figures for the first seconds of a
// round and, on the two larger fields, an arrow floating over the own player.
// Owned and driven by the arena scene, drawn with the scene's projection set.
class GamePlayerNameDisplay : public QObject
{
    Q_OBJECT

public:
    explicit GamePlayerNameDisplay(QObject *parent);

    // While the names or the arrow still show, and before the first start.
    bool isActive() const;
    bool isArrowActive() const { return m_arrowActive; }
    const QList<Vector> &screenPositions() const { return m_screenPositions; }
    const QStringList &names() const { return m_names; }
    const Vector &ownPosition() const { return m_ownPosition; }

    static float namesAlpha(float ms);
    static float arrowAlpha(float ms);

public slots:
    void setPlayerData(const QMap<int, PlayerItem *> &players);
    void draw();
    void drawPlayTexts();
    void drawArrow();
    void start();
    void initialize();

private:
    FrameTimer m_stopwatch;
    QList<Vector> m_screenPositions;
    QStringList m_names;
    BitmapFont *m_font = nullptr;
    bool m_arrowActive = false;
    Texture m_arrowTexture;
    Vector m_ownPosition;
};
