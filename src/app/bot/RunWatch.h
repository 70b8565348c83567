#pragma once
// Watches a played level from the outside and keeps its score: how it ended, how long it took,
// who died, what was bought, the gold that came and went. It only listens to the world's events
// and reads where the leader is on the road; it changes nothing.
//
// It also says when a run is stuck: nothing has progressed for `stuckAfter` seconds of game time.
// Progress is distance gained along the road (past the furthest point reached so far), damage
// dealt to anything that is not a hero, an arena starting or ending, a wave starting, a purchase,
// a chest opening, a secret path entered or left, a level starting. A level that cannot be
// finished then stops as a failure instead of running until the time limit.
#include <functional>
#include <string>
#include <vector>

namespace br {
class World;
} // namespace br

namespace br::app {

class RunWatch {
public:
    enum class Result { Playing, Won, Lost, Stuck };

    struct Tally {
        int deaths = 0;      ///< heroes that died
        int purchases = 0;   ///< spots bought
        int upgrades = 0;    ///< heroes that went up a tier
        int topTier = 0;     ///< the highest hero tier seen (0 is the first)
        int goldEarned = 0;  ///< every rise of the wallet's gold
        int goldSpent = 0;   ///< every fall of it
    };

    explicit RunWatch(World& world, double stuckAfter = 10.0);
    ~RunWatch();
    RunWatch(const RunWatch&) = delete;
    RunWatch& operator=(const RunWatch&) = delete;

    /// Looks at the world after each World::Step.
    void Step();

    Result result() const { return result_; }
    /// Game time at which the level ended (or the run was found stuck); negative while playing.
    double endedAt() const { return endedAt_; }
    /// Game time of the last progress.
    double lastProgress() const { return lastProgress_; }
    const Tally& tally() const { return tally_; }
    /// The arena closed around the party (empty on the road) and its wave (1 is the first, 0
    /// before it).
    const std::string& arena() const { return arena_; }
    int wave() const { return wave_; }
    /// The wallet's gold now (0 without a wallet).
    int gold() const;

    /// "won", "lost", "stuck" or "unfinished".
    static const char* Name(Result r);
    /// The exit code of a run that ended so: 0 won, 3 stuck, 4 lost, 5 still playing (unfinished
    /// at its time limit). Scripts tell a lost level from a stuck one by it.
    static int ExitCode(Result r);

private:
    void Progressed();
    void Watch();

    World& world_;
    double stuckAfter_;
    Result result_ = Result::Playing;
    double endedAt_ = -1.0;
    double lastProgress_ = 0.0;
    float furthest_ = -1.0f;  ///< path position of the furthest point of the road reached
    int gold_ = -1;           ///< the wallet's gold at its last change; -1 until the level starts
    Tally tally_;
    std::string arena_;
    int wave_ = 0;
    std::vector<std::function<void()>> unsubscribe_;  ///< the world outlives the watch
};

} // namespace br::app
