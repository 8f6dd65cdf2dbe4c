#pragma once

#include <array>
#include <cstdint>

// Constant tables of the pinyin utility, written by tools/make-pinyin-tables.py.
namespace pinyintables {

// GB2312 codes are row * 100 + cell, rows and cells counted from 1.
constexpr int level1First = 1601;
constexpr int level1Last = 5589;
constexpr int level2First = 5601;
constexpr int level2Last = 8794;
constexpr char32_t firstIdeograph = 0x4E00;
constexpr char32_t lastIdeograph = 0x9FA5;

// Consecutive level-1 codes that share one syllable; `syllable` indexes syllableNames.
struct SyllableRange
{
    std::uint16_t first;
    std::uint16_t last;
    std::uint16_t syllable;
};

// Upper-case toneless syllables; entry 0 is the empty text.
extern const std::array<const char *, 400> syllableNames;
// Ascending and disjoint, within level1First..level1Last.
extern const std::array<SyllableRange, 395> level1Ranges;
// Indexed by code - level2First; 0 where a code has no syllable.
extern const std::array<std::uint16_t, level2Last - level2First + 1> level2Syllables;
// Indexed by code point - firstIdeograph: a lower-case initial, or '#' for no reading.
extern const char initialLetters[lastIdeograph - firstIdeograph + 2];

} // namespace pinyintables
