#pragma once

#include "engine/core/Array.h"
#include "engine/core/Vertex.h"
#include "engine/render/Drawable.h"
#include "engine/render/FrameTimer.h"
#include "game/overlays/OverlayDocument.h"
#include "server/common/Constants.h"

#include <QList>
#include <QObject>
#include <QString>

class AnimatedGameMessage;
class BitmapFont;
class PSDLayer;

// The chat bar at the bottom of the game view: it slides up while the local
// player types and shows received lines above it for 10 s each,
// "data/game/messaging_bar.psd". The network client sends; this only shows.
// Error notices show among the lines too: the help bubbles are hidden in a round.
class GameMessagingDrawable : public QObject, public Drawable
{
    Q_OBJECT

public:
    explicit GameMessagingDrawable(RenderDevice *device);
    ~GameMessagingDrawable() override;

    void initialize() override;
    void paint() override;
    void keyPressEvent(QKeyEvent *event) override;
    void setVisible(bool visible) override;

    bool isTyping() const { return m_typing; }
    const QString &inputText() const { return m_inputText; }
    const QList<AnimatedGameMessage *> &messages() const { return m_messages; }
    // The bar's vertical offset now: 1020 open, 1120 closed.
    int barOffset() const;

    static constexpr int LineLength = 79;

public slots:
    void messageReceived(int senderId, QString message, bool typingFinished);
    void noticeAdded(const QString &page, const QString &message, Constants::HelpSeverity severity);
    void popMessage();
    void disableIngameMessaging();
    void gameStateChanged();

private:
    void addLine(const QString &text);
    void layoutInput();
    void layoutName();
    void drawLines();

    QString m_psdPath;
    OverlayDocument m_document;
    PSDLayer *m_sayLayer = nullptr;
    PSDLayer *m_nameLayer = nullptr;
    QList<AnimatedGameMessage *> m_messages;
    BitmapFont *m_font = nullptr;
    QString m_inputText;
    Array<Vertex> m_inputVertices;
    Array<Vertex> m_nameVertices;
    bool m_typing = false;
    FrameTimer m_slideTimer;
};
