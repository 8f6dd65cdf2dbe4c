#pragma once

#include "platform/ui/table/indexpath.h"

#include <vector>

// Sections of rows (or items) numbered through as one run of global indices, which is how the
// list views keep their per-row metrics. Empty sections take no index.
class SectionIndex
{
public:
    void clear();
    // Adds a section of `count` rows after the others.
    void append(int count);

    int sectionCount() const { return int(m_first.size()); }
    // 0 for a section that does not exist.
    int count(int section) const;
    // The global index of `path`, or -1 when no such row exists.
    int globalIndex(const IndexPath &path) const;
    // The row at a global index, or {} when there is none.
    IndexPath indexPath(int globalIndex) const;

private:
    std::vector<int> m_first; // section -> global index of its first row
    std::vector<int> m_count;
};
