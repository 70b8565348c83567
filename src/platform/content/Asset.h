#pragma once
// Assets: authored data that is not a scene object (pool recipes, curves, animator controllers,
// clips, sprites, sound and music definitions, difficulty looks). Each is an Object, so fields
// hold them as Ref<T>; the content library owns them for the whole run and names them by file:
// content/<kind folder>/<name>.json, where the name may contain subfolders ("fx/Sparks").
#include "platform/core/Object.h"

#include <string>

namespace br {

class Asset : public Object {
public:
    Asset() = default;
    ~Asset() override = default;

    /// Path of the file below its kind folder, without ".json": "fx/Sparks".
    const std::string& name() const { return name_; }
    /// The kind folder: "recipes", "curves", "clips", ...
    const std::string& kind() const { return kind_; }
    /// The file relative to the content folder: "recipes/fx/Sparks.json".
    const std::string& file() const { return file_; }

private:
    friend class ContentLoader;
    std::string name_;
    std::string kind_;
    std::string file_;
};

} // namespace br
