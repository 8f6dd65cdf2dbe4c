#pragma once

#include <QList>

// Which pages a looping banner keeps in its three slots (previous, current, next), so that the
// page shown always sits in the middle slot and a swipe either way finds a neighbour.
namespace BannerSlots {

// An index one step outside [0, count) wraps to the other end; any other index stays.
int valid(int index, int count);

// The pages of the slots around `current`, left to right, leaving out indices outside the
// pages: none for no pages, [0] for one, [1, 0, 1] for two around page 0 (the same page on
// both sides), [count-1, 0, 1] for more.
QList<int> pagesAround(int current, int count);

} // namespace BannerSlots
