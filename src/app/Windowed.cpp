#include "app/Windowed.h"

#include "app/App.h"
#include "app/GameSession.h"
#include "app/bot/RoadPlayer.h"
#include "app/bot/RunWatch.h"
#include "platform/core/World.h"
#include "platform/window/FrontEnd.h"

#include <cstdio>
#include <memory>

namespace br::app {

std::string WindowProblem() { return DisplayProblem(); }

int RunWindowed(const Options& o, std::ostream& err) {
    FrontEndOptions f;
    f.size = {o.windowWidth, o.windowHeight};
    f.screenshot = o.screenshot;
    f.seconds = o.seconds;
    f.timestep = o.timestep;
    f.progress = o.progress;
    // The front end first: the session's world holds its devices until the world is gone.
    WindowedFrontEnd front;
    if (!front.Open(f, err)) return 1;
    GameSession session;
    if (!session.Start(o, err, {&front.inputSource(), &front.audioDevice()})) return 1;
    front.Install(session.world());
    World& world = session.world();
    if (!o.bot) return front.Run(world, f, [&] { return session.quitRequested() || Interrupted(); }, err);

    // The road player in the window, for watching it play or picturing its game: it steers the
    // scripted pointer the session put in place of the mouse. The front end asks after every frame
    // whether to stop, which is when the watch looks and the player decides for the next frame.
    RoadPlayer::Options play;
    play.secrets = o.botSecrets;
    RoadPlayer bot(world, session.pointer(), play);
    RunWatch watch(world);
    constexpr double kAfterEnd = 2.5; // as a headless bot run: the ending plays out
    bot.Step();
    const int code = front.Run(world, f, [&] {
        watch.Step();
        const bool over = watch.result() == RunWatch::Result::Stuck ||
                          (watch.endedAt() >= 0.0 && world.time().time >= watch.endedAt() + kAfterEnd);
        if (over || session.quitRequested() || Interrupted()) return true;
        bot.Step();
        return false;
    }, err);
    std::printf("bot: result=%s game_time=%.2f deaths=%d purchases=%d\n", RunWatch::Name(watch.result()),
                world.time().time, watch.tally().deaths, watch.tally().purchases);
    std::fflush(stdout);
    // A picture run ends at its time whatever the level did: its exit says whether the picture was saved.
    if (code != 0 || o.screenshot) return code;
    return RunWatch::ExitCode(watch.result());
}

} // namespace br::app
