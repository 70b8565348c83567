/*
 * Supplies the content tests with registered types, in-memory content folders and checks on the
 * errors of a load. Files registers the types before it builds its map, so a test that goes
 * through it needs no setup call, while one that writes a folder to disk calls RegisterTestTypes
 * itself. HasError makes the check and Dump supplies the text shown when it fails.
 */
#include "ContentTestSupport.h"

#include <nlohmann/json.hpp>

namespace br::test {

void RegisterTestTypes() {
    RegisterContentTypes();
    TypeRegistry::Get().Register<TestUnit>();
    TypeRegistry::Get().Register<TestMarker>();
    AssetKinds::Register({"sounds-test", "TestSound", [](const nlohmann::json& doc, AssetContext& ctx) -> std::unique_ptr<Asset> {
                              auto s = std::make_unique<TestSound>();
                              if (!doc.is_object()) {
                                  ctx.Error("expected an object");
                                  return nullptr;
                              }
                              for (auto it = doc.begin(); it != doc.end(); ++it) {
                                  // Adds the key to the error position while the value is read, so
                                  // a bad volume is reported at "/volume" and not at the file's
                                  // root.
                                  LoadContext::Scope at(ctx, it.key());
                                  if (it.key() == "volume") FieldCodec<float>::Load(s->volume, it.value(), ctx);
                                  else if (it.key() == "fallback") FieldCodec<Ref<TestSound>>::Load(s->fallback, it.value(), ctx);
                                  else ctx.Error("unknown key");
                              }
                              // Reached even after a bad value or an unknown key: the error
                              // recorded in ctx is what makes the library drop the sound.
                              return s;
                          }});
}


std::string ProjectJson(const std::vector<std::string>& buildList) {
    nlohmann::json layers = nlohmann::json::array();
    // The loader accepts exactly 32 names, so unused layers stay in the list as empty strings.
    for (int i = 0; i < 32; ++i) layers.push_back("");
    layers[0] = "Default";
    layers[3] = "Ground";
    layers[6] = "Hero";
    layers[7] = "Enemy";
    nlohmann::json p = {{"layers", layers},
                        {"collisions", {{"Hero", {"Enemy", "Ground"}}}},
                        {"buildList", buildList},
                        {"tweens", {{"capacity", 1000}, {"sequenceCapacity", 500}}}};
    return p.dump(2);
}

ContentFiles Files(std::initializer_list<std::pair<const std::string, std::string>> files,
                   const std::vector<std::string>& buildList) {
    RegisterTestTypes();
    ContentFiles out(files);
    // A project.json passed in by the test wins, and buildList is then ignored.
    if (!out.count("project.json")) out["project.json"] = ProjectJson(buildList);
    return out;
}

std::string Dump(const std::vector<ContentError>& errors) {
    std::string s;
    for (auto& e : errors) s += e.ToString() + "\n";
    return s;
}

bool HasError(const ContentLibrary& lib, const std::string& file, const std::string& pointer, const std::string& text) {
    // File and pointer must match exactly, but text is a substring, so an empty text accepts
    // whatever message stands at that place.
    for (auto& e : lib.errors())
        if (e.file == file && e.pointer == pointer && e.message.find(text) != std::string::npos) return true;
    return false;
}

} // namespace br::test
