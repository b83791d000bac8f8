#ifndef FUSELING_WIREVALUES_H
#define FUSELING_WIREVALUES_H

// The ranges of the enumerated values a packet carries. A receiver checks a
// value against them before it stores, signals or indexes with it.
class WireValues
{
public:
    // -1 (stopping) or one of the four directions.
    static bool isDirection(int direction);
    static bool isColor(int color);
    // A disease, or the cure.
    static bool isSkull(int skull);
    // Exactly one of the five extra bits.
    static bool isExtra(int extra);
};

#endif
