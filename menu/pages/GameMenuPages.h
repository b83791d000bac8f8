#pragma once

#include <QString>

// The game's menu pages, named by their PSD paths as every page signal names them.
namespace GameMenuPages {

inline const QString Main = QStringLiteral("data/menus/mainmenu.psd");
inline const QString Select = QStringLiteral("data/menus/selectgame.psd");
inline const QString Create = QStringLiteral("data/menus/creategame.psd");
inline const QString Lounge = QStringLiteral("data/menus/lounge.psd");
inline const QString Video = QStringLiteral("data/menus/options_video.psd");
inline const QString Audio = QStringLiteral("data/menus/options_audio.psd");
inline const QString Controls = QStringLiteral("data/menus/options_controls.psd");
inline const QString About = QStringLiteral("data/menus/about.psd");
inline const QString Background = QStringLiteral("data/menus/background.psd");

} // namespace GameMenuPages
