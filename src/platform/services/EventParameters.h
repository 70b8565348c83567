#pragma once
// Named values attached to an analytics event, kept in the order they were set (the services
// receive them in that order, and the outbox shows them so).
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace br {

using EventParameterValue = std::variant<std::string, int, double>;

class EventParameters {
public:
    /// Sets a parameter; setting a name again replaces its value and keeps its place.
    EventParameters& Set(const std::string& name, EventParameterValue value);

    const std::vector<std::pair<std::string, EventParameterValue>>& entries() const { return entries_; }
    const EventParameterValue* Find(const std::string& name) const;
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }

private:
    std::vector<std::pair<std::string, EventParameterValue>> entries_;
};

} // namespace br
