/*
 * Checks where the keypad's keys sit. KeypadKey gives each key index a rectangle and a face kind,
 * and KeypadBounds must enclose every key.
 */
#include "model/keypad_geometry.h"

#include <gtest/gtest.h>

namespace velno {
namespace {

// On the Tall keys the last value, 46, is twice a normal key's 23. The Wide key's 55 is two
// 27-wide cells plus a one-unit gap, so key 19 starts at 97 + 55 + 1 = 153.
struct PlacedKey {
    int k;
    KeyRect rect;
    KeyFace face;
};

// The corners and the three keys larger than one cell.
const PlacedKey kPlacedKeys[] = {
    {0, {97, 69, 27, 23}, KeyFace::Normal},    {3, {181, 69, 27, 23}, KeyFace::Normal},
    {11, {181, 115, 27, 46}, KeyFace::Tall},   {18, {97, 184, 55, 23}, KeyFace::Wide},
    {19, {153, 184, 27, 23}, KeyFace::Normal}, {20, {181, 161, 27, 46}, KeyFace::Tall},
};

TEST(KeypadGeometry, PlacesAndFaces)
{
    for (const PlacedKey& expected : kPlacedKeys) {
        SCOPED_TRACE(expected.k);
        const KeyGeometry key = KeypadKey(expected.k);
        EXPECT_EQ(key.rect, expected.rect);
        EXPECT_EQ(key.face, expected.face);
    }
}

TEST(KeypadGeometry, BoundsHoldEveryKey)
{
    const KeyRect bounds = KeypadBounds();
    // Each key must lie inside the bounds on all four sides.
    for (int k = 0; k < KeyCount; ++k) {
        const KeyRect key = KeypadKey(k).rect;
        EXPECT_GE(key.x, bounds.x) << k;
        EXPECT_GE(key.y, bounds.y) << k;
        EXPECT_LE(key.x + key.width, bounds.x + bounds.width) << k;
        EXPECT_LE(key.y + key.height, bounds.y + bounds.height) << k;
    }
}

}  // namespace
}  // namespace velno
