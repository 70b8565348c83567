#pragma once
// What a field codec sees while it reads one content file (LoadContext) or writes a value back
// (SaveContext). The content loader implements both; tests implement them to read single values.
#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace br {

class Object;

/// What a codec can reach while it reads one file: where it is (a JSON pointer), where to report
/// problems, the project's layer names, and references that are bound once the whole file exists.
/// The content loader implements it.
class LoadContext {
public:
    virtual ~LoadContext() = default;

    /// Reports a problem with the value at the current pointer.
    void Error(std::string message);
    /// Reports a problem with the member or element `token` of the current value.
    void ErrorAt(std::string_view token, std::string message);
    void ErrorAt(std::size_t index, std::string message);
    /// RFC 6901 pointer of the value being read, from the root of the file.
    const std::string& pointer() const { return pointer_; }
    std::size_t errorCount() const { return errorCount_; }

    /// Descends into a member or an element of the current value for as long as it lives.
    class Scope {
    public:
        Scope(LoadContext& ctx, std::string_view token);
        Scope(LoadContext& ctx, std::size_t index);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        LoadContext& ctx_;
        std::size_t length_;
    };

    enum class RefSource : std::uint8_t {
        ObjectPath, ///< "Root/Child/Grandchild": an object of the same file, from one of its roots
        Template,   ///< {"template": "name"}: the root object of a template
        Asset,      ///< "name": an asset (clip, controller, sprite, sound, curve, recipe, ...)
    };
    /// Gets the object found (the GameObject at the path, the template's root, or the asset) and
    /// binds it. Returns false with a reason when the object does not fit (no such component,
    /// wrong asset type); the loader reports it at the pointer where the reference was written.
    using RefBinder = std::function<bool(Object& found, std::string& why)>;
    /// Asks for a reference to be bound once the whole file is built (references may point
    /// forward, and into templates instanced later in the file). `what` names the expected type.
    virtual void RequestRef(RefSource source, std::string name, std::string what, RefBinder bind) = 0;
    /// Index of the named layer in the project settings, or -1.
    virtual int LayerIndex(std::string_view name) const = 0;

protected:
    virtual void Report(const std::string& pointer, std::string message) = 0;
    /// Counts and reports a problem at an absolute pointer (for readers that track their own).
    void ReportAt(const std::string& pointer, std::string message) {
        ++errorCount_;
        Report(pointer, std::move(message));
    }

private:
    std::string pointer_;
    std::size_t errorCount_ = 0;
};

/// Names references when fields are written back (the inspector, round trips in tests).
class SaveContext {
public:
    virtual ~SaveContext() = default;
    /// Writes a reference to `target` (null when empty). The default writes null, or the object's
    /// name for a GameObject; the content library writes paths, template and asset names.
    virtual void WriteRef(const Object* target, nlohmann::json& out);
};

} // namespace br
