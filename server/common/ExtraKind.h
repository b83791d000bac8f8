#ifndef FUSELING_EXTRAKIND_H
#define FUSELING_EXTRAKIND_H

#include "server/common/Constants.h"

// What the wire and the rules know of one kind of extra; how it looks lies with
// the code that draws it.
struct ExtraKind {
    Constants::ExtraType type;
    // As the create page's debug line names it.
    const char *name;
    // Under "creategamesingle/" and "creategamemulti/".
    const char *settingsKey;
    bool onByDefault;
    // Share of a field's extras among the enabled kinds.
    int fieldWeight;
    // Place in the order in which missing extras are made up by rounding a share up.
    int roundingRank;
};

#endif
