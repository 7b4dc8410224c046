#include "text/menu/position_marker.h"

#include <array>
#include <string_view>

namespace glintdeck {
namespace {

using SpriteArt = std::array<std::string_view, 5>;  // 16 characters a row, '#' set

constexpr MarkerSprite sprite_from(const SpriteArt& art) {
    MarkerSprite bytes{};
    for (size_t row = 0; row < art.size(); ++row) {
        for (size_t x = 0; x < 16; ++x) {
            if (art[row][x] != '#') continue;
            bytes[(x < 8 ? 0 : 5) + row] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    }
    return bytes;
}

// The marker: a small downward triangle on a stem, 7 pixels wide, its point on pixel 3.
constexpr std::array<std::string_view, 5> kMarker = {
    "#######", ".#####.", "..###..", "...#...", "...#...",
};

// Sprite s: the marker with its leftmost pixel on pixel s + 1 of 16.
constexpr MarkerSprite shifted_marker(int s) {
    MarkerSprite bytes{};
    for (size_t row = 0; row < kMarker.size(); ++row) {
        for (size_t x = 0; x < kMarker[row].size(); ++x) {
            if (kMarker[row][x] != '#') continue;
            const size_t px = x + static_cast<size_t>(s) + 1;
            bytes[(px < 8 ? 0 : 5) + row] |= static_cast<uint8_t>(0x80 >> (px % 8));
        }
    }
    return bytes;
}

// Drawn at byte column 1 (x 8..23): the arrow's tip on x 13, the window's left border.
constexpr SpriteArt kLeftArrow = {
    ".......#........", "......##........", ".....#######....",
    "......##........", ".......#........",
};
// Drawn at byte column 31 (x 248..263): the tip on x 263, the right border.
constexpr SpriteArt kRightArrow = {
    ".............#..", ".............##.", ".........#######",
    ".............##.", ".............#..",
};

}  // namespace

const std::array<MarkerSprite, kMarkerSprites> marker_sprites = {
    shifted_marker(0),       shifted_marker(1),       shifted_marker(2), shifted_marker(3),
    shifted_marker(4),       shifted_marker(5),       shifted_marker(6), shifted_marker(7),
    sprite_from(kLeftArrow), sprite_from(kRightArrow)};

void draw_position_marker(FrameBuffer& fb, uint8_t column, uint8_t sprite) {
    if (sprite >= kMarkerSprites) return;
    for (int half = 0; half < 2; ++half) {
        const int col = column + half;
        if (col >= kRowBytes) continue;
        for (int row = 0; row < 5; ++row)
            fb.byte_at(kMarkerRow + row, col) = marker_sprites[sprite][5 * half + row];
    }
}

}  // namespace glintdeck
