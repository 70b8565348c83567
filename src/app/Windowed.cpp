#include "app/Windowed.h"

#include "app/App.h"
#include "app/GameSession.h"
#include "platform/window/FrontEnd.h"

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
    return front.Run(session.world(), f, [&] { return session.quitRequested() || Interrupted(); }, err);
}

} // namespace br::app
