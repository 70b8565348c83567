#pragma once
// The build indices the game's code loads by number: the entry scene 0, the developer menu 1,
// the tutorial 2, the levels 3 to 12 and the home scene 13 (ProgressData, Analytics and
// GameManager hold the numbers). A build list that moves them (a level copied in before Home)
// loads fine and breaks the game later, so `bannerroad --validate` checks that each index holds
// a scene of its role, told by the component that role's scenes carry.
#include "platform/content/ContentLibrary.h"

#include <vector>

namespace br::app {

/// One error per build index whose scene is not of its role, and one for a build list of the
/// wrong length. Scenes whose file failed are left to their own errors.
std::vector<ContentError> CheckSceneNumbers(const ContentLibrary& content);

} // namespace br::app
