#ifndef FUSELING_GAMEPLAYBACKDISPLAY_H
#define FUSELING_GAMEPLAYBACKDISPLAY_H

#include <QObject>

class BitmapFont;

// The notice that blinks over the 3D view while the demo replays: one
// second on, one second off.
class GamePlaybackDisplay : public QObject
{
    Q_OBJECT

public:
    explicit GamePlaybackDisplay(QObject *parent);

public slots:
    // Needs the window's GL context.
    void initialize();
    // Once a painted frame, with the frame time in seconds.
    void draw(float time);

private:
    BitmapFont *m_font = nullptr;
};

#endif
