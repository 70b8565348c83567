/*
 * Reads typed fields out of one JSON object and collects problems instead of stopping at the
 * first, so an author sees them together. Each typed reader looks its key up through Get, checks
 * type and then range or choice, and writes its output only on success. RejectUnknown is a
 * separate pass over the object's own keys, and every error carries a JSON pointer built by
 * PointerTo.
 */
#include "platform/audio/internal/JsonFields.h"

#include <cmath>
#include <sstream>

namespace br::audio_detail {

// Escapes the key one character at a time, so the tilde of an inserted "~1" is not escaped again.
// Under an empty parent, the key "a/b~c" gives "/a~1b~0c".
std::string PointerTo(const std::string& parent, const std::string& key) {
    std::string escaped;
    for (char c : key) {
        if (c == '~') escaped += "~0";
        else if (c == '/') escaped += "~1";
        else escaped += c;
    }
    return parent + "/" + escaped;
}

std::string PointerTo(const std::string& parent, std::size_t index) { return parent + "/" + std::to_string(index); }

namespace {
const char* TypeName(const nlohmann::json& v) { return v.type_name(); }

std::string Range(double min, double max) {
    std::ostringstream s;
    s << "[" << min << ", " << max << "]";
    return s.str();
}
} // namespace

JsonFields::JsonFields(const nlohmann::json& value, std::string pointer, std::vector<DefinitionError>& errors)
    : value_(value), pointer_(std::move(pointer)), errors_(errors), isObject_(value.is_object()) {
    // Reported once here; afterwards Get returns null and the required checks stay quiet, so one
    // wrong value does not also yield an error for each missing field.
    if (!isObject_) Error(pointer_, std::string("expected an object, found ") + TypeName(value));
}

void JsonFields::Error(const std::string& pointer, std::string reason) {
    errors_.push_back({pointer, std::move(reason)});
}

bool JsonFields::Has(const char* key) const { return isObject_ && value_.contains(key); }

// A key holding JSON null still counts as present, so the typed readers report a wrong type for
// it, not a missing field.
const nlohmann::json* JsonFields::Get(const char* key) const {
    if (!isObject_) return nullptr;
    auto it = value_.find(key);
    return it == value_.end() ? nullptr : &*it;
}

// Returns true only when a value was stored. On false, out keeps what the caller put there, so a
// default set beforehand survives both an absent field and a bad one.
bool JsonFields::Number(const char* key, float& out, float min, float max, bool required) {
    const nlohmann::json* v = Get(key);
    if (v == nullptr) {
        if (required && isObject_) Error(pointer_, std::string("missing required field \"") + key + "\"");
        return false;
    }
    const std::string where = PointerTo(pointer_, key);
    if (!v->is_number()) {
        Error(where, std::string("expected a number, found ") + TypeName(*v));
        return false;
    }
    const double d = v->get<double>();
    // Compared as a double, before narrowing to float; both limits are themselves allowed.
    if (!std::isfinite(d) || d < min || d > max) {
        Error(where, "value out of range " + Range(min, max));
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

bool JsonFields::Integer(const char* key, int& out, int min, int max, bool required) {
    const nlohmann::json* v = Get(key);
    if (v == nullptr) {
        if (required && isObject_) Error(pointer_, std::string("missing required field \"") + key + "\"");
        return false;
    }
    const std::string where = PointerTo(pointer_, key);
    // Goes by how the number is written: 2.0 is a float to the parser and is refused, though it is
    // whole.
    if (!v->is_number_integer()) {
        Error(where, std::string("expected an integer, found ") + TypeName(*v));
        return false;
    }
    // Read wider than int so that 3000000000 fails the range check instead of being changed by the
    // cast first.
    const long long i = v->get<long long>();
    if (i < min || i > max) {
        Error(where, "value out of range " + Range(min, max));
        return false;
    }
    out = static_cast<int>(i);
    return true;
}

bool JsonFields::Bool(const char* key, bool& out) {
    const nlohmann::json* v = Get(key);
    if (v == nullptr) return false;
    if (!v->is_boolean()) {
        Error(PointerTo(pointer_, key), std::string("expected a boolean, found ") + TypeName(*v));
        return false;
    }
    out = v->get<bool>();
    return true;
}

bool JsonFields::String(const char* key, std::string& out, bool required) {
    const nlohmann::json* v = Get(key);
    if (v == nullptr) {
        if (required && isObject_) Error(pointer_, std::string("missing required field \"") + key + "\"");
        return false;
    }
    if (!v->is_string()) {
        Error(PointerTo(pointer_, key), std::string("expected a string, found ") + TypeName(*v));
        return false;
    }
    out = v->get<std::string>();
    return true;
}

// Stores the position of the matching name, so with the names "a", "b", "c" the value "c" gives 2.
// Reordering a caller's list changes the numbers it receives.
bool JsonFields::Choice(const char* key, int& out, std::initializer_list<const char*> names) {
    std::string s;
    // An absent field ends here without an error, while a value that is not a string has already
    // been reported by String.
    if (!String(key, s)) return false;
    int i = 0;
    for (const char* n : names) {
        if (s == n) {
            out = i;
            return true;
        }
        ++i;
    }
    std::string list;
    for (const char* n : names) list += (list.empty() ? "" : ", ") + std::string(n);
    Error(PointerTo(pointer_, key), "unknown value \"" + s + "\" (expected one of " + list + ")");
    return false;
}

// Names are matched exactly, including case, and nested objects are not entered. Each unknown key
// gets its own error, so a field newly read by a caller must also be added to its list.
void JsonFields::RejectUnknown(std::initializer_list<const char*> known) {
    if (!isObject_) return;
    for (auto it = value_.begin(); it != value_.end(); ++it) {
        bool found = false;
        for (const char* k : known)
            if (it.key() == k) { found = true; break; }
        if (found) continue;
        // Worded as for component fields: the valid names, so a misspelling shows its fix.
        std::string list;
        for (const char* k : known) list += (list.empty() ? "" : ", ") + std::string(k);
        Error(PointerTo(pointer_, it.key()), "unknown field \"" + it.key() + "\" (fields: " + list + ")");
    }
}

} // namespace br::audio_detail
