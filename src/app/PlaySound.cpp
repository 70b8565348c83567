#include "app/PlaySound.h"

#include "app/catalogue/Catalogue.h"
#include "platform/audio/AudioAssets.h"
#include "platform/content/ContentLibrary.h"
#include "platform/store/SettingsStore.h"
#ifdef BR_HAS_WINDOW
#include "platform/audio/AudioDevice.h"
#include "platform/window/FrontEnd.h"
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

namespace br::app {

namespace {

// Both kinds hold synthesised clips; a name is looked up in this order.
constexpr const char* kKinds[] = {"sounds", "music"};

const AudioClipAsset* FindClip(const ContentLibrary& content, const std::string& name) {
    for (const char* kind : kKinds)
        if (auto* clip = content.Find<AudioClipAsset>(kind, name)) return clip;
    return nullptr;
}

std::string ShippedNames(const ContentLibrary& content) {
    std::vector<std::string> names;
    for (const char* kind : kKinds)
        for (const Asset* a : content.AssetsOfKind(kind)) names.push_back(a->name());
    std::sort(names.begin(), names.end());
    std::string list;
    for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
    return list;
}

/// "Hit: 0.180 s (7938 frames at 44100 Hz, peak 0.91)".
std::string Describe(const AudioClip& clip) {
    float peak = 0.0f;
    for (float s : clip.samples) peak = std::max(peak, std::fabs(s));
    char text[160];
    std::snprintf(text, sizeof text, "%s: %.3f s (%zu frames at %d Hz, peak %.2f)", clip.name.c_str(), clip.duration(),
                  clip.frameCount(), kAudioSampleRate, static_cast<double>(peak));
    return text;
}

} // namespace

int PlayShippedSound(const Options& o, std::ostream& out, std::ostream& err) {
    RegisterEverything();
    // The sounds a run renders are kept in the data folder; reading them back is what makes this
    // quick after the first run.
    const auto content = ContentLibrary::Load(o.contentDir, {.cacheFolder = DataDirectory(o.dataDir) / "cache"});
    if (!content->ok()) {
        for (const ContentError& e : content->errors()) err << e.ToString() << "\n";
        err << "bannerroad: the content in " << o.contentDir.string() << " has " << content->errors().size()
            << " error(s)\n";
        return 1;
    }
    const std::string& name = *o.playSound;
    const AudioClipAsset* asset = FindClip(*content, name);
    if (!asset) {
        err << "bannerroad: --play-sound \"" << name << "\": no shipped sound of that name; the sounds are: "
            << ShippedNames(*content) << "\n";
        return 2;
    }
    const AudioClipPtr clip = asset->clip();
#ifdef BR_HAS_WINDOW
    if (!o.headless) {
        bool heard = false;
        std::unique_ptr<AudioDevice> speakers = OpenSpeakers(heard);
        if (heard) {
            speakers->PlayOneShot(clip, 1.0f);
            // A little past the end, so the device's last buffer has gone out before it closes.
            std::this_thread::sleep_for(std::chrono::duration<double>(clip->duration() + 0.15));
            out << "play-sound: " << Describe(*clip) << ", played through the sound device\n";
            return 0;
        }
        out << "play-sound: " << Describe(*clip) << ", rendered; no sound device to play it through\n";
        return 0;
    }
#endif
    out << "play-sound: " << Describe(*clip) << ", rendered; headless, so not played\n";
    return 0;
}

} // namespace br::app
