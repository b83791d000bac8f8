#pragma once

#include <QMap>
#include <QObject>
#include <QString>

#include <atomic>

class LensFlare;

// The process-wide registry of the lens-flare groups of flares.ini. A level's
// initialisation selects its group on the loading thread while the GUI thread
// renders the current one, so the current group is one atomic pointer; groups
// live as long as the factory, so a group the render just read stays valid.
class LensFlareFactory : public QObject
{
public:
    static constexpr const char *IniFile = "data/effects/lensflare/flares/flares.ini";

    // Reads the groups of an INI file; nothing is built, no GL is needed.
    explicit LensFlareFactory(const QString &iniFile = QString::fromLatin1(IniFile));
    ~LensFlareFactory() override;

    static LensFlareFactory *instance();

    // Loads the program and builds every group; GL context current.
    void initialize();
    // False, with the current group kept, for a name without a group.
    bool selectFlare(const QString &name);
    // Draws the current group over the frame under the level's projection.
    void render();

    LensFlare *currentFlare() const { return m_current.load(std::memory_order_acquire); }
    const QMap<QString, LensFlare *> &groups() const { return m_groups; }
    static int program() { return s_program; }

private:
    static void setFlareState();
    static void restoreState();

    QMap<QString, LensFlare *> m_groups;
    std::atomic<LensFlare *> m_current;

    static int s_program;
};
