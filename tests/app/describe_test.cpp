// `bannerroad --describe`: the fields of the component types as the loader reads them.
#include "app/Describe.h"

#include <gtest/gtest.h>

#include <sstream>

namespace br::app {
namespace {

// Writes the description of `type` into a string and checks the return value on the way: true for
// a known type, false for an unknown one, which still gets text to read.
std::string Describe(const std::string& type, bool expectFound = true) {
    std::ostringstream out;
    EXPECT_EQ(DescribeComponentTypes(type, out), expectFound) << type;
    return out.str();
}

TEST(Describe, ATypeListsEachFieldWithWhatItHoldsItsRangeAndItsDefault) {
    // The whole output is compared here, so the order of the fields and the spacing count as well.
    // The checks below look for single lines only and leave room for other fields.
    EXPECT_EQ(Describe("CanvasScaler"), "CanvasScaler\n  referenceResolution: 2 numbers, 1 to 16384 = [1080.0,1920.0]\n"
                                        "  landscapeResolution: 2 numbers, 0 to 16384 = [0.0,0.0]\n");
    const std::string text = Describe("Text");
    EXPECT_NE(text.find("  text: text = \"\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  alignment: one of TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight"
                        " = \"Center\"\n"),
              std::string::npos)
        << text;
    const std::string unit = Describe("UnitCore");
    EXPECT_NE(unit.find("  brain: reference to BaseBrain (object path or {\"template\": name}) = null\n"), std::string::npos)
        << unit;
    const std::string button = Describe("ButtonUtility");
    EXPECT_NE(button.find("triggerSound: name of a sound = null"), std::string::npos) << button;
}

TEST(Describe, WithoutATypeEveryTypeIsListedAndAnUnknownOneNamesThem) {
    const std::string all = Describe("");
    // A newline on both sides matches a name only as a line of its own. "Analytics" goes without
    // the leading one, so it is also found at the very start of the output.
    for (const char* type : {"\nUnitCore\n", "\nCanvasScaler\n", "\nText\n", "Analytics\n"})
        EXPECT_NE(all.find(type), std::string::npos) << type;
    const std::string unknown = Describe("UnitCorr", false);
    // With a start position of 0, rfind can only match at index 0, so this tests how the text
    // begins.
    EXPECT_EQ(unknown.rfind("describe: no component type named \"UnitCorr\"; the types are:", 0), 0u) << unknown;
    EXPECT_NE(unknown.find(" UnitCore "), std::string::npos) << unknown;
}

} // namespace
} // namespace br::app
