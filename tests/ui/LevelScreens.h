/*
 * Creates the objects of a level scene and connects them by hand, filling in the public fields
 * through which each manager reaches its panels, images and text. The whole build happens inside
 * one build scope, and the result is a set of plain pointers for tests to look through. The world
 * owns everything they point to, so they are good only while it and those objects live.
 */
#pragma once
// A level scene's screens built in code: a game manager, the panel manager with its four panels,
// fader and caption, and the curtains on a canvas of their own.
#include "ScreensFixture.h"
#include "ui/CanvasManager.h"
#include "ui/TransitionController.h"

namespace br::game::test {

struct LevelScreens {
    GameManager* gm = nullptr;
    CanvasManager* panels = nullptr;
    TransitionController* curtains = nullptr;
    // In the order main menu, game, success, fail; the indices used in the builder depend on it.
    std::array<CanvasGroup*, 4> groups{};
    Image* fader = nullptr;
    Text* caption = nullptr;
    GameObject* left = nullptr;
    GameObject* right = nullptr;
};

/// Builds the screens into `w` (call inside a scene builder, or outside any frame).
inline LevelScreens BuildLevelScreens(World& w, bool startOpen = true) {
    LevelScreens s;
    // Stays open until the function returns, so the components are created with their fields
    // already set. Without it, the managers could start before their panels and curtains are
    // assigned.
    World::BuildScope scope(w);
    s.gm = w.CreateObject("GameManager").AddComponent<GameManager>();

    GameObject& canvas = w.CreateObject("Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    const char* names[] = {"MainMenuPanel", "GamePanel", "SuccessPanel", "FailPanel"};
    for (std::size_t i = 0; i < 4; ++i) {
        GameObject& p = w.CreateObject(names[i], &canvas.transform());
        p.AddComponent<RectTransform>();
        s.groups[i] = p.AddComponent<CanvasGroup>();
        if (i != 1) p.SetActive(false); // authored hidden: the start routine switches them on
    }
    // The caption hangs below the game panel, the one panel left active, so it is shown and hidden
    // along with it.
    GameObject& caption = w.CreateObject("LevelText", &s.groups[1]->gameObject().transform());
    caption.AddComponent<RectTransform>();
    s.caption = caption.AddComponent<Text>();
    GameObject& fader = w.CreateObject("ScreenFader", &canvas.transform());
    fader.AddComponent<RectTransform>();
    s.fader = fader.AddComponent<Image>();
    // Opaque black, so the fader starts out fully covering.
    s.fader->SetColor({0, 0, 0, 1});

    GameObject& manager = w.CreateObject("CanvasManager");
    s.panels = manager.AddComponent<CanvasManager>();
    s.panels->mainMenuCanvasGroup = s.groups[0];
    s.panels->gameCanvasGroup = s.groups[1];
    s.panels->successCanvasGroup = s.groups[2];
    s.panels->failCanvasGroup = s.groups[3];
    s.panels->screenFader = s.fader;
    s.panels->levelText = s.caption;

    GameObject& curtainCanvas = w.CreateObject("TransitionCanvas");
    curtainCanvas.AddComponent<RectTransform>();
    curtainCanvas.AddComponent<Canvas>()->sortOrder = 100;
    // Makes one curtain from anchors given as fractions of the canvas. A zero sizeDelta adds
    // nothing to the anchored area, so Left covers x from 0 to 0.5 and Right from 0.5 to 1, both
    // at full height and meeting in the middle.
    auto half = [&](const char* name, glm::vec2 min, glm::vec2 max) -> GameObject& {
        GameObject& g = w.CreateObject(name, &curtainCanvas.transform());
        auto* rt = g.AddComponent<RectTransform>();
        rt->anchorMin = min;
        rt->anchorMax = max;
        rt->sizeDelta = {0.0f, 0.0f};
        g.AddComponent<Image>();
        return g;
    };
    s.left = &half("Left", {0.0f, 0.0f}, {0.5f, 1.0f});
    s.right = &half("Right", {0.5f, 0.0f}, {1.0f, 1.0f});
    s.curtains = curtainCanvas.AddComponent<TransitionController>();
    s.curtains->left = s.left;
    s.curtains->right = s.right;
    s.curtains->startOpen = startOpen;
    return s;
}

} // namespace br::game::test
