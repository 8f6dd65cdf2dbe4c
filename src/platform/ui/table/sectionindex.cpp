/*
 * Numbers the rows of all sections as one run: each section stores the global index of its first
 * row and its row count, appended in section order. globalIndex adds the row to the first index,
 * and indexPath binary-searches the first indices to go back.
 */
#include "platform/ui/table/sectionindex.h"

#include <algorithm>

void SectionIndex::clear()
{
    m_first.clear();
    m_count.clear();
}

void SectionIndex::append(int count)
{
    // A new section starts where the previous one ends, so an empty section shares its first index
    // with the next: counts 2, 0, 3 give first indices 0, 2, 2, and index 2 resolves to section 2,
    // row 0.
    m_first.push_back(m_first.empty() ? 0 : m_first.back() + m_count.back());
    m_count.push_back(count);
}

int SectionIndex::count(int section) const
{
    if (section < 0 || section >= sectionCount())
        return 0;
    return m_count[size_t(section)];
}

int SectionIndex::globalIndex(const IndexPath &path) const
{
    if (path.row < 0 || path.row >= count(path.section))
        return -1;
    return m_first[size_t(path.section)] + path.row;
}

IndexPath SectionIndex::indexPath(int globalIndex) const
{
    // The last section whose first index is <= globalIndex, skipping empty sections that share
    // a first index with the next one.
    auto it = std::upper_bound(m_first.begin(), m_first.end(), globalIndex);
    while (it != m_first.begin()) {
        --it;
        const size_t s = size_t(it - m_first.begin());
        if (globalIndex < m_first[s] + m_count[s])
            return {int(s), globalIndex - m_first[s]};
    }
    return {};
}
