/*
 * Tracks where in the JSON document loading currently is, so that each error is counted and
 * reported with a pointer to its value. Scopes extend the shared pointer_ string on construction
 * and cut it back on destruction, so they must end in reverse order of creation.
 */
#include "platform/core/LoadContext.h"

#include "platform/core/GameObject.h"

#include <nlohmann/json.hpp>

namespace br {

namespace {

// JSON Pointer escaping keeps a slash inside a key from looking like a separator: "a/b" is
// appended as "/a~1b".
void AppendToken(std::string& pointer, std::string_view token) {
    pointer += '/';
    for (char ch : token) {
        if (ch == '~') pointer += "~0";
        else if (ch == '/') pointer += "~1";
        else pointer += ch;
    }
}

} // namespace

void LoadContext::Error(std::string message) {
    ++errorCount_;
    Report(pointer_, std::move(message));
}

void LoadContext::ErrorAt(std::string_view token, std::string message) {
    // Works on a copy, leaving the current position unchanged.
    std::string p = pointer_;
    AppendToken(p, token);
    ++errorCount_;
    Report(p, std::move(message));
}

void LoadContext::ErrorAt(std::size_t index, std::string message) { ErrorAt(std::to_string(index), std::move(message)); }

LoadContext::Scope::Scope(LoadContext& ctx, std::string_view token) : ctx_(ctx), length_(ctx.pointer_.size()) {
    AppendToken(ctx.pointer_, token);
}

LoadContext::Scope::Scope(LoadContext& ctx, std::size_t index) : ctx_(ctx), length_(ctx.pointer_.size()) {
    ctx.pointer_ += '/';
    ctx.pointer_ += std::to_string(index);
}

LoadContext::Scope::~Scope() { ctx_.pointer_.resize(length_); }

void SaveContext::WriteRef(const Object* target, nlohmann::json& out) {
    if (const auto* g = dynamic_cast<const GameObject*>(target)) out = g->name;
    else out = nullptr;
}

} // namespace br
