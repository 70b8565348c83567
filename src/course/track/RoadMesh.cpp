#include "course/track/RoadMesh.h"

#include "course/track/LevelTrackManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Logger.h"

#include <algorithm>
#include <cmath>

namespace br::game {

namespace {

constexpr int kSamplesPerSegment = 24;   // fine walk of the curve before cross sections are placed
constexpr int kVerticesPerSection = 6;   // verge out, verge in | surface, surface | verge in, verge out
constexpr int kMaxSections = 65535 / kVerticesPerSection;

struct Section {
    glm::vec3 centre;
    glm::vec3 right; ///< horizontal, unit
    float distance;  ///< arc length from the start
};

/// Cross sections along the whole path, about `step` apart in arc length, both ends included.
std::vector<Section> Sections(const SmoothPath& course, float step) {
    std::vector<Section> out;
    const float end = course.maxPosition();
    // Fine enough that a section lands within an eighth of a step of where it should.
    float rough = 0.0f;
    const int coarse = std::max(1, static_cast<int>(std::ceil(end * kSamplesPerSegment)));
    for (int i = 1; i <= coarse; ++i)
        rough += glm::distance(course.EvaluatePosition(end * static_cast<float>(i) / static_cast<float>(coarse)),
                               course.EvaluatePosition(end * static_cast<float>(i - 1) / static_cast<float>(coarse)));
    const int samples = std::max(coarse, static_cast<int>(std::ceil(8.0f * rough / step)));
    float length = 0.0f, sinceLast = 0.0f;
    glm::vec3 previous = course.EvaluatePosition(0.0f);
    auto add = [&](float pos, const glm::vec3& at) {
        glm::vec3 t = course.EvaluateTangent(pos);
        t.y = 0.0f;
        const float len = glm::length(t);
        const glm::vec3 heading = len > 1e-6f ? t / len : (out.empty() ? glm::vec3(0, 0, 1) : glm::vec3(-out.back().right.z, 0, out.back().right.x));
        out.push_back({at, {heading.z, 0.0f, -heading.x}, length});
    };
    add(0.0f, previous);
    for (int i = 1; i <= samples; ++i) {
        const float pos = end * static_cast<float>(i) / static_cast<float>(samples);
        const glm::vec3 at = course.EvaluatePosition(pos);
        const float d = glm::distance(at, previous);
        length += d;
        sinceLast += d;
        previous = at;
        if (sinceLast >= step || i == samples) {
            add(pos, at);
            sinceLast = 0.0f;
        }
    }
    return out;
}

/// Straight sections `runOut` on past both ends, along each end's heading, about `step` apart.
void RunOut(std::vector<Section>& sections, float runOut, float step) {
    if (runOut <= 0.0f || sections.empty()) return;
    const int count = std::max(1, static_cast<int>(std::ceil(runOut / step)));
    const float spacing = runOut / static_cast<float>(count);
    auto heading = [](const Section& s) { return glm::vec3(-s.right.z, 0.0f, s.right.x); };
    std::vector<Section> out;
    out.reserve(sections.size() + 2 * static_cast<std::size_t>(count));
    const Section first = sections.front(), last = sections.back();
    for (int k = count; k >= 1; --k) {
        const float d = spacing * static_cast<float>(k);
        out.push_back({first.centre - heading(first) * d, first.right, first.distance - d});
    }
    out.insert(out.end(), sections.begin(), sections.end());
    for (int k = 1; k <= count; ++k) {
        const float d = spacing * static_cast<float>(k);
        out.push_back({last.centre + heading(last) * d, last.right, last.distance + d});
    }
    sections = std::move(out);
}

/// Adds quad a b c d (in order round it), turned to face up.
void UpQuad(MeshData& m, std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
    const glm::vec3 pa = m.vertices[a].position, pb = m.vertices[b].position, pc = m.vertices[c].position;
    if (glm::cross(pb - pa, pc - pa).y >= 0.0f) m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
    else m.indices.insert(m.indices.end(), {a, c, b, a, d, c});
}

} // namespace

void RoadMesh::Describe(TypeBuilder<RoadMesh>& t) {
    t.Field("path", &RoadMesh::path);
    t.Field("width", &RoadMesh::width).Range(0.5, 100.0);
    t.Field("verge", &RoadMesh::verge).Range(0.0, 50.0);
    t.Field("step", &RoadMesh::step).Range(0.1, 50.0);
    t.Field("lift", &RoadMesh::lift).Range(0.0, 1.0);
    t.Field("runOut", &RoadMesh::runOut).Range(0.0, 500.0);
    t.Field("surfaceColor", &RoadMesh::surfaceColor);
    t.Field("vergeColor", &RoadMesh::vergeColor);
}

void RoadMesh::OnStart() {
    if (mesh()) return; // a copy keeps the mesh it shares with its original
    const SmoothPath* course = path.get();
    if (!course)
        if (const LevelTrackManager* track = LevelTrackManager::instance(world())) course = track->path.get();
    if (!course || course->waypoints.size() < 2) {
        Logger::Log("RoadMesh on '" + gameObject().name + "' has no path of two or more waypoints to follow",
                    LogLevel::Warning, this);
        return;
    }
    BuildAlong(*course);
}

void RoadMesh::BuildAlong(const SmoothPath& course) {
    float spacing = std::max(step, 0.1f);
    // A very long road gets fewer sections rather than more vertices than 16-bit indices reach.
    std::vector<Section> sections;
    for (;;) {
        sections = Sections(course, spacing);
        RunOut(sections, runOut, spacing);
        if (static_cast<int>(sections.size()) <= kMaxSections) break;
        spacing *= 1.5f;
    }
    const glm::mat4 toLocal = glm::inverse(transform().localToWorld());
    const float half = width * 0.5f;
    auto mesh = std::make_shared<MeshData>();
    mesh->vertices.reserve(sections.size() * kVerticesPerSection);
    const glm::vec3 up{0, 1, 0};
    for (const Section& s : sections) {
        // Two slow waves out of step: no repeat a player would notice along a level.
        const float wobble = kVergeWobble * 0.5f * (std::sin(s.distance * 0.37f) + std::sin(s.distance * 0.91f + 1.3f));
        const float outer = half + std::max(0.0f, verge + (verge > 0.0f ? wobble : 0.0f));
        const glm::vec3 c = s.centre + up * lift;
        auto local = [&](float lateral) { return glm::vec3(toLocal * glm::vec4(c + s.right * lateral, 1.0f)); };
        const float laterals[kVerticesPerSection] = {-outer, -half, -half, half, half, outer};
        for (int k = 0; k < kVerticesPerSection; ++k) {
            const bool surface = k == 2 || k == 3;
            mesh->vertices.push_back({local(laterals[k]), up, up, surface ? surfaceColor : vergeColor});
        }
    }
    for (std::size_t i = 1; i < sections.size(); ++i) {
        const auto a = static_cast<std::uint16_t>((i - 1) * kVerticesPerSection);
        const auto b = static_cast<std::uint16_t>(i * kVerticesPerSection);
        for (int strip : {0, 2, 4}) // left verge, surface, right verge
            UpQuad(*mesh, static_cast<std::uint16_t>(a + strip), static_cast<std::uint16_t>(a + strip + 1),
                   static_cast<std::uint16_t>(b + strip + 1), static_cast<std::uint16_t>(b + strip));
    }
    for (auto& v : mesh->vertices) v.color.a = 1.0f; // alpha is the horizon fade: none on a road
    SetMesh(std::move(mesh));
}

} // namespace br::game
