// The order of term names within a list.
#include "model/when.hpp"

namespace zor {

bool monot(const std::vector<std::string>& list, const std::string& a, const std::string& b) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == a) {
            for (std::size_t j = i; j < list.size(); ++j)
                if (list[j] == b) return true;
            return false;
        }
        if (list[i] == b) return false;
    }
    return false;
}

}  // namespace zor
