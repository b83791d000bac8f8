#pragma once

#include "engine/core/Matrix.h"
#include "engine/render/Drawable.h"
#include "engine/render/Texture.h"
#include "game/overlays/OverlayDocument.h"

#include <QList>
#include <QObject>
#include <QString>

class BitmapFont;
class BlurFilter;
class Mesh;
class Node;
class PSDLayer;
class PlayerItem;
class PlayerMaterial;
class PlayerStats;
class SceneGraph;

// The results screen after each round: for 8 s over the blurred arena a
// headline with the winner or a draw, the winner's figure in its colour beside
// a swaying cup ("data/cup/cup.kmh") and the ranking of all players with their
// points counting up, laid out by "data/game/results.psd".
class GameWinDrawable : public QObject, public Drawable
{
    Q_OBJECT

public:
    // One row of the table, copied when the round ends: the player records
    // may go while the screen is up.
    struct Ranked {
        int id;
        QString name;
        int colour;
        int score;
    };

    explicit GameWinDrawable(RenderDevice *device);
    ~GameWinDrawable() override;

    void initialize() override;
    void paint() override;
    void animate(float t) override;
    void setVisible(bool visible) override;

    static int score(const PlayerStats &totals);
    // The fades at ms since shown.
    static float screenAlpha(float ms);
    static float headlineAlpha(float ms);
    static float blurRadius(float elapsed, float ms);
    // The cup's turn about its own z axis at time t: the sum of the per-frame
    // turns 0.005 x sin(0.01 t) at 60 frames a second, whatever the real rate.
    static float cupTurn(float t);

    const QList<Ranked> &ranking() const { return m_ranking; }
    bool isDraw() const { return m_isDraw; }
    const QString &winnerName() const { return m_winnerName; }
    QString headline() const;
    // The points the n-th row (from 0) shows now.
    int shownPoints(int row) const;
    // Null when the cup file has no "Cup" or the skeleton no "fuseling".
    Node *cup() const { return m_cup; }
    Mesh *winnerMesh() const { return m_winnerMesh; }
    const PlayerItem *winnerItem() const { return m_winnerItem; }

public slots:
    void stateChanged();
    void startWinAnimation();

private:
    void initGameData();
    void loadCup();
    void loadWinnerMaterial();
    void buildWinnerFigure();
    void swayCup(float t);
    void placeWinner();
    void loadTables();
    void fileLayer(PSDLayer *layer);
    void drawBackground(float alpha);
    void drawScene(float alpha);
    void drawHeadline();
    void drawTable();
    int currentScore(const Ranked &row) const;
    void playEndSound();

    int m_winnerColour = 1;
    QString m_winnerName;
    bool m_isDraw = false;
    BitmapFont *m_headlineFont = nullptr;
    BitmapFont *m_tableFont = nullptr;
    float m_elapsed = 0.0f;
    float m_elapsedMs = 0.0f;
    float m_frameDelta = 0.0f;
    float m_startTime = 0.0f;
    BlurFilter *m_blur = nullptr;
    SceneGraph *m_scene = nullptr;
    Node *m_cup = nullptr;
    // The cup's matrix before any sway, at its place.
    Matrix m_cupRest;
    PlayerItem *m_winnerItem = nullptr;
    Mesh *m_winnerMesh = nullptr;
    PlayerMaterial *m_winnerMaterial = nullptr;
    Texture m_colourTextures[10];
    QList<Ranked> m_ranking;
    float m_displayedPoints[11] = {};
    QString m_psdPath;
    OverlayDocument m_document;
    PSDLayer *m_rankLayers[10] = {};
    PSDLayer *m_nameLayers[10] = {};
    PSDLayer *m_pointsLayers[10] = {};
    PSDLayer *m_barLayers[10] = {};
    PSDLayer *m_colourIcons[11] = {};
};
