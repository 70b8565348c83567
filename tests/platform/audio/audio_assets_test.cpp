/*
 * Loads in-memory projects through ContentLibrary and checks what becomes of the JSON under
 * sounds/ and music/: clips found by folder and name, errors with file and pointer, and references
 * from component fields. Two tests add a cache folder and compare samples between loads, and one
 * follows when a music clip's samples are held in memory. The last test loads the real content
 * folder. The audio types are registered before each load, since the library has to know them to
 * build the assets.
 */
#include "platform/audio/AudioAssets.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/content/ContentLibrary.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#include <unistd.h>

namespace br {

// A component with an authored clip, as the game's sound fields are declared.
class Speaker : public Component {
    BR_COMPONENT(Speaker)
public:
    Ref<AudioClipAsset> clip;
    // The string is the key that templates use under "fields", so renaming it breaks the JSON in
    // the tests below.
    static void Describe(TypeBuilder<Speaker>& t) { t.Field("clip", &Speaker::clip); }
};

namespace {

// Gives the project file the loads here share. The layers list has 32 entries: "Default" and then
// 31 empty names from the loop.
std::string Project() {
    std::string layers = "\"Default\"";
    for (int i = 1; i < 32; ++i) layers += ", \"\"";
    return R"({ "layers": [)" + layers + R"(], "collisions": {}, "buildList": ["scenes/S.json"],
                "tweens": { "capacity": 10, "sequenceCapacity": 10 } })";
}

TEST(AudioAssets, SoundAndMusicFilesBecomeRenderedClipsNamedByTheirFile) {
    RegisterAudioTypes();
    const auto content = ContentLibrary::LoadFiles({
        {"project.json", Project()},
        {"scenes/S.json", R"({ "name": "S", "objects": [] })"},
        {"sounds/ui/Click.json", R"({ "voices": [ { "wave": "sine", "frequency": 900, "duration": 0.05 } ] })"},
        {"music/Loop.json", R"({ "tempo": 120, "steps": 4, "instruments": { "i": { "voices": [
             { "wave": "saw", "frequency": 440, "duration": 0.1 } ] } },
             "tracks": [ { "instrument": "i", "notes": [ [0, "C3"] ] } ] })"},
    });
    // ADD_FAILURE does not stop the test, so every load error is printed before the lookups below
    // fail because of them.
    for (const auto& e : content->errors()) ADD_FAILURE() << e.ToString();
    // An asset is found by its top folder and by its path below that folder without the extension,
    // so sounds/ui/Click.json is "ui/Click" of kind "sounds".
    const auto* click = content->Find<AudioClipAsset>("sounds", "ui/Click");
    const auto* loop = content->Find<AudioClipAsset>("music", "Loop");
    ASSERT_TRUE(click && loop);
    EXPECT_EQ(click->clip()->name, "ui/Click");
    // At tempo 120 a beat lasts 0.5 s, and the expected length makes the four steps one beat, or
    // 0.125 s a step. The length comes from the steps and not from the 0.1 s note.
    EXPECT_NEAR(loop->clip()->duration(), 0.5, 1e-6);

    HeadlessAudioDevice device;
    AudioService audio(device);
    audio.PlayOneShot(click, 0.35f);
    ASSERT_EQ(device.plays().size(), 1u);
    EXPECT_EQ(device.plays()[0].clip, "ui/Click");
}

TEST(AudioAssets, ABadDefinitionIsAContentErrorWithFileAndPointer) {
    RegisterAudioTypes();
    const auto content = ContentLibrary::LoadFiles({
        {"project.json", Project()},
        {"scenes/S.json", R"({ "name": "S", "objects": [] })"},
        {"sounds/Bad.json", R"({ "voices": [ { "wave": "sine", "frequency": 900, "duration": 0.05,
                                               "envelope": { "sustain": "full" } } ] })"},
        {"music/Bad.json", R"({ "tempo": 120, "steps": 4, "instruments": { "i": { "voices": [
             { "wave": "saw", "frequency": 440, "duration": 0.1 } ] } },
             "tracks": [ { "instrument": "j", "notes": [] } ] })"},
    });
    // The music error is expected first although the sound file is listed first above, so the
    // order of errors does not follow the order of this list.
    ASSERT_EQ(content->errors().size(), 2u);
    EXPECT_EQ(content->errors()[0].file, "music/Bad.json");
    // The track asks for "j" while only "i" is defined. The pointer names the reference, not the
    // instruments table.
    EXPECT_EQ(content->errors()[0].pointer, "/tracks/0/instrument");
    EXPECT_EQ(content->errors()[1].file, "sounds/Bad.json");
    EXPECT_EQ(content->errors()[1].pointer, "/voices/0/envelope/sustain");
    // A definition with an error leaves no asset behind, so a lookup gives null instead of a
    // half-made clip.
    EXPECT_EQ(content->Find<AudioClipAsset>("sounds", "Bad"), nullptr);
}

TEST(AudioAssets, AuthoredClipFieldsReferToSoundsByName) {
    RegisterAudioTypes();
    // Has to come before the load, because the templates name the type "Speaker" and are resolved
    // while content loads.
    TypeRegistry::Get().Register<Speaker>();
    const auto content = ContentLibrary::LoadFiles({
        {"project.json", Project()},
        {"scenes/S.json", R"({ "name": "S", "objects": [] })"},
        {"sounds/Thud.json", R"({ "voices": [ { "wave": "noise", "duration": 0.05 } ] })"},
        {"templates/Good.json", R"({ "name": "Good", "components": [ { "type": "Speaker", "fields": { "clip": "Thud" } } ] })"},
        {"templates/Bad.json", R"({ "name": "Bad", "components": [ { "type": "Speaker", "fields": { "clip": "Thump" } } ] })"},
    });
    const GameObject* good = content->FindTemplate("Good");
    ASSERT_TRUE(good);
    const Speaker* speaker = good->GetComponent<Speaker>();
    ASSERT_TRUE(speaker && speaker->clip);
    EXPECT_EQ(speaker->clip->clip()->name, "Thud");

    // One bad template does not spoil the other: Good was found above, and the only error belongs
    // to Bad.
    ASSERT_EQ(content->errors().size(), 1u);
    EXPECT_EQ(content->errors()[0].file, "templates/Bad.json");
    EXPECT_EQ(content->errors()[0].pointer, "/components/0/fields/clip");
    // Named as authors know it, not by the class that holds a rendered clip.
    EXPECT_EQ(content->errors()[0].message, "dangling reference: no sound named \"Thump\"");
}

TEST(AudioAssets, ALoadWithACacheFolderHearsWhatALoadWithoutOneHears) {
    RegisterAudioTypes();
    const ContentFiles files = {
        {"project.json", Project()},
        {"scenes/S.json", R"({ "name": "S", "objects": [] })"},
        {"sounds/ui/Click.json", R"({ "voices": [ { "wave": "square", "frequency": 900, "duration": 0.05 } ] })"},
        {"music/Loop.json", R"({ "tempo": 120, "steps": 4, "instruments": { "i": { "voices": [
             { "wave": "saw", "frequency": 440, "duration": 0.1 } ] } },
             "tracks": [ { "instrument": "i", "notes": [ [0, "C3"], [2, "G3"] ] } ] })"},
    };
    // The process id keeps test runs at the same time out of each other's folder. Clearing it
    // first matters too, since a leftover file would turn the rendering load into a reading one.
    const auto folder = std::filesystem::temp_directory_path() / ("bannerroad-audio-assets-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const auto plain = ContentLibrary::LoadFiles(files);
    const auto rendering = ContentLibrary::LoadFiles(files, {.cacheFolder = folder}); // renders and keeps
    const auto reading = ContentLibrary::LoadFiles(files, {.cacheFolder = folder});   // reads back
    for (const auto& [kind, name] : {std::pair{"sounds", "ui/Click"}, std::pair{"music", "Loop"}}) {
        SCOPED_TRACE(name);
        // The rendering library has to come first. Music is made when first asked for, so its
        // request here is what puts the loop's file on disk for the reading library to find.
        for (const auto* lib : {rendering.get(), reading.get()}) {
            const auto* asset = lib->Find<AudioClipAsset>(kind, name);
            ASSERT_TRUE(asset);
            const AudioClipPtr expected = plain->Find<AudioClipAsset>(kind, name)->clip();
            const AudioClipPtr heard = asset->clip();
            EXPECT_EQ(heard->name, name);
            EXPECT_EQ(heard->channels, expected->channels);
            // Compares floats exactly: a clip from the cache has to be the same as a rendered one,
            // not close to it.
            EXPECT_EQ(heard->samples, expected->samples);
        }
    }
    // One file per clip, whether it was made as content loaded (the sound) or when first asked
    // for (the music).
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "clips"), {}), 2);
    std::filesystem::remove_all(folder);
}

// A music loop is megabytes: loading content makes none, the first player makes it, and once
// nothing plays it the samples go (when a cache file can give them back) and come back the same.
TEST(AudioAssets, AMusicLoopIsMadeWhenFirstAskedForAndLetGoOnceNothingPlaysIt) {
    RegisterAudioTypes();
    const ContentFiles files = {
        {"project.json", Project()},
        {"scenes/S.json", R"({ "name": "S", "objects": [] })"},
        {"sounds/Thud.json", R"({ "voices": [ { "wave": "noise", "duration": 0.05 } ] })"},
        {"music/Loop.json", R"({ "tempo": 120, "steps": 4, "instruments": { "i": { "voices": [
             { "wave": "saw", "frequency": 440, "duration": 0.1 } ] } },
             "tracks": [ { "instrument": "i", "notes": [ [0, "C3"], [2, "G3"] ] } ] })"},
    };
    const auto folder = std::filesystem::temp_directory_path() / ("bannerroad-audio-lazy-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    // An empty cache path stands for loading without a cache, so the same steps run both ways and
    // differ only in what is expected once the loop is unused.
    const struct {
        const char* what;
        std::filesystem::path cache;
        bool keptWhenUnused; // no file to read it back from: rendering again would cost more
    } cases[] = {
        {"with a cache folder", folder, false},
        {"without one", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto content = ContentLibrary::LoadFiles(files, {.cacheFolder = c.cache});
        ASSERT_TRUE(content->ok());
        EXPECT_TRUE(content->Find<AudioClipAsset>("sounds", "Thud")->resident()); // one-shots are ready at once
        const auto* loop = content->Find<AudioClipAsset>("music", "Loop");
        ASSERT_TRUE(loop);
        EXPECT_FALSE(loop->resident());
        // Holds a copy of the samples rather than an AudioClipPtr. A pointer kept here would be
        // one more user of the clip and would keep it in memory past the check below.
        std::vector<float> first;
        {
            HeadlessAudioDevice device;
            AudioService audio(device);
            // Setting the clip is enough to make the samples; Play is not called.
            audio.music().SetClip(loop);
            EXPECT_TRUE(loop->resident());
            // Compares pointers, not samples: asking the asset again while the player holds the
            // clip has to give that very object, not a second render.
            EXPECT_EQ(loop->clip(), audio.music().clip()); // one copy while it plays
            first = audio.music().clip()->samples;
            // Takes away the player's hold on the clip, the last one in this test, so the next
            // line sees whether the asset itself keeps the samples.
            audio.music().SetClip(AudioClipPtr{});
            EXPECT_EQ(loop->resident(), c.keptWhenUnused);
        }
        // With the cache folder the samples were let go, so this call has to bring them back;
        // without it the clip was still there. Both ways must give the samples heard the first
        // time.
        const AudioClipPtr again = loop->clip();
        EXPECT_EQ(again->name, "Loop");
        EXPECT_EQ(again->samples, first);
        // Two empty clips would also compare equal above.
        EXPECT_FALSE(first.empty());
    }
    std::filesystem::remove_all(folder);
}

TEST(AudioAssets, TheShippedContentHasNoAudioErrors) {
    RegisterAudioTypes();
    const auto content = ContentLibrary::Load(BR_CONTENT_DIR);
    for (const auto& e : content->errors())
        if (e.file.starts_with("sounds/") || e.file.starts_with("music/")) ADD_FAILURE() << e.ToString();
    // Every definition file became a clip.
    auto definitions = [](const char* folder) {
        // Counts .json files directly in the folder, as directory_iterator does not enter
        // subfolders. The comparison below therefore holds while the definitions lie at the top
        // level.
        std::size_t n = 0;
        for (auto& f : std::filesystem::directory_iterator(std::filesystem::path(BR_CONTENT_DIR) / folder))
            n += f.path().extension() == ".json";
        return n;
    };
    EXPECT_EQ(content->AssetsOfKind("sounds").size(), definitions("sounds"));
    EXPECT_EQ(content->AssetsOfKind("music").size(), definitions("music"));
    // A lower bound beside the equality, because two counts of zero would agree as well.
    EXPECT_GE(content->AssetsOfKind("sounds").size(), 7u);
}

} // namespace
} // namespace br
