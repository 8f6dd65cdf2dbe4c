/*
 * Computes the banner's slot pages: valid wraps -1 and count to the opposite end, and pagesAround
 * lists the previous, current and next pages, dropping any index outside the pages.
 */
#include "learning/home/banner/bannerslots.h"

int BannerSlots::valid(int index, int count)
{
    if (index == -1)
        return count - 1;
    if (index == count)
        return 0;
    return index;
}

QList<int> BannerSlots::pagesAround(int current, int count)
{
    if (count == 1)
        return {0};
    QList<int> pages;
    for (const int page : {valid(current - 1, count), current, valid(current + 1, count)}) {
        if (page >= 0 && page < count)
            pages << page;
    }
    return pages;
}
