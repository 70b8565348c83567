/*
 * Prints component types as plain text straight from the reflection registry: the type's name,
 * then one line per field with its value type, range, uniqueness and default. The entry point
 * registers the types itself, so a listing needs no world and no loaded content. It then picks
 * between the whole list sorted by name, one type, and a message naming the types that exist.
 */
#include "app/Describe.h"

#include "app/catalogue/Catalogue.h"
#include "platform/core/Component.h"
#include "platform/core/LoadContext.h"
#include "platform/core/Reflection.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <vector>

namespace br::app {

namespace {

void DescribeType(const TypeInfo& info, std::ostream& out) {
    out << info.name << "\n";
    if (info.fields.empty()) out << "  (no fields)\n";
    // Defaults come from a fresh instance: what a field absent from a file keeps.
    std::unique_ptr<Component> fresh = info.create ? info.create() : nullptr;
    SaveContext save;
    for (const auto& f : info.fields) {
        out << "  " << f->name() << ": " << f->typeName();
        if (f->hasRange) out << ", " << f->rangeMin << " to " << f->rangeMax;
        if (f->unique) out << ", no repeats";
        if (fresh) {
            nlohmann::json value;
            // The field writes its own default through the code that saves it, so a default saved
            // as JSON false ends the line with ` = false`.
            f->Save(fresh.get(), value, save);
            out << " = " << value.dump();
        }
        out << "\n";
    }
}

} // namespace

bool DescribeComponentTypes(const std::string& type, std::ostream& out) {
    RegisterEverything();
    std::vector<const TypeInfo*> types = TypeRegistry::Get().All();
    std::sort(types.begin(), types.end(), [](const TypeInfo* a, const TypeInfo* b) { return a->name < b->name; });
    if (type.empty()) {
        for (const TypeInfo* t : types) DescribeType(*t, out);
        return true;
    }
    if (const TypeInfo* t = TypeRegistry::Get().Find(type)) {
        DescribeType(*t, out);
        return true;
    }
    out << "describe: no component type named \"" << type << "\"; the types are:";
    for (const TypeInfo* t : types) out << " " << t->name;
    out << "\n";
    return false;
}

} // namespace br::app
