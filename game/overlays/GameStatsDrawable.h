/*
 * Declares the in-round display as a Drawable that also receives signals. The slots store what the
 * game reports, animate() moves the fades on and paint() turns both into one frame; initialize()
 * has to run first, since it fills the layer slots, fonts and shaders used there. Layer pointers
 * come from m_document and are not deleted by this class.
 */
#pragma once

#include "engine/core/Array.h"
#include "engine/core/Vertex.h"
#include "engine/render/Drawable.h"
#include "game/overlays/OverlayDocument.h"
#include "server/common/Constants.h"

#include <QImage>
#include <QObject>
#include <QString>

class BitmapFont;
class PSDLayer;
class PlayerInfo;

// The head-up display over a running game: the players' icons and counters,
// the round's clock and orb, the own disease and the mute icons, laid out by
// "data/game/gameui.psd".
class GameStatsDrawable : public QObject, public Drawable
{
    Q_OBJECT

public:
    explicit GameStatsDrawable(RenderDevice *device);
    ~GameStatsDrawable() override;

    void initialize() override;
    void paint() override;
    void animate(float t) override;
    void setVisible(bool visible) override;

    // The clock's text for seconds left; never below "00:00".
    static QString timeText(int timeLeft);
    // The gradient column of the orb after duration - left of duration seconds.
    static int orbColumn(int timeLeft, int duration, int imageWidth);

public slots:
    void setPlayerScore(int score);
    void setGameTimeLeft(int left, int duration);
    void playerInfected(int id, Constants::SkullType type, int infectorId, int extraX, int extraY);
    // Clears the grey of the killed players when a round becomes active.
    void resetGrayscales();

private:
    void sortLayers();
    void fileLayer(PSDLayer *layer);
    void drawPlayerIcons(const QList<PlayerInfo *> &players);
    void drawPlayerTexts(const QList<PlayerInfo *> &players);
    // Leaves the fitted text laid out in m_statsFont; the caller renders it.
    void layoutNameInSlot(const QString &name, float left, float top, float width);
    static bool fitsBetween(const Array<Vertex> &quads, float left, float right);
    void drawTime();
    void drawDiseaseBar();
    void drawTimeOrb();
    void drawSkull();
    void updateMuteIcons();
    float greyOf(const PlayerInfo *player) const;

    static QList<PlayerInfo *> players();

    QString m_psdPath;
    OverlayDocument m_document;
    // Indexed by colour 1 to 10; entry 0 stays null.
    PSDLayer *m_playerIcons[11] = {};
    PSDLayer *m_timeOrb = nullptr;
    PSDLayer *m_timePanelOrb = nullptr;
    PSDLayer *m_musicMuteIcon = nullptr;
    PSDLayer *m_sfxMuteIcon = nullptr;
    // Indexed by skull type; entries without a matching layer stay null.
    PSDLayer *m_skullIcons[11] = {};
    PSDLayer *m_progressStart = nullptr;
    PSDLayer *m_progressMiddle = nullptr;
    float m_timeX = 0.0f;
    float m_timeY = 0.0f;
    float m_timeHeight = 0.0f;
    BitmapFont *m_timeFont = nullptr;
    BitmapFont *m_statsFont = nullptr;
    QImage m_orbGradient;
    // 0 stands for a shader that is not loaded, and the location is then -1.
    int m_grayscaleProgram = 0;
    int m_intensityLocation = -1;
    int m_progressProgram = 0;
    int m_progressLocation = -1;
    int m_score = 0;
    int m_timeLeft = 0;
    int m_duration = 0;
    // From 0 for full colour to 1 for grey, indexed by colour.
    float m_greyAmount[11] = {};
    // 0 means that animate() has not run yet.
    float m_lastTime = 0.0f;
    Constants::SkullType m_skullType = Constants::SkullCured;
    float m_skullDuration = 0.0f;
    float m_skullStart = 0.0f;
    float m_skullOpacity = 0.0f;
    // Hides the bar at once, while m_skullOpacity lets the skull fade out.
    bool m_noDisease = true;
};
