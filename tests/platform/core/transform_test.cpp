#include "platform/core/World.h"
#include "platform/math/MathUtil.h"

#include <gtest/gtest.h>

namespace br {
namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, WorldPoseComposesParentTranslationRotationAndScale) {
    World w;
    GameObject& parent = w.CreateObject("parent");
    parent.transform().localPosition = {10, 0, 0};
    parent.transform().localRotation = math::AngleAxis(90, math::kUp);
    parent.transform().localScale = glm::vec3(2.0f);
    GameObject& child = w.CreateObject("child", &parent.transform());
    child.transform().localPosition = {0, 0, 1};

    // +Z turned 90 degrees about +Y points along +X; scaled by 2.
    ExpectNear(child.transform().position(), {12, 0, 0});
    ExpectNear(child.transform().forward(), {1, 0, 0});
    ExpectNear(child.transform().lossyScale(), {2, 2, 2});

    child.transform().SetPosition({10, 4, 0});
    ExpectNear(child.transform().localPosition, {0, 2, 0});
}

TEST(Transform, ReparentingKeepsTheWorldPoseOnlyWhenAsked) {
    World w;
    GameObject& a = w.CreateObject("a");
    a.transform().localPosition = {5, 0, 0};
    GameObject& b = w.CreateObject("b");
    b.transform().localPosition = {1, 2, 3};

    b.transform().SetParent(&a.transform(), true);
    ExpectNear(b.transform().position(), {1, 2, 3});
    ExpectNear(b.transform().localPosition, {-4, 2, 3});

    b.transform().SetParent(nullptr, true);
    b.transform().SetParent(&a.transform(), false);
    ExpectNear(b.transform().localPosition, {1, 2, 3});
    ExpectNear(b.transform().position(), {6, 2, 3});
}

TEST(Transform, ChildrenKeepTheirOrderAndCanBeFoundByPath) {
    World w;
    GameObject& root = w.CreateObject("root");
    GameObject& a = w.CreateObject("a", &root.transform());
    GameObject& b = w.CreateObject("b", &root.transform());
    GameObject& deep = w.CreateObject("deep", &b.transform());

    ASSERT_EQ(root.transform().childCount(), 2u);
    EXPECT_EQ(root.transform().GetChild(0), &a.transform());
    b.transform().SetSiblingIndex(0);
    EXPECT_EQ(root.transform().GetChild(0), &b.transform());
    EXPECT_EQ(a.transform().siblingIndex(), 1u);
    EXPECT_EQ(root.transform().Find("b/deep"), &deep.transform());
    EXPECT_EQ(root.transform().Find("a/deep"), nullptr);
    EXPECT_TRUE(deep.transform().IsChildOf(root.transform()));
}

TEST(Transform, RefusesToBecomeItsOwnDescendantsChild) {
    World w;
    GameObject& root = w.CreateObject("root");
    GameObject& child = w.CreateObject("child", &root.transform());
#ifdef NDEBUG
    root.transform().SetParent(&child.transform());
    EXPECT_EQ(root.transform().parent(), nullptr);
#else
    EXPECT_DEATH(root.transform().SetParent(&child.transform()), "IsChildOf");
#endif
}

TEST(Transform, EulerAnglesRoundTrip) {
    World w;
    GameObject& g = w.CreateObject("g");
    const glm::vec3 angles[] = {{0, 90, 0}, {30, 45, 10}, {-60, 170, -20}, {0, -90, 0}};
    for (const glm::vec3& e : angles) {
        g.transform().SetLocalEulerAngles(e);
        ExpectNear(g.transform().localEulerAngles(), e, 1e-2f);
    }
}

} // namespace
} // namespace br
