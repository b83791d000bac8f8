#pragma once

#include "tools/imagewriter/PsdWriter.h"

#include <QString>

// The layered documents of the main-menu logo and the music display, painted
// with the bundled font on a 1920 x 1080 canvas, the same bytes every run.
namespace TitleArt {

// Must be called once the application object exists.
bool loadFont(const QString &fontFile);
// The two title words left of the bomb, "tessalander" above "outcast".
PsdWriter logo();
// A panel at the left edge and the four hidden text anchors on it.
PsdWriter player();

} // namespace TitleArt
