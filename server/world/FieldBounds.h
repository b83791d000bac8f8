#ifndef FUSELING_FIELDBOUNDS_H
#define FUSELING_FIELDBOUNDS_H

// The cells of one field, for checking what a peer names before it is used:
// cells, positions and flame lengths that leave the field are not trusted.
class FieldBounds
{
public:
    // The largest field: what a receiver assumes before it knows the field.
    FieldBounds();
    FieldBounds(int width, int height);
    // 13 x 11, 19 x 17 or 25 x 21 by the game's dimension; no cell for any other.
    static FieldBounds forDimension(int dimension);

    int width() const;
    int height() const;

    bool contains(int x, int y) const;
    // A finite position whose cell lies on the field.
    bool containsPosition(float x, float y) const;
    // A flame of length from the cell (x, y) in a direction (0 up, 1 down,
    // 2 left, 3 right), shortened to end on the field; never below 0.
    int flameLength(int x, int y, int direction, int length) const;

private:
    int m_width;
    int m_height;
};

#endif
