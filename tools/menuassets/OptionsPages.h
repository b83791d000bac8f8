#ifndef FUSELING_TOOLS_MENUASSETS_OPTIONSPAGES_H
#define FUSELING_TOOLS_MENUASSETS_OPTIONSPAGES_H

#include "tools/imagewriter/PsdWriter.h"

#include <string>

// The three options pages. Each has the video, audio and controls tabs (its
// own one marked) and defaults, cancel and OK. Video: resolution, display and
// antialiasing combo boxes over the brightness slider; audio: music and effects
// sliders; controls: the five key fields, the joystick's name and a pad whose
// stick markers, hat directions and buttons light up.
class OptionsPages
{
public:
    static PsdWriter video();
    static PsdWriter audio();
    static PsdWriter controls();

private:
    enum Tab { VideoTab, AudioTab, ControlsTab };

    static PsdWriter frame(Tab current);
    static void addButtons(PsdWriter *page);
    static void addSlider(PsdWriter *page, const std::string &name, const char *caption, int top, bool sun);
    static void addKeys(PsdWriter *page);
    static void addPad(PsdWriter *page);
    static void addHat(PsdWriter *page);
    static void addPadButtons(PsdWriter *page);
};

#endif
