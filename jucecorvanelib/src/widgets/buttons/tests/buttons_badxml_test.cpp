// Button documents that must not build: each fault gives its own message and leaks nothing.

#include "jucecorvanelib/src/widgets/tests/helpers/ButtonTestModel.h"

#include <iterator>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;

namespace
{

// Builds faulty button documents from a table and checks the error text that each one leaves. One
// test holds the whole flow: it sets up the parameters that the documents refer to, gathers the
// fixed rows and the generated colour rows in one list, then builds each row and compares
// messages. The builder belongs to the fixture and is shared by all rows, so its last error has to
// be read before the next build. A final document that must build marks the limit of one of the
// rules.
class ButtonBadXmlTest : public test::ButtonFixture
{
};

TEST_F(ButtonBadXmlTest, EachFaultGivesItsMessage)
{
    // The first number is the count of discrete values, with 0 for a continuous parameter. The
    // rows depend on these counts: param 8 has 4 values, so a discrete value of 4 is refused,
    // while param 7 has none, so any discrete value is.
    mBuilder->mParams[7] = {0, 0.0f, "Tremolo"};
    mBuilder->mParams[8] = {4, 0.0f, "Mode"};
    mBuilder->mParams[9] = {3, 0.0f, "Type"};
    mBuilder->mParams[10] = {2, 0.0f, "Amount"};
    mBuilder->mParams[12] = {0, 0.0f, "Depth"};
    struct Row
    {
        // Written without title or bounds, which the loop adds.
        const char* element;
        const char* message;
        // Left null, only the search for the message in the build error applies, as for the "yes"
        // row.
        const char* location = nullptr; // the whole text is checked: message(location:line), any line when 0
        int line = 0;                    // with the location "", the message is the whole text
    };
    const char* kModulableButton = "jucecorvanelib/src/widgets/ModulableButton";
    const char* kCircularButton = "Corvane::JuceCorvaneLib::CircularButton::CircularButton";
    const char* kButtonControlled = "Corvane::JuceCorvaneLib::ButtonControlled::SetButtonControlledAttributes";
    const char* kToggleRead = "Corvane::JuceCorvaneLib::Button::GetToggleAttribute";
    const char* kIconRead = "Corvane::JuceCorvaneLib::Button::GetIconAttribute";
    // The overflow rows need numbers too big for a 32-bit int. 4294967296 is 2^32, which would
    // become 0 if it were cut to 32 bits, so the row proves that it is reported instead.
    const Row rows[] = {
        {"<button left-click-only=\"true\" right-click-only=\"true\"/>",
         "Does not support both left-click-only and right-click-only used together.", kToggleRead, 1083},
        {"<button img-on=\"missing.png\"/>", "Can't find image for button b",
         "Corvane::JuceCorvaneLib::Button::SetToggleAttributes", 867},
        {"<button monostable=\"yes\"/>", "yes"},
        {"<icon-button icon-x=\"2\" icon-margin=\"3\"/>",
         "icon-button: icon-[x/y/w/h] incompatible with icon-margin, vertical-icon and text-before-icon.", kIconRead,
         1250},
        {"<icon-button icon-margin=\"3\" icon-margin-before=\"2\"/>",
         "icon-button: Can't set icon-margin if icon-margin-before or icon-margin-after is set.", kIconRead, 1263},
        {"<icon-button icon-rotation=\"400\"/>", "icon-rotation"},
        {"<button switch=\"true\" switch-position=\"q\"/>", "Unknown Corner flag"},
        {"<button switch=\"true\" switch-position=\"tlr\"/>", "Bad corner flag for drawable"},
        {"<buttoncontrolled param=\"8\" state-on-value=\"1\" state-on-discrete-value=\"1\"/>",
         "buttoncontrolled b: state-on-value and state-on-discrete-value are exclusive.", kButtonControlled},
        {"<buttoncontrolled param=\"8\" state-off-value=\"0\" state-off-discrete-value=\"1\"/>",
         "buttoncontrolled b: state-off-value and state-off-discrete-value are exclusive.", kButtonControlled},
        {"<buttoncontrolled param=\"8\" state-on-discrete-value=\"4\"/>",
         "buttoncontrolled b: using state-on-discrete-value=\"4\" but param has 4 discrete values.", kButtonControlled},
        {"<buttoncontrolled param=\"7\" state-on-discrete-value=\"1\"/>",
         "buttoncontrolled b: can't use state-on-discrete-value with non-discrete parameter.Tremolo", kButtonControlled},
        {"<buttoncontrolled param=\"7\" state-off-discrete-value=\"1\"/>",
         "buttoncontrolled b: can't use state-off-discrete-value with non-discrete parameter Tremolo", kButtonControlled},
        {"<buttoncontrolled param=\"7\" automatic-reset-ms=\"soon\"/>", "invalid stoi argument", ""},
        {"<buttoncontrolled param=\"7\" automatic-reset-ms=\"99999999999\"/>", "stoi argument out of range", ""},
        {"<circularbutton param=\"9\" values-skipped=\"0,1,2\"/>",
         "[CircularButton] You should not skip as many values as the number of discrete values of the parameter "
         "controlled",
         kCircularButton},
        {"<circularbutton param=\"9\" values-skipped=\"0,x\"/>", "invalid stoi argument", ""},
        {"<circularbutton param=\"9\" values-skipped=\"1,4294967296\"/>", "stoi argument out of range", ""},
        {"<modbutton param=\"7\"/>", "ModulableButton need a param for the on/off value and a param for the modulation.",
         kModulableButton, 17},
        {"<modbutton param=\"7\"><multiple_params param=\"12\"/></modbutton>",
         "ModulableButton: Mod Amount must be a On/Off parameter.", kModulableButton, 21},
        {"<modbutton param=\"7\"><multiple_params param=\"10\"/><multiple_params param=\"9\"/></modbutton>",
         "ModulableButton: Feedback param must have 4 discrete values: Off, Not Assigned Off, Note Assigned On, and "
         "On.",
         kModulableButton, 27},
    };
    // Each state colour given as the unset marker fails at its own line.
    struct ColourRow
    {
        const char* attribute;
        // Tied to the place where the fault is raised: moving that code means updating this
        // number.
        int line;
    };
    // A growable copy, so that the colour rows go through the same checks as the fixed ones.
    std::vector<Row> all(std::begin(rows), std::end(rows));
    std::vector<std::string> colourTexts; // the rows point into these
    const ColourRow colourRows[] = {{"text-color-active", 1108},  {"text-color-hover", 1119},
                                    {"text-color-hover-active", 1130}, {"bg-active-color", 1143},
                                    {"border-active-color", 1155}, {"border-hover-color", 1166},
                                    {"border-hover-active-color", 1177}, {"hover-active-color", 1188}};
    colourTexts.reserve(2 * std::size(colourRows));
    for (const ColourRow& c : colourRows)
    {
        // Texts go in pairs, element then message: colour row i owns entries 2i and 2i + 1.
        colourTexts.push_back(std::string("<button ") + c.attribute + "=\"#00FFFFFF\"/>");
        colourTexts.push_back(std::string("Cannot use transparentwhite colour for attribute ") + c.attribute +
                              " on component buttonas it is the default value");
    }
    for (std::size_t i = 0; i < std::size(colourRows); ++i)
    {
        all.push_back({colourTexts[2 * i].c_str(), colourTexts[2 * i + 1].c_str(), kToggleRead, colourRows[i].line});
    }
    for (const Row& row : all)
    {
        std::string element = row.element;
        // The first space, slash or bracket ends the tag name, so the common attributes land in
        // the outer tag even when the element has children. "<button monostable=..." becomes
        // "<button title="b" x="0" ... monostable=...". The title "b" is the name that messages
        // such as "buttoncontrolled b:" expect.
        const std::size_t space = element.find_first_of(" />");
        element.insert(space, " title=\"b\" x=\"0\" y=\"0\" w=\"40\" h=\"20\"");
        const std::string error = BuildError(element);
        // A failed expectation doesn't stop the loop, so the element is printed to tell which row
        // failed.
        EXPECT_NE(error.find(row.message), std::string::npos) << row.element << "\n  gave: " << error;
        // The null test has to come first, as the second half reads the first character.
        if (row.location != nullptr && *row.location == '\0')
        {
            EXPECT_EQ(mBuilder->GetLastErrorMessage(), row.message) << row.element;
        }
        else if (row.location != nullptr)
        {
            ExpectLocatedText(mBuilder->GetLastErrorMessage(), row.message, row.location, row.line);
        }
    }
    // Param 9 has 3 discrete values: skipping "0,1,2" fails in the table, while skipping two
    // leaves one and must build. An empty error text means success.
    const std::string fewer = BuildError("<circularbutton title=\"b\" x=\"0\" y=\"0\" w=\"40\" h=\"20\" param=\"9\" "
                                         "values-skipped=\"0,1\"/>");
    EXPECT_TRUE(fewer.empty()) << fewer;
}

} // namespace
