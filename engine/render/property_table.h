// PropertyTable: values by property name in the order they were first set, for materials and property
// blocks. A handful of entries: a walk beats a map, and setting a known name allocates nothing.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvel {

template <class V>
class PropertyTable {
  public:
    const V* Find(std::string_view property) const {
        for (const auto& [name, value] : entries_)
            if (name == property) return &value;
        return nullptr;
    }
    void Put(std::string_view property, V value) {
        for (auto& [name, v] : entries_) {
            if (name == property) {
                v = std::move(value);
                return;
            }
        }
        entries_.emplace_back(std::string(property), std::move(value));
    }
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }

  private:
    std::vector<std::pair<std::string, V>> entries_;
};

}  // namespace quorvel
