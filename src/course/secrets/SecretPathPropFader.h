#pragma once
// A prop that hides a secret path (a bush across the way in, a wall of trees): it fades out over
// a second as the party enters the path above it and back in as it leaves, so the player sees
// the way. The renderer on this object is faded through "_alpha", its one property while a fade
// has run; before the first fade the prop and its children wear the difficulty's look (the
// shared block of the DifficultyManager, set on the first frame), which the fade's block then
// replaces on this renderer.
//
// The prop moves itself to the "SecretPathFader" layer on creation (a layer of the project's
// layer list; the renderer draws it like any other). Two fades can overlap (leaving within a
// second of entering): both write each frame until each ends, and the one ending last stays.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/fx/PropertyBlock.h"
#include "platform/fx/Renderer.h"

namespace br::game {

class SecretPathCamController;

class SecretPathPropFader final : public Behaviour {
    BR_COMPONENT(SecretPathPropFader)
public:
    /// The index of the "SecretPathFader" layer in the project's layer list (content/project.json).
    static constexpr int kSecretPathFaderLayer = 14;
    static constexpr float kFadeSeconds = 1.0f;

    static void Describe(TypeBuilder<SecretPathPropFader>&) {}

    /// The shader property read as the prop's opacity.
    static int alphaID();

    PropertyBlock pb;                     ///< this prop's own block: "_alpha" only
    Ref<SecretPathCamController> secretPath; ///< the path above this prop, found on creation
    Ref<Renderer> mr;                     ///< the renderer on this object, taken on creation

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    void OnSecretEntered();
    void OnSecretLeaved();
    /// Writes from -> to over `duration` seconds of game time, one value a frame, ending on `to`.
    Routine Fade(float from, float to, float duration);
};

} // namespace br::game
