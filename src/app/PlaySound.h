#pragma once
// `bannerroad --play-sound NAME`: one shipped sound or music track, to hear how it came out of
// its synthesiser definition without playing a level to the moment it sounds. Through the sound
// device when the build has one and the run is not headless; headless it is rendered as content
// loading renders it, and only its length and peak are reported.
#include "app/CommandLine.h"

#include <ostream>
#include <string>

namespace br::app {

/// Plays or renders the sound named `o.playSound` from `o.contentDir` and says so on `out` in one
/// line. An unknown name is one line on `err` listing the shipped names, exit code 2; content that
/// does not load is exit code 1.
int PlayShippedSound(const Options& o, std::ostream& out, std::ostream& err);

} // namespace br::app
