// Scenes and templates: trees of objects built into the library's asset world.
#include "platform/content/internal/ContentLoader.h"

#include <algorithm>

namespace br {

namespace {

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

bool IsOneOf(const std::string& key, std::initializer_list<const char*> keys) {
    return std::any_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; });
}

// Reports each key of j that is not in the allowed list, and lets the caller carry on so that
// later mistakes are reported in the same load. j must be an object, since the iterator's key()
// needs one; callers test that first.
void CheckKeys(const nlohmann::json& j, LoadContext& ctx, std::initializer_list<const char*> allowed, const char* what) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (IsOneOf(it.key(), allowed)) continue;
        std::string list;
        for (const char* k : allowed) list += (list.empty() ? "" : ", ") + std::string(k);
        ctx.ErrorAt(it.key(), "unknown key " + Quoted(it.key()) + " in " + what + " (expected " + list + ")");
    }
}

constexpr std::initializer_list<const char*> kObjectKeys = {"name", "layer", "active", "position", "rotation",
                                                            "scale", "components", "children"};
// An instance takes no "components": those come with the template, and an instance changes them
// through "overrides".
constexpr std::initializer_list<const char*> kInstanceKeys = {"template", "name", "layer", "active", "position",
                                                              "rotation", "scale", "overrides", "children"};
// An override takes no "children", as it only alters an object the copy already has.
constexpr std::initializer_list<const char*> kOverrideKeys = {"path", "name", "layer", "active", "position",
                                                              "rotation", "scale", "components"};

/// The registered type of a component entry, or null (reported) when it has none.
const TypeInfo* ComponentType(const nlohmann::json& entry, LoadContext& ctx) {
    if (!entry.is_object()) {
        ctx.Error("expected a component {\"type\": name, \"fields\": {...}}");
        return nullptr;
    }
    if (!entry.contains("type")) {
        ctx.Error("missing \"type\"");
        return nullptr;
    }
    LoadContext::Scope at(ctx, "type");
    std::string type;
    if (!codec::ReadString(type, entry["type"], ctx)) return nullptr;
    const TypeInfo* info = TypeRegistry::Get().Find(type);
    if (!info) {
        ctx.Error("unknown component type " + Quoted(type));
        return nullptr;
    }
    // A type without a create function can be found by name but not made, so callers may call
    // info->create() on whatever this returns.
    if (!info->create) {
        ctx.Error("component type " + Quoted(type) + " cannot be placed (it is abstract)");
        return nullptr;
    }
    return info;
}

} // namespace

// Accepts a layer's name or its number. The layer argument is written only on success, so a bad
// entry leaves the caller's value alone.
bool ContentLoader::ReadLayer(const nlohmann::json& j, int& layer, FileContext& ctx) {
    if (j.is_string()) {
        const int i = lib_.project_.LayerIndex(j.get_ref<const std::string&>());
        if (i < 0) {
            ctx.Error("unknown layer " + j.dump());
            return false;
        }
        layer = i;
        return true;
    }
    long long v = 0;
    // Tested before ReadInteger so that the message names both accepted forms. A fraction, a bool
    // and even 3.0 end up here, since none of them is stored as a JSON integer.
    if (!j.is_number_integer()) {
        ctx.Error("expected a layer name or number 0-31");
        return false;
    }
    if (!codec::ReadInteger(v, 0, 31, j, ctx)) return false;
    layer = static_cast<int>(v);
    return true;
}

void ContentLoader::PrecreateTemplateRoots() {
    // Every template's root object and root components exist before any template is built, so
    // that a reference to a template never waits for (or cycles through) its build.
    for (std::size_t i = 0; i < files_.size(); ++i) {
        File& f = files_[i];
        // Files skipped here keep no root of their own from this pass, and BuildInstance refuses a
        // template whose root is null.
        if (f.role != FileRole::Template || !f.parsed || !f.doc.is_object()) continue;
        // The file's name stands in when "name" is missing or not a string. BuildObject sets the
        // final name later and reports the mistake.
        std::string name = f.name;
        if (auto it = f.doc.find("name"); it != f.doc.end() && it->is_string()) name = it->get<std::string>();
        f.root = &lib_.assets_->CreateObject(name);
        auto comps = f.doc.find("components");
        if (comps == f.doc.end() || !comps->is_array()) continue;
        // Errors are reported by the build, which runs the same checks; this pass stays quiet.
        struct Quiet final : LoadContext {
            void RequestRef(RefSource, std::string, std::string, RefBinder) override {}
            int LayerIndex(std::string_view) const override { return -1; }
            void Report(const std::string&, std::string) override {}
        } quiet;
        for (const auto& entry : *comps) {
            const TypeInfo* info = ComponentType(entry, quiet);
            // A null keeps the list in step with the JSON array: if the second of three entries is
            // bad, the list is first, null, third, and BuildObject can still look components up by
            // their index.
            f.rootComponents.push_back(info ? f.root->AttachComponent(info->create()) : nullptr);
        }
    }
}

// Fills in the root made by PrecreateTemplateRoots, which therefore has to run first. While it
// works, the Building state and the entry on buildStack_ let a nested BuildInstance notice that it
// has come back to a template still under construction.
void ContentLoader::BuildTemplate(std::size_t index) {
    File& f = files_[index];
    f.state = BuildState::Building;
    buildStack_.push_back(index);
    FileContext ctx(*this, index);
    if (!f.doc.is_object()) {
        ctx.Error("expected a template: one object with a name, components and children");
    } else if (f.doc.contains("template")) {
        ctx.ErrorAt("template", "a template's root is an object of its own, not an instance of another template");
    } else if (f.root) {
        // The existing root and components are handed in to be filled rather than replaced, so
        // references already bound to them stay valid.
        BuildObject(f.doc, nullptr, ctx, f.root, &f.rootComponents);
        ctx.roots = {f.root};
        // References are resolved before the state becomes Done, so this template's tree is
        // complete, references included, by the time BuildInstance copies it.
        ResolveRefs(ctx);
    }
    // Failed templates pass through here too. Being Done, they are not built again for each
    // instance; BuildInstance sees their error count or missing root instead.
    buildStack_.pop_back();
    files_[index].state = BuildState::Done;
}

// Builds a scene's objects in file order, then resolves references across all of them. A bad name
// does not stop the build, but a missing or malformed "objects" does.
void ContentLoader::BuildScene(std::size_t index) {
    File& f = files_[index];
    FileContext ctx(*this, index);
    const nlohmann::json& doc = f.doc;
    if (!doc.is_object()) {
        ctx.Error("expected a scene {\"name\": ..., \"objects\": [...]}");
        return;
    }
    CheckKeys(doc, ctx, {"name", "objects"}, "a scene");
    if (!doc.contains("name")) {
        ctx.Error("missing \"name\"");
    } else {
        LoadContext::Scope at(ctx, "name");
        if (codec::ReadString(f.sceneName, doc["name"], ctx) && f.sceneName.empty()) ctx.Error("a scene needs a name");
    }
    if (!doc.contains("objects")) {
        ctx.Error("missing \"objects\"");
        return;
    }
    LoadContext::Scope at(ctx, "objects");
    std::size_t n = 0;
    if (!codec::ArraySize(doc["objects"], ctx, n)) return;
    for (std::size_t i = 0; i < n; ++i) {
        LoadContext::Scope oi(ctx, i);
        // An entry that could not be built yields null and is left out; the entries after it are
        // still built.
        if (GameObject* g = BuildEntry(doc["objects"][i], nullptr, ctx)) ctx.roots.push_back(g);
    }
    // Runs after the loop so that an object may refer to one that stands later in the file.
    ResolveRefs(ctx);
    f.sceneRoots.assign(ctx.roots.begin(), ctx.roots.end());
}

// The "template" key alone decides between an instance and a plain object. Anything that is not an
// object goes to BuildObject, which reports it.
GameObject* ContentLoader::BuildEntry(const nlohmann::json& j, Transform* parent, FileContext& ctx) {
    if (j.is_object() && j.contains("template")) return BuildInstance(j, parent, ctx);
    return BuildObject(j, parent, ctx, nullptr, nullptr);
}

// Touches only the properties present in j. That is what lets objects, instances and overrides
// share it: on a copy, whatever j leaves out keeps the value from the template.
void ContentLoader::ApplyObjectProperties(const nlohmann::json& j, GameObject& g, FileContext& ctx) {
    if (auto it = j.find("layer"); it != j.end()) {
        LoadContext::Scope at(ctx, "layer");
        int layer = 0;
        if (ReadLayer(*it, layer, ctx)) g.SetLayer(layer);
    }
    if (auto it = j.find("active"); it != j.end()) {
        LoadContext::Scope at(ctx, "active");
        bool active = true;
        if (codec::ReadBool(active, *it, ctx)) g.SetActive(active);
    }
    if (auto it = j.find("position"); it != j.end()) {
        LoadContext::Scope at(ctx, "position");
        codec::ReadFloats(&g.transform().localPosition[0], 3, *it, ctx);
    }
    if (auto it = j.find("rotation"); it != j.end()) {
        LoadContext::Scope at(ctx, "rotation");
        codec::ReadEuler(g.transform().localRotation, *it, ctx);
    }
    if (auto it = j.find("scale"); it != j.end()) {
        LoadContext::Scope at(ctx, "scale");
        codec::ReadFloats(&g.transform().localScale[0], 3, *it, ctx);
    }
}

// Builds one object with its components and, through BuildChildren, everything below it. pre and
// preComponents are given only for a template's root; otherwise a new object is created under
// parent. Null comes back only when j is not an object. After other errors the partly built object
// is still returned, so that checking can go on through the whole tree.
GameObject* ContentLoader::BuildObject(const nlohmann::json& j, Transform* parent, FileContext& ctx, GameObject* pre,
                                       const std::vector<Component*>* preComponents) {
    if (!j.is_object()) {
        ctx.Error("expected an object {\"name\": ..., \"components\": [...], \"children\": [...]}");
        return nullptr;
    }
    CheckKeys(j, ctx, kObjectKeys, "an object");
    std::string name;
    if (!j.contains("name")) {
        ctx.Error("missing \"name\"");
    } else {
        LoadContext::Scope at(ctx, "name");
        codec::ReadString(name, j["name"], ctx);
    }
    GameObject& g = pre ? *pre : lib_.assets_->CreateObject(name, parent);
    // A precreated root may still carry the file's name, so the name is set here in both cases.
    g.name = name;
    ApplyObjectProperties(j, g, ctx);

    if (auto comps = j.find("components"); comps != j.end()) {
        LoadContext::Scope at(ctx, "components");
        std::size_t n = 0;
        if (codec::ArraySize(*comps, ctx, n))
            for (std::size_t i = 0; i < n; ++i) {
                LoadContext::Scope ci(ctx, i);
                const nlohmann::json& entry = (*comps)[i];
                const TypeInfo* info = ComponentType(entry, ctx);
                if (!info) continue;
                CheckKeys(entry, ctx, {"type", "enabled", "fields"}, "a component");
                // Entry i of the JSON belongs to preComponents[i]. Attaching a new component here
                // instead would leave the root with two, and earlier references would point at the
                // unfilled one.
                Component* c = preComponents && i < preComponents->size() ? (*preComponents)[i] : nullptr;
                if (!c) c = g.AttachComponent(info->create());
                if (auto en = entry.find("enabled"); en != entry.end()) {
                    LoadContext::Scope ei(ctx, "enabled");
                    bool enabled = true;
                    if (codec::ReadBool(enabled, *en, ctx)) c->SetEnabled(enabled);
                }
                if (auto fields = entry.find("fields"); fields != entry.end()) {
                    LoadContext::Scope fi(ctx, "fields");
                    codec::LoadFields(c, *info, *fields, ctx);
                }
            }
    }
    BuildChildren(j, g.transform(), ctx);
    return &g;
}

// Builds each child under parent, calling back into BuildEntry for every level of the tree. The
// result can be dropped because the child is hung on its parent when it is created; a child that
// fails is reported and its siblings are still built.
void ContentLoader::BuildChildren(const nlohmann::json& j, Transform& parent, FileContext& ctx) {
    auto children = j.find("children");
    if (children == j.end()) return;
    LoadContext::Scope at(ctx, "children");
    std::size_t n = 0;
    if (!codec::ArraySize(*children, ctx, n)) return;
    for (std::size_t i = 0; i < n; ++i) {
        LoadContext::Scope ci(ctx, i);
        BuildEntry((*children)[i], &parent, ctx);
    }
}

// Places a copy of a template, building that template first if no one has needed it yet. The copy
// is then changed in a fixed order: name, own properties, overrides, added children. Null is
// returned when the template cannot be used, but mistakes in the later steps still leave a copy.
GameObject* ContentLoader::BuildInstance(const nlohmann::json& j, Transform* parent, FileContext& ctx) {
    CheckKeys(j, ctx, kInstanceKeys, "an instance");
    std::string name;
    {
        LoadContext::Scope at(ctx, "template");
        if (!codec::ReadString(name, j["template"], ctx)) return nullptr;
        auto it = templates_.find(name);
        if (it == templates_.end()) {
            ctx.Error("no template named " + Quoted(name));
            return nullptr;
        }
        const std::size_t t = it->second;
        File& tf = files_[t];
        // The template is still being built further up the call stack, so it contains itself. The
        // chain starts at its first appearance: with A, B, C on the stack and C instancing B, the
        // message shows B -> C -> B and leaves out A.
        if (tf.state == BuildState::Building) {
            std::string chain;
            bool in = false;
            for (std::size_t s : buildStack_) {
                in = in || s == t;
                if (in) chain += files_[s].name + " -> ";
            }
            ctx.Error("template instancing cycle: " + chain + name);
            return nullptr;
        }
        if (tf.state == BuildState::NotStarted && tf.parsed) {
            // Bounds the recursion between BuildTemplate and BuildInstance before it goes deeper.
            // Scenes do not go on buildStack_, so only templates count.
            if (buildStack_.size() >= kMaxInstanceDepth) {
                // Building it now would recurse once more; the chain on the stack is the story.
                std::string chain;
                for (std::size_t s : buildStack_) chain += files_[s].name + " -> ";
                ctx.Error("templates instance each other more than " + std::to_string(kMaxInstanceDepth) +
                          " deep: " + chain + name);
                return nullptr;
            }
            BuildTemplate(t);
        }
        if (!tf.root || tf.errors > 0 || !tf.parsed) {
            // The cause lies in the template's own file, so its index is passed along instead of
            // raising a plain error at this spot.
            AddBlocked(ctx.index(), ctx.pointer(), "template " + Quoted(name) + " failed to load", t);
            return nullptr;
        }
        // Catches deep nesting that the stack test cannot see. When the inner templates were built
        // earlier, the stack stays short however long the chain is, but instanceDepth has grown by
        // one at each level.
        if (tf.instanceDepth + 1 > kMaxInstanceDepth) {
            ctx.Error("templates instance each other more than " + std::to_string(kMaxInstanceDepth) +
                      " deep: " + InstanceChain(t));
            return nullptr;
        }
        File& self = files_[ctx.index()];
        self.dependsOn.insert(t);
        // Keeps the longest chain below this template: one that instances templates of depth 0 and
        // 2 gets depth 3, and deepestInstance names the second. A scene has no depth because
        // nothing can instance it.
        if (self.role == FileRole::Template && tf.instanceDepth + 1 > self.instanceDepth) {
            self.instanceDepth = tf.instanceDepth + 1;
            self.deepestInstance = t;
        }
    }
    const std::size_t t = templates_.find(name)->second;
    GameObject& copy = lib_.assets_->Instantiate(*files_[t].root, parent);
    if (auto it = j.find("name"); it != j.end()) {
        LoadContext::Scope at(ctx, "name");
        codec::ReadString(copy.name, *it, ctx);
    }
    ApplyObjectProperties(j, copy, ctx);
    if (auto overrides = j.find("overrides"); overrides != j.end()) {
        LoadContext::Scope at(ctx, "overrides");
        std::size_t n = 0;
        // One set for the whole instance, shared by its overrides, so that the same object cannot
        // be overridden twice.
        std::set<const GameObject*> seen;
        if (codec::ArraySize(*overrides, ctx, n))
            for (std::size_t i = 0; i < n; ++i) {
                LoadContext::Scope oi(ctx, i);
                ApplyOverride((*overrides)[i], copy, ctx, seen);
            }
    }
    // Comes after the overrides, so override paths are looked up among the template's objects and
    // not among children added by this instance.
    BuildChildren(j, copy.transform(), ctx);
    return &copy;
}

// Follows deepestInstance from file to file for the error message. Each step goes to a template
// whose depth is exactly one less, because that template was finished when the depth was recorded,
// so the walk ends at depth 0.
std::string ContentLoader::InstanceChain(std::size_t file) const {
    std::string chain = files_[file].name;
    constexpr std::size_t kShown = 6; // enough to find the chain; the rest is the same story
    std::size_t shown = 1;
    for (std::size_t at = file; files_[at].instanceDepth > 0; at = files_[at].deepestInstance) {
        // The sixth name is the last one shown, and the depth of that file is the number left. For
        // nine templates in a row the sixth has depth 3, giving "... (3 more)".
        if (shown++ == kShown) {
            chain += " -> ... (" + std::to_string(files_[at].instanceDepth) + " more)";
            break;
        }
        chain += " -> " + files_[files_[at].deepestInstance].name;
    }
    return chain;
}

// Changes one object inside a fresh copy, found by its path, and then the components named in the
// entry. It adds no objects or components. A bad path ends this override, while a bad component
// entry is skipped and the next one tried.
void ContentLoader::ApplyOverride(const nlohmann::json& j, GameObject& copy, FileContext& ctx,
                                  std::set<const GameObject*>& seen) {
    if (!j.is_object()) {
        ctx.Error("expected an override {\"path\": ..., ...}");
        return;
    }
    CheckKeys(j, ctx, kOverrideKeys, "an override");
    std::string path;
    {
        LoadContext::Scope at(ctx, "path");
        if (!j.contains("path")) {
            ctx.Error("missing \"path\" (\"\" for the copy's root)");
            return;
        }
        if (!codec::ReadString(path, j["path"], ctx)) return;
    }
    GameObject* target = &copy;
    if (!path.empty()) {
        std::vector<GameObject*> children;
        // The search starts among the root's children, so a path does not begin with the root's
        // own name. The root is reached by the empty path.
        for (Transform* c : copy.transform().children()) children.push_back(&c->gameObject());
        std::string error;
        target = ResolvePath(children, path, error);
        if (!target) {
            ctx.ErrorAt("path", "no object " + Quoted(path) + " in the copy: " + error);
            return;
        }
    }
    // Compared by object rather than by path text, so two spellings that lead to one object still
    // count as a repeat.
    if (!seen.insert(target).second) {
        ctx.ErrorAt("path", "object " + Quoted(path) + " is overridden twice in this instance");
        return;
    }
    if (auto it = j.find("name"); it != j.end()) {
        LoadContext::Scope at(ctx, "name");
        codec::ReadString(target->name, *it, ctx);
    }
    ApplyObjectProperties(j, *target, ctx);
    auto comps = j.find("components");
    if (comps == j.end()) return;
    LoadContext::Scope at(ctx, "components");
    std::size_t n = 0;
    if (!codec::ArraySize(*comps, ctx, n)) return;
    std::set<const Component*> done;
    for (std::size_t i = 0; i < n; ++i) {
        LoadContext::Scope ci(ctx, i);
        const nlohmann::json& entry = (*comps)[i];
        if (!entry.is_object() || !entry.contains("type")) {
            ctx.Error("expected {\"type\": name, \"index\": n, \"fields\": {...}}");
            continue;
        }
        CheckKeys(entry, ctx, {"type", "index", "enabled", "fields"}, "a component override");
        std::string type;
        {
            LoadContext::Scope ti(ctx, "type");
            if (!codec::ReadString(type, entry["type"], ctx)) continue;
        }
        // Without "index" the first component of the type is meant.
        long long wanted = 0;
        if (auto idx = entry.find("index"); idx != entry.end()) {
            LoadContext::Scope ii(ctx, "index");
            if (!codec::ReadInteger(wanted, 0, 1 << 20, *idx, ctx)) continue;
        }
        Component* c = nullptr;
        long long seenOfType = 0;
        // The count rises only on components whose type name matches exactly, since && skips the
        // increment for others. With Light, Sound, Light and index 1, the first Light compares 0
        // with 1, Sound is passed over, and the second Light compares 1 with 1 and is taken.
        for (auto& comp : target->components())
            if (type == comp->typeName() && seenOfType++ == wanted) {
                c = comp.get();
                break;
            }
        if (!c) {
            ctx.ErrorAt("type", "object " + Quoted(target->name) + " has no " + type + " component" +
                                    (wanted > 0 ? " number " + std::to_string(wanted) : std::string()));
            continue;
        }
        // An entry without "index" and one with index 0 pick the same component, so repeats are
        // found by the component itself.
        if (!done.insert(c).second) {
            ctx.Error(type + " number " + std::to_string(wanted) + " is overridden twice here");
            continue;
        }
        if (auto en = entry.find("enabled"); en != entry.end()) {
            LoadContext::Scope ei(ctx, "enabled");
            bool enabled = true;
            if (codec::ReadBool(enabled, *en, ctx)) c->SetEnabled(enabled);
        }
        const TypeInfo* info = c->typeInfo();
        if (auto fields = entry.find("fields"); fields != entry.end() && info) {
            LoadContext::Scope fi(ctx, "fields");
            codec::LoadFields(c, *info, *fields, ctx);
        }
    }
}

} // namespace br
