#pragma once
// Small behaviours shared by the runtime's tests: each records what happened to it in a journal.
#include "platform/core/Reflection.h"
#include "platform/core/World.h"

#include <string>
#include <vector>

namespace br::test {

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

/// Writes "<object name>:<hook>" for every hook.
class Recorder : public Behaviour {
    BR_COMPONENT(Recorder)
public:
    int updates = 0;
    int lateUpdates = 0;
    int starts = 0;
    int creates = 0;

protected:
    void Log(const char* what) { Journal().push_back(gameObject().name + ":" + what); }
    void OnCreate() override { ++creates; Log("create"); }
    void OnEnable() override { Log("enable"); }
    void OnStart() override { ++starts; Log("start"); }
    void OnUpdate() override { ++updates; Log("update"); }
    void OnLateUpdate() override { ++lateUpdates; Log("late"); }
    void OnDisable() override { Log("disable"); }
    void OnDestroy() override { Log("destroy"); }
};

/// Holds references to other objects, for Instantiate's re-pointing.
class Linker : public Behaviour {
    BR_COMPONENT(Linker)
public:
    static void Describe(TypeBuilder<Linker>& t) {
        t.Field("target", &Linker::target);
        t.Field("recorder", &Linker::recorder);
        t.Field("list", &Linker::list);
    }
    Ref<GameObject> target;
    Ref<Recorder> recorder;
    std::vector<Ref<GameObject>> list;
};

inline constexpr float kDt = 1.0f / 60.0f;

} // namespace br::test
