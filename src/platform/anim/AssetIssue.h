#pragma once
// One problem found while reading an animation asset: where (a JSON pointer into the file) and why.
#include <string>
#include <vector>

namespace br {

struct AssetIssue {
    std::string pointer; ///< JSON pointer to the offending value, "" for the whole document
    std::string reason;
};
using AssetIssues = std::vector<AssetIssue>;

} // namespace br
