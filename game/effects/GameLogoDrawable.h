#pragma once

#include "engine/core/Array.h"
#include "engine/core/Vector.h"
#include "engine/image/PSD.h"
#include "game/effects/LogoSparkle.h"
#include "game/effects/SphereFragmentsDrawable.h"

#include <QString>

class PSDLayer;

// The main-menu logo: the fragment bomb, the two title words swaying and 300
// sparks from the fuse. It fades in over 80 frame units when the menu shows
// its main page and out the same way when the menu leaves it.
class GameLogoDrawable : public SphereFragmentsDrawable
{
    Q_OBJECT

public:
    static constexpr int Sparkles = 300;
    static constexpr float FadeTime = 80.0f;
    static constexpr const char *MainPage = "data/menus/mainmenu.psd";

    GameLogoDrawable(RenderDevice *device, bool visible);
    ~GameLogoDrawable() override;

    void initialize() override;
    void paint() override;
    void animate(float t) override;
    void setVisible(bool visible) override;

    // The opacity at the current time; also the sparks' fade.
    float fade() const;
    float time() const { return m_time; }
    bool isOnMainPage() const { return m_onMainPage; }
    const LogoSparkle &sparkle(int index) const { return m_sparkles[index]; }
    PSDLayer *titleLayer() const { return m_tessalander; }
    PSDLayer *subtitleLayer() const { return m_outcast; }

public slots:
    void pageChanged(const QString &page);

private:
    void initializeSparkles();
    void respawn(LogoSparkle &sparkle) const;
    void drawWords();
    void drawSparkles();

    bool m_onMainPage;
    float m_dt;
    float m_time;
    PSD m_psd;
    Array<PSDLayer *> m_layers;
    PSDLayer *m_tessalander;
    PSDLayer *m_outcast;
    float m_fadeInEnd;
    float m_fadeOutEnd;
    LogoSparkle m_sparkles[Sparkles];
    Vector m_emitter;
    bool m_spawnTimesSet;

    static unsigned s_pointSprite;
};
