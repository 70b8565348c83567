/*
 * Turns content files into a checked library. The constructor sorts files by folder and parses
 * their JSON; Run then reads project settings, assets, templates and scenes in that order and
 * publishes the result into the ContentLibrary. A file is known by its index in files_, and
 * errors_ runs parallel to it. References are queued in a file's FileContext and bound once their
 * targets exist. A use of a failed target is recorded as blocked, a successful one in dependsOn,
 * through which PropagateBroken passes later failures on. A deferred scene keeps its text until
 * BuildDeferredScene parses and builds it.
 */
#include "platform/content/internal/ContentLoader.h"

#include <algorithm>
#include <optional>

namespace br {

namespace {

// Shared by the check before a full parse and by NameReader. The limit itself is allowed: 96
// nested arrays pass, 97 are refused.
constexpr int kMaxDepth = 96;

// Deeper documents are refused before they are parsed: everything after the parse walks values
// recursively, and a hostile file must not exhaust the stack.
int NestingDepth(const std::string& text) {
    // Counts brackets outside strings only, so {"a":"[[["} has depth 1. The text need not be valid
    // JSON; the parser judges that afterwards.
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character as well, so that the quote in \" does not end the string
            // and expose the brackets after it.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

std::string LineAndColumn(const std::string& text, std::size_t byte) {
    // nlohmann reports the 1-based offset of the byte it stopped at.
    std::size_t line = 1;
    std::size_t column = 1;
    // Byte 0 must not wrap around when 1 is taken off, and an offset past the end of the text
    // stops at the end.
    const std::size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Drops the library's prefix and position, since the caller prints a position of its own. The
// search for ": " starts at "parse error" to pass over anything earlier; text of another shape is
// returned whole.
std::string ParseReason(const std::string& what) {
    // "[json.exception.parse_error.101] parse error at line 3, column 5: syntax error while ..."
    const auto colon = what.find(": ", what.find("parse error"));
    return colon == std::string::npos ? what : what.substr(colon + 2);
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

/// Reads a document only as far as its top-level "name" string and stops there: a scene's name is
/// wanted at load even when the scene itself is built later, and our scenes name themselves
/// first. "" when there is none (the build then reports it).
class NameReader final : public nlohmann::json::json_sax_t {
public:
    std::string name;

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t& s) override {
        // Only a string directly after the key "name" of the outermost object counts. In
        // {"a":{"name":"x"},"name":"y"} the inner key is met at depth 2 and ignored, so the result
        // is "y".
        if (depth_ == 1 && nameNext_) {
            name = std::move(s);
            return false; // found: the rest is the build's to read
        }
        return Value();
    }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override { return Open(); }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(); }
    bool end_array() override { return Close(); }
    bool key(string_t& k) override {
        // Set afresh at each key and cleared by whatever value follows, so a "name" holding a
        // number or an array does not make a later string pass for the name.
        nameNext_ = depth_ == 1 && k == "name";
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) override { return false; }

private:
    bool Value() {
        nameNext_ = false;
        return true;
    }
    bool Open() {
        ++depth_;
        nameNext_ = false;
        // Returning false ends the scan, so a document nested too deeply before its name yields ""
        // here and gets its error when it is built.
        return depth_ <= kMaxDepth;
    }
    bool Close() {
        --depth_;
        return true;
    }
    int depth_ = 0;
    bool nameNext_ = false;
};

// The result of the scan is ignored on purpose: it is false both when the name was found and when
// the text is malformed. Errors after the name go unnoticed until the scene is parsed in full.
std::string TopLevelName(const std::string& text) {
    NameReader reader;
    (void)nlohmann::json::sax_parse(text, &reader);
    return reader.name;
}

} // namespace

// --- Context --------------------------------------------------------------------------------------

ContentLoader::FileContext::FileContext(ContentLoader& loader, std::size_t file) : loader_(loader), index_(file) {}

const std::string& ContentLoader::FileContext::file() const { return loader_.files_[index_].path; }

void ContentLoader::FileContext::ErrorAtPointer(std::string pointer, std::string message) {
    ReportAt(pointer, std::move(message));
}

// Applies the same path rules as the build list and reports the failure itself, so a caller only
// has to stop on false.
bool ContentLoader::FileContext::CheckContentPath(std::string_view path) {
    std::string why;
    if (loader_.CheckPath(path, why)) return true;
    Error(why);
    return false;
}

// Only queues the request, because the target may not exist while this file is being read. The
// JSON pointer is stored now, since the context will have moved on from this value by the time
// ResolveRefs runs.
void ContentLoader::FileContext::RequestRef(RefSource source, std::string name, std::string what, RefBinder bind) {
    pending.push_back({source, std::move(name), std::move(what), pointer(), std::move(bind)});
}

int ContentLoader::FileContext::LayerIndex(std::string_view name) const {
    return loader_.lib_.project_.LayerIndex(name);
}

const std::filesystem::path& ContentLoader::FileContext::cacheFolder() const { return loader_.options_.cacheFolder; }

void ContentLoader::FileContext::Report(const std::string& pointer, std::string message) {
    loader_.AddError(index_, pointer, std::move(message));
}

// --- Loader ---------------------------------------------------------------------------------------

ContentLoader::ContentLoader(ContentLibrary& library, const ContentFiles& files, std::set<std::string> otherFiles,
                             LoadOptions options, bool deferScenes)
    : lib_(library), options_(std::move(options)), allPaths_(std::move(otherFiles)), deferScenes_(deferScenes) {
    // allPaths_ already holds the other files here, and ReadFiles adds those that have text, so
    // CheckPath later knows both sorts.
    ReadFiles(files);
}

// Keeps the count and the list in step: the count is what makes a file broken, the list is what
// gets printed.
void ContentLoader::AddError(std::size_t file, std::string pointer, std::string message) {
    files_[file].errors++;
    errors_[file].push_back({files_[file].path, std::move(pointer), std::move(message)});
}

// Counts as an error, so the file breaks, but is kept out of errors_. BlockedLine can then fold
// all such uses into one line, and a file with entries in errors_ is known to have faults of its
// own.
void ContentLoader::AddBlocked(std::size_t file, std::string pointer, std::string message, std::size_t cause) {
    files_[file].errors++;
    files_[file].blocked.push_back({std::move(pointer), std::move(message), cause});
}

// Sums up a file's blocked uses in one dependant error; the list must not be empty. With three
// uses of two failed files it reads like: template "Door" failed to load, as did 1 other this file
// uses (3 uses here); caused by the error in templates/Hinge.json. The position given is that of
// the first use.
ContentError ContentLoader::BlockedLine(std::size_t file) const {
    const auto& blocked = files_[file].blocked;
    std::set<std::size_t> causes;
    for (const auto& b : blocked) causes.insert(b.cause);
    // Roots: failed files with errors of their own, found by following what each could not use.
    std::vector<std::size_t> roots;
    // Starting with the file itself keeps it from being named as its own cause and, with the check
    // below, ends the walk when files block each other in a circle.
    std::set<std::size_t> seen{file};
    std::vector<std::size_t> walk(causes.begin(), causes.end());
    // The list grows while it is walked, so it goes by index: iterators would not survive the
    // push_back.
    for (std::size_t i = 0; i < walk.size(); ++i) {
        const std::size_t c = walk[i];
        if (!seen.insert(c).second) continue;
        // A file can be a root and blocked as well, so the walk goes on through it and may find
        // further roots behind it.
        if (!errors_[c].empty()) roots.push_back(c);
        for (const auto& b : files_[c].blocked) walk.push_back(b.cause);
    }
    std::sort(roots.begin(), roots.end());
    std::string message = blocked.front().message;
    if (causes.size() > 1) {
        const std::size_t more = causes.size() - 1;
        message += ", as did " + std::to_string(more) + " other" + (more > 1 ? "s" : "") + " this file uses";
    }
    if (blocked.size() > 1) message += " (" + std::to_string(blocked.size()) + " uses here)";
    message += "; caused by the error" + std::string(roots.size() > 1 ? "s" : "") + " in ";
    for (std::size_t i = 0; i < roots.size(); ++i) message += (i ? ", " : "") + files_[roots[i]].path;
    return {files_[file].path, blocked.front().pointer, std::move(message), true};
}

// Tests the form of the path first and its existence last, so the message names the real mistake.
// "C:/a.json", "/a.json" and "a\\b.json" are refused as not relative, "scenes/../a.json" for its
// segment. The lookup is by exact string, case included.
bool ContentLoader::CheckPath(std::string_view path, std::string& why) const {
    const std::string p(path);
    if (p.empty()) {
        why = "empty path";
        return false;
    }
    if (p.front() == '/' || p.find('\\') != std::string::npos || (p.size() > 1 && p[1] == ':')) {
        why = "path " + Quoted(p) + " must be relative to the content folder, \"/\"-separated";
        return false;
    }
    std::size_t start = 0;
    // The "<=" gives a trailing slash one last, empty segment: for "scenes/" the second round
    // starts at 7, the size, and refuses it. An ordinary last segment sets start to size + 1 and
    // ends the loop.
    while (start <= p.size()) {
        const std::size_t slash = std::min(p.find('/', start), p.size());
        const std::string_view segment(p.data() + start, slash - start);
        if (segment == ".." || segment == "." || segment.empty()) {
            why = "path " + Quoted(p) + " leaves or wanders the content folder (no \"..\", \".\" or empty segments)";
            return false;
        }
        start = slash + 1;
    }
    if (!allPaths_.count(p)) {
        why = "no file " + Quoted(p) + " in the content folder";
        return false;
    }
    return true;
}

void ContentLoader::ReadFiles(const ContentFiles& files) {
    for (const auto& [path, text] : files) {
        allPaths_.insert(path);
        // Other files only become known by path, for CheckPath; they get no entry in files_ and no
        // reader here.
        if (path.size() < 5 || path.compare(path.size() - 5, 5, ".json") != 0) continue;
        files_.push_back(File{});
        // Must grow together with files_, before classifying: ClassifyAndParse may already add an
        // error under the new index.
        errors_.emplace_back();
        files_.back().path = path;
        ClassifyAndParse(files_.back(), text);
    }
}

// Picks the role from the first folder and the name from the rest: "templates/ui/Button.json" is
// the template "ui/Button". The file must be an element of files_, as its index is worked out from
// its address.
void ContentLoader::ClassifyAndParse(File& f, const std::string& text) {
    const std::size_t index = static_cast<std::size_t>(&f - files_.data());
    const std::size_t slash = f.path.find('/');
    const std::string top = slash == std::string::npos ? std::string() : f.path.substr(0, slash);
    const std::string rest = slash == std::string::npos ? f.path : f.path.substr(slash + 1);
    // Cannot underflow: the path ends in ".json", which has no slash, so the part after the first
    // slash is at least five characters long.
    const std::string stem = rest.substr(0, rest.size() - 5);
    if (f.path == "project.json") {
        f.role = FileRole::Project;
    } else if (top == "scenes") {
        f.role = FileRole::Scene;
        // Recorded before parsing, so that a build list entry for a malformed scene is still known
        // as a scene and its errors are shown, not a complaint that it is no scene. Templates are
        // recorded early for the same reason.
        scenes_[f.path] = index;
    } else if (top == "templates") {
        f.role = FileRole::Template;
        f.name = stem;
        templates_[stem] = index;
    } else if (const AssetKind* kind = top.empty() ? nullptr : AssetKinds::Find(top)) {
        f.role = FileRole::Asset;
        f.kind = kind;
        f.name = stem;
    } else {
        AddError(index, "", top.empty() ? "unexpected file at the top of the content folder (only project.json lives there)"
                                        : "no asset kind reads the folder " + Quoted(top));
        return;
    }
    if (f.role == FileRole::Scene && deferScenes_) {
        // The text is copied because the build comes after the load, when the caller's map may be
        // gone. Apart from the name nothing is checked yet.
        f.deferred = true;
        f.sceneName = TopLevelName(text);
        f.text = text;
        ++deferredScenes_;
        return;
    }
    if (Parse(f, text) && f.role == FileRole::Asset) assets_.emplace(f.name, index);
}

// Serves the first load and the late build of a deferred scene alike. On failure it adds the error
// itself and leaves the file unparsed, which is enough to mark it broken.
bool ContentLoader::Parse(File& f, const std::string& text) {
    const std::size_t index = static_cast<std::size_t>(&f - files_.data());
    if (NestingDepth(text) > kMaxDepth) {
        AddError(index, "", "values nest deeper than " + std::to_string(kMaxDepth) + " levels");
        return false;
    }
    try {
        f.doc = nlohmann::json::parse(text);
        f.parsed = true;
    } catch (const nlohmann::json::parse_error& e) {
        AddError(index, "", "malformed JSON at " + LineAndColumn(text, e.byte) + ": " + ParseReason(e.what()));
    } catch (const nlohmann::json::exception& e) {
        AddError(index, "", std::string("malformed JSON: ") + e.what());
    }
    return f.parsed;
}

void ContentLoader::LoadProject() {
    auto it = std::find_if(files_.begin(), files_.end(), [](const File& f) { return f.role == FileRole::Project; });
    if (it == files_.end()) {
        // There is no entry in files_ to hang this on, so it goes into the list that Publish puts
        // out ahead of the errors of files.
        globalErrors_.push_back({"project.json", "", "missing: the content folder needs project settings"});
        return;
    }
    const std::size_t index = static_cast<std::size_t>(it - files_.begin());
    if (!it->parsed) return;
    FileContext ctx(*this, index);
    const nlohmann::json& doc = it->doc;
    if (!doc.is_object()) {
        ctx.Error("expected an object with layers, collisions, buildList and tweens");
        return;
    }
    CheckProjectKeys(doc, ctx);
    using Section = void (ContentLoader::*)(const nlohmann::json&, FileContext&);
    const auto read = [&](const char* key, Section section) {
        if (!doc.contains(key)) return; // reported as missing above
        LoadContext::Scope at(ctx, key);
        (this->*section)(doc[key], ctx);
    };
    read("layers", &ContentLoader::ReadLayers); // first: collision rows name the layers
    read("collisions", &ContentLoader::ReadCollisions);
    read("buildList", &ContentLoader::ReadBuildList);
    read("tweens", &ContentLoader::ReadTweenCapacities);
    projectOk_ = ctx.errorCount() == 0;
}

void ContentLoader::CheckProjectKeys(const nlohmann::json& doc, FileContext& ctx) {
    for (auto m = doc.begin(); m != doc.end(); ++m)
        if (m.key() != "layers" && m.key() != "collisions" && m.key() != "buildList" && m.key() != "tweens")
            ctx.ErrorAt(m.key(), "unknown key " + Quoted(m.key()) + " (expected layers, collisions, buildList, tweens)");
    for (const char* required : {"layers", "collisions", "buildList", "tweens"})
        if (!doc.contains(required)) ctx.Error(std::string("missing ") + Quoted(required));
}

// Layers are bit positions in 32-bit masks, hence exactly 32 entries. A name that is refused
// leaves its slot as it was, and the names after it keep their index.
void ContentLoader::ReadLayers(const nlohmann::json& layers, FileContext& ctx) {
    ProjectSettings& p = lib_.project_;
    if (!layers.is_array() || layers.size() != 32) {
        ctx.Error("expected an array of 32 layer names (\"\" for unnamed layers)");
        return;
    }
    for (std::size_t i = 0; i < 32; ++i) {
        LoadContext::Scope li(ctx, i);
        std::string name;
        if (!codec::ReadString(name, layers[i], ctx)) continue;
        // Looks among the names stored so far, before this one is added, so the second use gets
        // the error. Unnamed layers are exempt, as many may be "".
        if (!name.empty() && p.LayerIndex(name) >= 0) {
            ctx.Error("layer name " + Quoted(name) + " is used twice");
            continue;
        }
        p.layerNames[i] = name;
    }
}

void ContentLoader::ReadCollisions(const nlohmann::json& rows, FileContext& ctx) {
    ProjectSettings& p = lib_.project_;
    if (!rows.is_object()) {
        ctx.Error("expected an object of layer name: [layer names it touches]");
        return;
    }
    for (auto row = rows.begin(); row != rows.end(); ++row) {
        LoadContext::Scope ri(ctx, row.key());
        const int a = p.LayerIndex(row.key());
        if (a < 0) {
            ctx.Error("unknown layer " + Quoted(row.key()));
            continue;
        }
        LayerMask mask;
        if (!codec::ReadLayerMask(mask, row.value(), ctx)) continue;
        // Collisions go both ways whichever row names them.
        for (int b = 0; b < 32; ++b)
            if (mask.Contains(b)) {
                // Setting both bits keeps the matrix symmetric: if layer 3 lists layer 5, entry 3
                // gets bit 5 and entry 5 gets bit 3. Naming the pair again in the other row
                // changes nothing.
                p.collisionMatrix[static_cast<std::size_t>(a)] |= 1u << b;
                p.collisionMatrix[static_cast<std::size_t>(b)] |= 1u << a;
            }
    }
}

void ContentLoader::ReadBuildList(const nlohmann::json& list, FileContext& ctx) {
    ProjectSettings& p = lib_.project_;
    std::size_t n = 0;
    if (!codec::ArraySize(list, ctx, n)) return;
    if (n == 0) ctx.Error("the build list is empty: there is no scene to start with");
    for (std::size_t i = 0; i < n; ++i) {
        LoadContext::Scope li(ctx, i);
        std::string file;
        if (!codec::ReadString(file, list[i], ctx)) {
            p.buildList.push_back({}); // keeps the build indices of the entries after it
            continue;
        }
        std::string why;
        if (!CheckPath(file, why)) ctx.Error("build list names a missing scene: " + why);
        else if (!scenes_.count(file)) ctx.Error("build list entry " + Quoted(file) + " is not a scene (scenes live in scenes/)");
        // Added even when the path was refused, for the sake of the indices; Publish gives an
        // entry without a known scene a message in place of roots. The name is filled in there
        // too.
        p.buildList.push_back({file, ""});
    }
}

void ContentLoader::ReadTweenCapacities(const nlohmann::json& tweens, FileContext& ctx) {
    ProjectSettings& p = lib_.project_;
    if (!tweens.is_object()) {
        ctx.Error("expected {\"capacity\": n, \"sequenceCapacity\": n}");
        return;
    }
    for (auto m = tweens.begin(); m != tweens.end(); ++m)
        if (m.key() != "capacity" && m.key() != "sequenceCapacity") ctx.ErrorAt(m.key(), "unknown key " + Quoted(m.key()));
    for (auto [key, out] : {std::pair{"capacity", &p.tweenCapacity}, std::pair{"sequenceCapacity", &p.sequenceCapacity}}) {
        if (!tweens.contains(key)) {
            ctx.Error(std::string("missing ") + Quoted(key));
            continue;
        }
        LoadContext::Scope ki(ctx, key);
        long long v = 0;
        // The cast loses nothing, as the limits passed fit an int. A value that fails to read
        // leaves the setting at 0.
        if (codec::ReadInteger(v, 0, 1000000, tweens[key], ctx)) *out = static_cast<int>(v);
    }
}

// Works in two passes: each asset is read and its references queued, then all are bound, so two
// assets may refer to each other whichever comes first. The contexts are kept between the passes
// because they hold the queues.
void ContentLoader::ParseAssets() {
    std::vector<std::unique_ptr<FileContext>> contexts;
    for (std::size_t i = 0; i < files_.size(); ++i) {
        File& f = files_[i];
        if (f.role != FileRole::Asset || !f.parsed) continue;
        auto ctx = std::make_unique<FileContext>(*this, i);
        std::unique_ptr<Asset> asset;
        try {
            asset = f.kind->parse(f.doc, *ctx);
        } catch (const std::exception& e) {
            // A module's parser that throws on odd input is a bug there, but never a crash here.
            ctx->Error(std::string("the ") + f.kind->typeName + " reader failed: " + e.what());
            asset.reset();
        }
        // An asset whose reader reported errors is dropped even if one was returned. The library
        // owns those that are kept, and f.asset only points at them.
        if (asset && ctx->errorCount() == 0) {
            asset->name_ = f.name;
            asset->kind_ = f.kind->folder;
            asset->file_ = f.path;
            f.asset = asset.get();
            lib_.assetsByKind_[f.kind->folder][f.name] = std::move(asset);
        } else if (ctx->errorCount() == 0) {
            // Gives the failure an error of its own; BlockedLine needs one to name this file as
            // the cause to files that use it.
            ctx->Error(std::string("the ") + f.kind->typeName + " reader made nothing of this file");
        }
        // A reference's binder writes into the asset that asked for it: an asset that is not kept
        // has been freed by now, so what it queued goes with it.
        if (!f.asset) ctx->pending.clear();
        contexts.push_back(std::move(ctx));
    }
    // Assets refer to templates and to each other: bound once every one of them exists.
    PrecreateTemplateRoots();
    for (auto& ctx : contexts) ResolveRefs(*ctx);
}

// Each lookup reports its own failure, so one bad reference does not stop the rest from being
// checked. The queue is emptied at the end so that nothing is bound twice.
void ContentLoader::ResolveRefs(FileContext& ctx) {
    const std::size_t self = ctx.index();
    for (PendingRef& r : ctx.pending) {
        switch (r.source) {
        case LoadContext::RefSource::ObjectPath: Bind(self, r, FindObjectAtPath(ctx, r)); break;
        case LoadContext::RefSource::Template: Bind(self, r, FindTemplateRoot(self, r)); break;
        case LoadContext::RefSource::Asset: BindAsset(self, r); break;
        }
    }
    ctx.pending.clear();
}

GameObject* ContentLoader::FindObjectAtPath(const FileContext& ctx, const PendingRef& r) {
    const std::size_t self = ctx.index();
    if (files_[self].role != FileRole::Scene && files_[self].role != FileRole::Template) {
        AddError(self, r.pointer, "object paths only mean something in scenes and templates; write {\"template\": name} for a template");
        return nullptr;
    }
    std::string error;
    GameObject* g = ResolvePath(ctx.roots, r.name, error);
    if (!g) AddError(self, r.pointer, "dangling reference " + Quoted(r.name) + ": " + error);
    return g;
}

GameObject* ContentLoader::FindTemplateRoot(std::size_t self, const PendingRef& r) {
    auto it = templates_.find(r.name);
    if (it == templates_.end()) {
        AddError(self, r.pointer, "dangling reference: no template named " + Quoted(r.name));
        return nullptr;
    }
    File& t = files_[it->second];
    // The name is right but the template is unusable, so this counts as blocked and not as
    // dangling: the message leads to the file that needs mending.
    if (!t.root) {
        AddBlocked(self, r.pointer, "template " + Quoted(r.name) + " failed to load", it->second);
        return nullptr;
    }
    // The root may exist before its template is known to be good. Recording the use lets
    // PropagateBroken fail this file if the template fails later.
    if (it->second != self) files_[self].dependsOn.insert(it->second);
    return t.root;
}

void ContentLoader::Bind(std::size_t self, PendingRef& r, Object* found) {
    if (!found) return; // reported where it was looked for
    std::string why;
    if (!r.bind(*found, why)) AddError(self, r.pointer, "reference " + Quoted(r.name) + ": " + why);
}

// Names are unique within a kind only, so candidates are offered to the binder in turn until one
// is accepted. A refused one either ends the search with its reason, when it is of the wanted
// kind, or adds its kind to the final message.
void ContentLoader::BindAsset(std::size_t self, PendingRef& r) {
    auto [first, last] = assets_.equal_range(r.name);
    if (first == last) {
        AddError(self, r.pointer, "dangling reference: no " + r.what + " named " + Quoted(r.name));
        return;
    }
    // Assets of several kinds may share the name: the first that the reference accepts is it.
    std::string kinds;
    std::optional<std::size_t> failed;
    for (auto a = first; a != last; ++a) {
        File& af = files_[a->second];
        if (!af.asset) {
            if (!failed) failed = a->second;
            continue;
        }
        std::string reject;
        if (r.bind(*af.asset, reject)) {
            if (a->second != self) files_[self].dependsOn.insert(a->second);
            return;
        }
        // The right kind, refused for a reason of its own (a controller whose clip events no
        // relay here receives): that reason is the message.
        if (af.kind->typeName == r.what && !reject.empty()) {
            AddError(self, r.pointer, "reference " + Quoted(r.name) + ": " + reject);
            return;
        }
        kinds += (kinds.empty() ? "" : ", ") + af.kind->typeName;
    }
    // No kind was collected, so no asset with this name could be offered: the first one that
    // failed to load is given as the cause.
    if (kinds.empty() && failed) AddBlocked(self, r.pointer, r.what + " " + Quoted(r.name) + " failed to load", *failed);
    else AddError(self, r.pointer, Quoted(r.name) + " is a " + kinds + ", not a " + r.what);
}

// Follows names down from the roots: "Panel/Button" needs exactly one root "Panel" and exactly one
// child "Button" under it. Duplicates are refused at each step, since picking one would depend on
// sibling order. An empty path or a trailing slash gives an empty segment and fails.
GameObject* ContentLoader::ResolvePath(const std::vector<GameObject*>& roots, const std::string& path, std::string& error) {
    std::vector<GameObject*> level(roots.begin(), roots.end());
    GameObject* at = nullptr;
    std::size_t start = 0;
    std::string walked;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string segment = path.substr(start, slash - start);
        if (segment.empty()) {
            error = "empty name in the path";
            return nullptr;
        }
        GameObject* match = nullptr;
        int count = 0;
        for (GameObject* g : level)
            if (g->name == segment) {
                match = match ? match : g;
                ++count;
            }
        if (count == 0) {
            error = walked.empty() ? "no top-level object named " + Quoted(segment)
                                   : "no child " + Quoted(segment) + " under " + Quoted(walked);
            return nullptr;
        }
        if (count > 1) {
            error = "ambiguous: " + std::to_string(count) + " objects named " + Quoted(segment) +
                    (walked.empty() ? " at the top" : " under " + Quoted(walked));
            return nullptr;
        }
        // The step is settled: the next segment is sought among the direct children of this object
        // only, and walked grows for use in messages.
        at = match;
        walked += (walked.empty() ? "" : "/") + segment;
        level.clear();
        for (Transform* c : at->transform().children()) level.push_back(&c->gameObject());
        start = slash + 1;
    }
    return at;
}

// Carries failure from used files to their users until a pass changes nothing. If a scene uses
// template A and A uses the broken B, A falls first and then the scene. Files that use each other
// do no harm, as each further pass needs at least one newly broken file.
void ContentLoader::PropagateBroken() {
    // A deferred scene has no parsed document yet, which must not count as a failure.
    for (File& f : files_) f.broken = f.errors > 0 || (!f.parsed && !f.deferred);
    for (bool changed = true; changed;) {
        changed = false;
        for (File& f : files_) {
            if (f.broken) continue;
            for (std::size_t d : f.dependsOn)
                if (files_[d].broken) {
                    f.broken = true;
                    changed = true;
                    break;
                }
        }
    }
}

// The order matters: layers must be known before content that names them, and templates are built
// before the scenes. Breakage is settled before Publish, which decides by it what can be found.
void ContentLoader::Run() {
    LoadProject();
    ParseAssets();
    for (std::size_t i = 0; i < files_.size(); ++i)
        if (files_[i].role == FileRole::Template && files_[i].parsed && files_[i].state == BuildState::NotStarted) BuildTemplate(i);
    for (std::size_t i = 0; i < files_.size(); ++i)
        if (files_[i].role == FileRole::Scene && files_[i].parsed) BuildScene(i);
    PropagateBroken();
    Publish();
    // What is built no longer needs its document; a deferred scene's text waits for its build.
    if (deferredScenes_ > 0)
        for (File& f : files_) f.doc = nlohmann::json();
}

// Does for one scene what Run and Publish do for the rest: parse, build, settle whether it is
// broken, add its errors to the library and fill in the entry.
void ContentLoader::BuildDeferredScene(ContentLibrary::SceneData& scene) {
    const std::size_t index = *scene.deferredFile;
    scene.deferredFile.reset();
    File& f = files_[index];
    if (!f.deferred) return;
    f.deferred = false;
    --deferredScenes_;
    const std::string text = std::move(f.text);
    f.text = std::string();
    if (Parse(f, text)) BuildScene(index);
    f.doc = nlohmann::json();
    f.broken = f.errors > 0 || !f.parsed;
    // One look at the direct dependencies is enough: their own flags were settled by
    // PropagateBroken during Run.
    for (std::size_t d : f.dependsOn) f.broken = f.broken || files_[d].broken;
    for (auto& e : errors_[index]) lib_.errors_.push_back(std::move(e));
    errors_[index].clear();
    if (!f.blocked.empty()) lib_.errors_.push_back(BlockedLine(index));
    if (!f.broken) {
        scene.roots = f.sceneRoots;
        scene.loaded = true;
    } else {
        // Must come after the errors have been added to the library, because the message is put
        // together from that list.
        scene.problems = SceneProblems(index, scene.file);
    }
}

// Collects the printed errors of the scene and of the files it uses directly. The set puts them in
// file order and names each file once.
std::string ContentLoader::SceneProblems(std::size_t index, const std::string& file) const {
    std::string msg = "scene " + file + " has errors:";
    std::set<std::size_t> report{index};
    for (std::size_t d : files_[index].dependsOn) report.insert(d);
    for (std::size_t r : report)
        for (auto& e : lib_.errors_)
            if (e.file == files_[r].path) msg += "\n  " + e.ToString();
    // Nothing was added when a direct dependency is broken only through something it uses in turn,
    // and so has no error line of its own.
    if (msg.back() == ':') msg += "\n  it depends on content that failed to load";
    return msg;
}

// Hands the results to the library in a fixed order: errors first, since the scene messages are
// drawn from them, then templates and assets, then one scene entry per build index.
void ContentLoader::Publish() {
    auto& out = lib_.errors_;
    for (auto& e : globalErrors_) out.push_back(e);
    for (std::size_t i = 0; i < errors_.size(); ++i) {
        // Moves the contents out but leaves the entries in place: BlockedLine still asks whether
        // errors_ is empty for a file, both here and when a deferred scene is built later.
        for (auto& e : errors_[i]) out.push_back(std::move(e));
        if (!files_[i].blocked.empty()) out.push_back(BlockedLine(i));
    }

    for (File& f : files_) {
        if (f.role == FileRole::Template && f.root && !f.broken) lib_.templates_[f.name] = f.root;
        if (f.role == FileRole::Asset && f.asset && f.broken) {
            // It parsed but a reference of it did not bind: nobody gets to use it.
            auto& kind = lib_.assetsByKind_[f.kind->folder];
            // Moved, not destroyed, because other assets or objects may already have been bound to
            // it and still hold its address.
            lib_.retiredAssets_.push_back(std::move(kind[f.name]));
            kind.erase(f.name);
        }
    }
    for (auto& entry : lib_.project_.buildList) {
        ContentLibrary::SceneData scene;
        scene.file = entry.file;
        auto it = scenes_.find(entry.file);
        if (it == scenes_.end()) {
            scene.problems = "build list entry " + Quoted(entry.file) + " is not a loadable scene";
        } else {
            File& f = files_[it->second];
            entry.name = f.sceneName;
            scene.name = f.sceneName;
            // Only the index is stored; the scene is neither loaded nor failed until
            // BuildDeferredScene takes it up.
            if (f.deferred) scene.deferredFile = it->second;
            else if (!f.broken) {
                scene.roots = f.sceneRoots;
                scene.loaded = true;
            } else {
                scene.problems = SceneProblems(it->second, entry.file);
            }
        }
        lib_.scenes_.push_back(std::move(scene));
    }
}

} // namespace br
