/*
 * Gives the scene the look of the stored difficulty once, on creation. A look template, when
 * named, first replaces the manager's own entries, so the steps after it read a single list. The
 * matching entry then supplies the sky and the shared property block, while the other entries'
 * decoration is switched off. A difficulty stored later does not alter a scene already set up.
 */
#include "flow/DifficultyManager.h"

namespace br::game {

void DifficultyMaterialOverride::Describe(TypeBuilder<DifficultyMaterialOverride>& t) {
    t.Field("difficulty", &DifficultyMaterialOverride::difficulty);
    t.Field("parent", &DifficultyMaterialOverride::parent);
    t.Field("skyboxMaterial", &DifficultyMaterialOverride::skyboxMaterial);
    t.Field("tint", &DifficultyMaterialOverride::tint);
    t.Field("fogColor", &DifficultyMaterialOverride::fogColor);
    t.Field("shadowColor", &DifficultyMaterialOverride::shadowColor);
    t.Field("fresnelColor", &DifficultyMaterialOverride::fresnelColor);
    t.Field("shadowCutoff", &DifficultyMaterialOverride::shadowCutoff);
    t.Field("fresnelCutoff", &DifficultyMaterialOverride::fresnelCutoff);
}

void DifficultyLook::Describe(TypeBuilder<DifficultyLook>& t) {
    t.Field("materialOverrides", &DifficultyLook::materialOverrides);
    t.Field("hideForEasy", &DifficultyLook::hideForEasy);
}

void DifficultyManager::Describe(TypeBuilder<DifficultyManager>& t) {
    t.Field("materialOverrides", &DifficultyManager::materialOverrides);
    t.Field("hideForEasy", &DifficultyManager::hideForEasy);
    t.Field("look", &DifficultyManager::look);
}

// Reads the entries from the copy, not the template. A copy whose root has no DifficultyLook stays
// in the scene, but the manager's own entries remain in force.
void DifficultyManager::TakeLook() {
    const GameObject* original = look.get();
    if (!original) return;
    GameObject& copy = world().Instantiate(*original, &transform());
    if (const DifficultyLook* l = copy.GetComponent<DifficultyLook>()) {
        materialOverrides = l->materialOverrides;
        hideForEasy = l->hideForEasy;
    }
}

void DifficultyManager::OnCreate() {
    MonoSingleton<DifficultyManager>::OnCreate();
    TakeLook();
    activeDifficulty = GetDifficulty(world());
    if (activeDifficulty == Difficulty::Easy)
        if (GameObject* g = hideForEasy.get()) g->SetActive(false);
    difficultyMaterialOverrides.Clear();
    // At Medium, the Easy and Hard parents are switched off and Medium's is left as authored. With
    // no matching entry the block stays empty and the sky is untouched; with two, the later one
    // wins.
    for (const DifficultyMaterialOverride& entry : materialOverrides) {
        if (entry.difficulty == activeDifficulty) {
            WriteLook(entry);
            RenderSettings::Of(world()).SetSky(entry.skyboxMaterial.get());
        } else if (GameObject* g = entry.parent.get()) {
            g->SetActive(false);
        }
    }
}

void DifficultyManager::WriteLook(const DifficultyMaterialOverride& e) {
    PropertyBlock& b = difficultyMaterialOverrides;
    b.SetColor("_tint", e.tint);
    b.SetColor("_fogColor", e.fogColor);
    b.SetColor("_shadowColor", e.shadowColor);
    b.SetColor("_fresnelColor", e.fresnelColor);
    b.SetFloat("_shadowCutoff", e.shadowCutoff);
    b.SetFloat("_fresnelCutoff", e.fresnelCutoff);
}

} // namespace br::game
