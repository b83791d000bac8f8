#pragma once

#include <QString>

// Menu pages of the tests' own in place of the game's, written into a data/
// directory: a blue background page, a main page "data/menus/main.psd" with a
// red box over 200, 200 to 600, 500 and a focussed nick field along the top,
// and an options page "data/menus/options.psd" with a green box over 1200, 200
// to 1600, 500 (virtual pixels, on pages of a quarter the size). False when a
// file could not be written.
bool writeMenuPages(const QString &dataDirectory);
