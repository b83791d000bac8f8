#pragma once

#include "engine/core/Array.h"
#include "engine/image/PSD.h"
#include "engine/render/Drawable.h"
#include "engine/render/FrameTimer.h"

#include <QObject>
#include <QString>

class BitmapFont;
class PSDLayer;

// Tells which track has started: three seconds after a start, a panel slides
// in from the left with artist, album and the title on two lines, holds for
// five seconds and slides out. Over the menus and the game alike.
class MusicPlayerDrawable : public QObject, public Drawable
{
    Q_OBJECT

public:
    static constexpr int LineLength = 20;
    static constexpr float DelayMs = 3000.0f;
    static constexpr float SlideMs = 2000.0f;
    static constexpr float HoldMs = 5000.0f;

    struct Anchor
    {
        int x = 0;
        int y = 0;
        int h = 0;
    };

    explicit MusicPlayerDrawable(RenderDevice *device);
    ~MusicPlayerDrawable() override;

    void initialize() override;
    void paint() override;
    void animate(float t) override;
    // Always shows: the slide decides what is seen.
    void setVisible(bool visible) override;
    void setInGame(bool inGame) { m_inGame = inGame; }

    // Splits a title after whole words so that line 1 holds at most 20
    // characters; the words that do not fit go to line 2.
    static void wrap(const QString &track, QString *line1, QString *line2);

    float progress() const { return m_progress; }
    bool isPending() const { return m_pending; }
    bool isFadingIn() const { return m_fadingIn; }
    bool isHolding() const { return m_holding; }
    bool isFadingOut() const { return m_fadingOut; }
    bool isInGame() const { return m_inGame; }
    const QString &artist() const { return m_artist; }
    const QString &album() const { return m_album; }
    const QString &trackLine1() const { return m_track1; }
    const QString &trackLine2() const { return m_track2; }
    const Anchor &anchor(int text) const { return m_anchors[text]; }
    int rightEdge() const { return m_rightEdge; }

public slots:
    void showCurrentlyPlaying(const QString &artist, const QString &album, const QString &track);
    void showCurrentlyPlayingUnitTest();
    void startAnimation();

private:
    void drawTexts(float slide);

    PSD m_psd;
    Array<PSDLayer *> m_layers;
    int m_rightEdge;
    BitmapFont *m_font;
    QString m_artist;
    QString m_album;
    QString m_track1;
    QString m_track2;
    Anchor m_anchors[4];
    FrameTimer m_deadline;
    bool m_fadingIn;
    bool m_holding;
    bool m_fadingOut;
    float m_progress;
    bool m_pending;
    bool m_inGame;
};
