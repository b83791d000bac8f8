#pragma once

#include "engine/render/Drawable.h"
#include "engine/render/FrameTimer.h"
#include "game/overlays/OverlayDocument.h"
#include "server/common/Constants.h"

#include <QList>
#include <QObject>
#include <QString>

class BitmapFont;
class HelpElement;
class PSDLayer;

// The help bubbles: the notices that HelpManager posts, one at a time, at a
// screen corner for the menu page they were posted for,
// "data/errorhandler/errorhandler.psd".
class GameHelpDrawable : public QObject, public Drawable
{
    Q_OBJECT

public:
    explicit GameHelpDrawable(RenderDevice *device);
    ~GameHelpDrawable() override;

    void initialize() override;
    void paint() override;

    const QList<HelpElement *> &queue() const { return m_queue; }
    // The left edge of the bubble body t ms after it started, for a body of width w.
    static float bodyX(float t, float w, bool right);

public slots:
    virtual void showHelp(const QString &page, const QString &message, Constants::HelpSeverity severity,
                          Constants::HelpLocation location, int delay);
    virtual void pageChanged(const QString &page);
    // While held no bubble starts; one on screen stays.
    void setHeld(bool held);
    void showHelp(const QString &page, const QString &message, Constants::HelpSeverity severity,
                  Constants::HelpLocation location);
    void updateHelpItems();
    void unitTest1();

private:
    // Returns false when the head stays where it is.
    bool advanceHead();
    bool isOnItsPage(const HelpElement *element) const;
    void startHead(HelpElement *element);
    void drawBubble(const HelpElement *element);
    // The frame's growth: none while the bubble slides in, then a wobble that
    // dies away over the minimum time.
    float wobble(float t) const;
    // The frame and the icon, grown by g of their sizes.
    void drawFrame(const HelpElement *element, float g, float baseX, float baseY);
    void drawTexts(const HelpElement *element, float baseX, float baseY);
    static void drawQuad(const PSDLayer *layer, float x, float y, float w, float h, float gx, float gy);
    // 0 off screen to 1 fully in, sliding in and out along a quarter sine.
    static float slide(float t, float fadeIn, float shown, float fadeOut);

    OverlayDocument m_document;
    PSDLayer *m_iconInfo = nullptr;
    PSDLayer *m_spriteInfo = nullptr;
    PSDLayer *m_iconError = nullptr;
    PSDLayer *m_spriteError = nullptr;
    PSDLayer *m_labelErrorTitle = nullptr;
    PSDLayer *m_errorBubble = nullptr;
    PSDLayer *m_textOffsetTitle = nullptr;
    PSDLayer *m_textOffset1 = nullptr;
    PSDLayer *m_textOffset2 = nullptr;
    PSDLayer *m_textOffset3 = nullptr;
    BitmapFont *m_font = nullptr;
    QList<HelpElement *> m_queue;
    QString m_currentPage;
    bool m_held = false;
    FrameTimer m_clock;
    float m_minimumTime = 2000.0f;
    float m_fadeInTime = 1000.0f;
    float m_fadeOutTime = 1000.0f;
    float m_shownTime = 6000.0f;
};
