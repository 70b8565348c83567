#pragma once
// A settings store that lives only as long as the process: for tests, and the fallback when
// nothing can be written to disk.
#include "platform/store/SettingsStore.h"

#include <map>

namespace br {

class MemorySettingsStore final : public SettingsStore {
public:
    int GetInt(const std::string& key, int defaultValue) override;
    void SetInt(const std::string& key, int value) override;
    void SetInts(std::span<const IntWrite> writes) override;
    bool HasKey(const std::string& key) override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    bool persistent() const override { return false; }
    std::map<std::string, int> AllValues() override { return {values_.begin(), values_.end()}; }

private:
    // Ordered so that a dump (the developer overlay) lists keys predictably.
    std::map<std::string, int, std::less<>> values_;
};

} // namespace br
