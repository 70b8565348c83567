#pragma once
// How a module teaches the content loader a new kind of asset.
//
// A kind owns one folder under content/ and turns each JSON file in it into an Asset:
//
//   void RegisterAnimTypes() {
//       AssetKinds::Register({"controllers", "AnimatorController",
//           [](const nlohmann::json& doc, AssetContext& ctx) -> std::unique_ptr<Asset> {
//               auto a = std::make_unique<ControllerAsset>();
//               ...read doc; report every problem with ctx.Error / ctx.ErrorAtPointer...
//               return a;   // or nullptr: the file then counts as failed
//           }});
//   }
//
// An asset whose fields are declared with Describe (like a component's) needs no parse function:
//   AssetKinds::RegisterDescribed<PoolRecipe>("recipes");
// reads the file as an object of "field": value pairs, with the same codecs, checks and
// references as component fields.
//
// Inside a parse function, references to templates and other assets are made through the field
// codecs (FieldCodec<Ref<T>>::Load, or codec::LoadFields); they are bound after every asset and
// template exists, so assets may refer to each other in any order. A file with any error yields
// no asset: references to it are errors too.
#include "platform/content/Asset.h"
#include "platform/core/Reflection.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace br {

/// The LoadContext handed to asset parse functions, with what only whole files need.
class AssetContext : public LoadContext {
public:
    /// The file being read, relative to the content folder ("curves/InputCurve.json").
    virtual const std::string& file() const = 0;
    /// Reports a problem at an absolute pointer of this file (for parsers that track their own).
    virtual void ErrorAtPointer(std::string pointer, std::string message) = 0;
    /// True if `path` (relative, "/"-separated) names a file inside the content folder; reports
    /// absolute paths, "..", and missing files as errors at the current pointer.
    virtual bool CheckContentPath(std::string_view path) = 0;
    /// Where this load keeps what is slow to rebuild between runs (LoadOptions::cacheFolder);
    /// empty when it keeps nothing. A kind that uses it must never trust what it finds there
    /// without checking it, nor fail when the folder cannot be written.
    virtual const std::filesystem::path& cacheFolder() const = 0;
};

struct AssetKind {
    std::string folder;   ///< top folder under content/ ("clips"); one kind per folder
    std::string typeName; ///< what the kind is called in messages ("AnimationClip")
    /// Builds the asset of one file; reports problems to the context. The loader names it.
    std::function<std::unique_ptr<Asset>(const nlohmann::json& document, AssetContext& ctx)> parse;
};

class AssetKinds {
public:
    /// Adds a kind. Registering a folder again keeps the first (idempotent module registration).
    static void Register(AssetKind kind);
    static const AssetKind* Find(std::string_view folder);
    static std::vector<const AssetKind*> All();

    /// A kind whose files are the declared fields of T (an Asset with a static Describe).
    /// `check`, if given, runs on the document after the fields were read (required fields,
    /// relations between fields).
    template <class T>
    static void RegisterDescribed(std::string folder,
                                  std::function<void(const nlohmann::json&, T&, AssetContext&)> check = {}) {
        Register({std::move(folder), codec::TypeLabel(typeid(T)),
                  [check](const nlohmann::json& doc, AssetContext& ctx) -> std::unique_ptr<Asset> {
                      auto asset = std::make_unique<T>();
                      const std::size_t before = ctx.errorCount();
                      codec::LoadFields(asset.get(), StructTypeInfo<T>(), doc, ctx);
                      if (check) check(doc, *asset, ctx);
                      if (ctx.errorCount() != before) return nullptr;
                      return asset;
                  }});
    }
};

} // namespace br
