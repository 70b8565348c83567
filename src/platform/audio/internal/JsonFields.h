#pragma once
// Private helper of the definition parsers: reads the fields of one JSON object, reporting every
// missing, mistyped, out-of-range or unknown field with its pointer. A bad field keeps its default
// so parsing can go on and report the rest of the file in one pass.
#include "platform/audio/DefinitionError.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string>
#include <vector>

namespace br::audio_detail {

std::string PointerTo(const std::string& parent, const std::string& key);
std::string PointerTo(const std::string& parent, std::size_t index);

class JsonFields {
public:
    /// Reports an error (and reads nothing) when `value` is not an object.
    JsonFields(const nlohmann::json& value, std::string pointer, std::vector<DefinitionError>& errors);

    bool ok() const { return isObject_; }
    const std::string& pointer() const { return pointer_; }
    bool Has(const char* key) const;
    const nlohmann::json* Get(const char* key) const;

    /// Each returns false when the field is absent (an error too when `required`) or bad.
    bool Number(const char* key, float& out, float min, float max, bool required = false);
    bool Integer(const char* key, int& out, int min, int max, bool required = false);
    bool Bool(const char* key, bool& out);
    bool String(const char* key, std::string& out, bool required = false);
    /// A string that must be one of `names`; `out` is its index.
    bool Choice(const char* key, int& out, std::initializer_list<const char*> names);

    /// Every field not in `known` is an error.
    void RejectUnknown(std::initializer_list<const char*> known);
    void Error(const std::string& pointer, std::string reason);

private:
    const nlohmann::json& value_;
    std::string pointer_;
    std::vector<DefinitionError>& errors_;
    bool isObject_;
};

} // namespace br::audio_detail
