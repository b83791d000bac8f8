/*
 * Runs the in-game chat bar: key presses edit m_inputText, incoming messages and error notices
 * become lines, and paint draws both. Text is laid out ahead of painting and kept as vertices, so
 * a frame only draws it. Lines stand newest first in m_messages, which owns them until their
 * expired signal reaches popMessage. Opening and closing by key restart m_slideTimer, from which
 * barOffset works out the bar's place.
 */
#include "game/overlays/GameMessagingDrawable.h"

#include "client/FuselingClient.h"
#include "client/GameStateMachine.h"
#include "client/base/HelpManager.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/FontPool.h"
#include "engine/render/PSDLayer.h"
#include "game/overlays/AnimatedGameMessage.h"
#include "game/overlays/Overlay2D.h"
#include "server/world/PlayerInfo.h"

#include <QKeyEvent>

#include <GL/gl.h>

#include <algorithm>

GameMessagingDrawable::GameMessagingDrawable(RenderDevice *device)
    : Drawable(device, false)
    , m_psdPath("data/game/messaging_bar.psd")
{
    if (FuselingClient *client = FuselingClient::instance())
        connect(client, &NetworkClient::gameStarted, this, &GameMessagingDrawable::disableIngameMessaging);
    connect(GameStateMachine::instance(), &GameStateMachine::stateChanged, this,
            &GameMessagingDrawable::gameStateChanged);
    // The signal carries more arguments than noticeAdded takes; Qt drops the extra ones at the
    // end.
    connect(HelpManager::instance(), &HelpManager::messageAdded, this, &GameMessagingDrawable::noticeAdded);
}

GameMessagingDrawable::~GameMessagingDrawable()
{
    qDeleteAll(m_messages);
}

void GameMessagingDrawable::initialize()
{
    m_font = FontPool::instance()->get("default");
    if (!m_document.load(m_psdPath.toLocal8Bit().constData()))
        qWarning("GameMessagingDrawable::initialize: cannot load %s", qPrintable(m_psdPath));
    m_sayLayer = m_document.find("lineedit_say");
    m_nameLayer = m_document.find("chat_player_name");
}

void GameMessagingDrawable::setVisible(bool visible)
{
    Drawable::setVisible(visible);
    // Laid out at each showing, so that the name is the one the player has by then.
    if (visible)
        layoutName();
}

void GameMessagingDrawable::layoutName()
{
    FuselingClient *client = FuselingClient::instance();
    const PlayerInfo *own = client ? client->ownPlayerInfo() : nullptr;
    if (!own || !m_font) {
        // Keeps a former name from being drawn.
        m_nameVertices.clear();
        return;
    }
    m_font->layout(0.08f, own->getName().toLatin1().constData(), 0.0f, 0.0f, -1.0f, -1.0f);
    m_nameVertices = m_font->vertices();
}

void GameMessagingDrawable::layoutInput()
{
    if (!m_font)
        return;
    const float x = m_sayLayer ? float(m_sayLayer->getLeft()) : 0.0f;
    m_font->layout(0.15f, m_inputText.toLatin1().constData(), x, 1057.0f, -1.0f, -1.0f);
    m_inputVertices = m_font->vertices();
}

void GameMessagingDrawable::messageReceived(int, QString message, bool typingFinished)
{
    if (typingFinished)
        addLine(message);
}

// A notice's lines, split by ";", make one line here.
void GameMessagingDrawable::noticeAdded(const QString &, const QString &message, Constants::HelpSeverity severity)
{
    // simplified() merges the spaces this can leave: "a; b" becomes "a b".
    if (severity == Constants::SeverityError)
        addLine(QString(message).replace(QLatin1Char(';'), QLatin1Char(' ')).simplified());
}

void GameMessagingDrawable::addLine(const QString &text)
{
    // A line that arrives while the bar is hidden is dropped, not kept for later.
    if (!isVisible() || !m_font)
        return;
    m_font->layout(0.15f, text.toLatin1().constData(), 5.0f, 1025.0f, -1.0f, -1.0f);
    AnimatedGameMessage *line = new AnimatedGameMessage(text, m_font->vertices());
    m_messages.prepend(line);
    connect(line, &GameMessage::expired, this, &GameMessagingDrawable::popMessage);
}

void GameMessagingDrawable::popMessage()
{
    // The sender is the line that expired, wherever it stands.
    AnimatedGameMessage *line = qobject_cast<AnimatedGameMessage *>(sender());
    if (!line || !m_messages.removeOne(line))
        return;
    // The line is still emitting expired here, so it must not be deleted on the spot.
    line->deleteLater();
}

void GameMessagingDrawable::disableIngameMessaging()
{
    // The timer is not restarted, so a bar at rest closes without a slide.
    m_typing = false;
}

void GameMessagingDrawable::gameStateChanged()
{
    const int state = GameStateMachine::instance()->getState();
    if (state == Constants::GameStopped) {
        m_typing = false;
    } else if (state == Constants::GameRunning) {
        FuselingClient *client = FuselingClient::instance();
        m_inputText = client ? client->chatText() : QString();
        layoutInput();
    }
}

void GameMessagingDrawable::keyPressEvent(QKeyEvent *event)
{
    if (GameStateMachine::instance()->getState() != Constants::GameRunning)
        return;
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The second Enter closes the bar and empties the text.
        if (m_typing)
            m_inputText.clear();
        m_typing = !m_typing;
        m_slideTimer.start();
    } else if (m_typing) {
        if (key == Qt::Key_Escape) {
            m_inputText.clear();
            m_typing = false;
            m_slideTimer.start();
        } else if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
            m_inputText.chop(1);
        } else if (m_inputText.size() < LineLength) {
            // Keys without text, such as Shift, append an empty string.
            m_inputText.append(event->text());
        }
    }
    layoutInput();
}

// A slide lasts 300 ms, and an idle timer counts as a finished one. Opening, 150 ms in: k = 0.5, v
// = 0.5, offset 1070.
int GameMessagingDrawable::barOffset() const
{
    const float e = m_slideTimer.isActive() ? m_slideTimer.elapsed() : 300.0f;
    const float k = float(std::max(300 - int(e), 0)) / 300.0f;
    const float v = m_typing ? k : 1.0f - k;
    return int(v * 100.0f + 1020.0f);
}

void GameMessagingDrawable::paint()
{
    Overlay2D::begin(1920.0f, 1080.0f);
    const int h = barOffset();
    // Back to 0 for open and 1 for closed, so the bar fades as it sinks: at 1070 its opacity is
    // 0.5.
    const float v = float(h - 1020) / 100.0f;
    m_document.drawAll(0.0f, float(h), 1.0f - v);
    if (m_font) {
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glPushMatrix();
        glTranslatef(m_nameLayer ? float(m_nameLayer->getLeft()) : 0.0f, float(h) + 30.0f, 0.0f);
        m_font->draw(m_nameVertices);
        glPopMatrix();
        drawLines();
    }
    Overlay2D::end();
}

void GameMessagingDrawable::drawLines()
{
    // The input was laid out at a fixed height, so it shows only once the bar has come to rest
    // there.
    const bool open = m_typing && barOffset() == 1020;
    // Four black copies, one unit off to each side, give an outline under the grey one drawn last.
    const struct {
        float dx, dy, grey;
    } passes[5] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, 0.75f}};
    for (const auto &pass : passes) {
        glPushMatrix();
        glTranslatef(pass.dx, pass.dy, 0.0f);
        if (open) {
            glColor4f(pass.grey, pass.grey, pass.grey, 1.0f);
            m_font->draw(m_inputVertices);
        }
        for (int j = 0; j < m_messages.size(); ++j) {
            // The shifts add up: line j ends 25 * (j + 1) higher, the newest lowest.
            glTranslatef(0.0f, -25.0f, 0.0f);
            // Older lines are fainter: j = 5 gives 0.6.
            glColor4f(pass.grey, pass.grey, pass.grey, 1.0f - 0.08f * float(j));
            m_font->draw(m_messages[j]->vertices());
        }
        glPopMatrix();
    }
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
