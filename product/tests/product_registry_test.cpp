// Every row of the product's builder makes its class: each tag of its tag and product tables,
// built from a bare element over the instrument's own description, gives a widget or the class's
// own complaint about what the element lacks, never a null component (the road's "Node not
// existing"); each action row likewise; and every tag and action of the GUI language has a row.
// The tags are read from the builder's tables, so a row added later is walked too.

#include "helpers/ProductBuilderFixture.h"

#include "basictools/common/CException.h"
#include "jucecorvanelib/src/DeclarativeUI/ModulationDragSourceDisplay.h"
#include "jucecorvanelib/src/Preset/InstrumentTable.h"
#include "jucecorvanelib/src/Utils/tests/helpers/XmlFixture.h"
#include "jucecorvanelib/src/widgets/base/WidgetRows.h"
#include "jucecorvanelib/src/widgets/screens/LfoShapeScreen.h"
#include "jucecorvanelib/src/widgets/sliders/composer/SliderRegistry.h"
#include "jucecorvanelib/src/widgets/sequencing/FreeRivozRoll.h"
#include "jucecorvanelib/src/widgets/sequencing/FreeVelocityRoll.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

using namespace Corvane;
namespace UI = Corvane::JuceCorvaneLib::DeclarativeUI;

namespace
{

// Answers true for Class and for anything derived from it, and false for a null pointer, since
// dynamic_cast of null gives null. Being a plain function of one signature for each Class, it can
// be stored by address in a table of expectations.
template <typename Class> bool IsA(const UI::SmartComponent* widget)
{
    return dynamic_cast<const Class*>(widget) != nullptr;
}

/// Every widget tag of the GUI language, as GUI files write them.
const std::vector<std::string> kLanguageTags{
    "MCBBrowserlistcontainer", "MCBBrowsertextitem", "MCBDispatcher", "MCBFileBrowser", "MCBItemseparator",
    "MCBToolbarPresetBrowser", "aboutpanel", "activefilterscomponent", "adsrenvelope", "autoscroll-label",
    "basiccurveeditor", "blurable-component", "browsablevelocityeditor", "browser_toolbar_preset", "browsercombobox",
    "brunola-wavedrawer", "button", "buttoncontrolled", "cableinput", "cablemanager", "cableoutput",
    "circular-bands-view", "circularbutton", "circularstatusbar", "codebox", "combobox", "combobox-custom",
    "combobox-popup", "confirmationbutton", "copyblockcomp", "copyicon", "cpumeter", "cursor", "curve-editor",
    "curve-small-view", "custom-shaped-component", "data_message_textbox", "destination-editor-with-matrix",
    "destination-editor-with-slots", "dialog", "discretesampleviewer", "dispersion_panel", "distortion-screen",
    "double_fader", "double_knob", "draggable_modulation_container", "draggable_slot", "draggable_slot_container",
    "dropcomponentmousegroup", "droppresetcomponent", "dynalist", "editablebutton", "editablesmartfilledcomponent",
    "effect-pedals", "eight-positions-keyboard", "env-follower-visualizer", "envelopeeditor", "envelopemixer",
    "eq_spectrum", "fader", "feedbacktracer", "file_navigator", "filedroptarget", "filterscreen_cluster",
    "filterscreen_comb", "filterscreen_formant", "filterscreen_lofi", "filterscreen_ms20", "filterscreen_multimode",
    "filterscreen_phaser", "filterscreen_sem", "filterscreen_surgeon", "flex-horizontal", "flex-vertical",
    "freepianoroll", "freepianoroll-rangedisplay", "freevelocityroll", "glanimatedimage", "glower", "grainshapescreen",
    "graduation", "highlight_overlay", "highlightcontainer", "highlightmenu", "histogram", "hoverable_knob",
    "ibutton", "icon-button", "icon-buttoncontrolled", "imagevumeter", "joystick", "joystick-path", "keyboard",
    "keyboardselector", "knob", "label", "led", "lfoscreen", "liveclock", "liveplaylistcomponent",
    "liveplaylistpanel", "localpresetcombobrowser", "localpresetcombobrowser_controlled", "logger_output",
    "loopablemultisegment", "matrixhighlight", "matrixline", "message-popup", "midiassignmentresultlist",
    "midiassignmentresultlistheader", "mini_file_browser", "modbutton", "modulation-curve", "modulation-drag-target",
    "modulation_drag_dest", "modulation_drag_source", "modulation_drag_source_display", "modulemanager",
    "msegpresetbrowser", "multibandeq", "multisegment", "newplaylistbutton", "newsamplebanklist", "newsamplebrowser",
    "newsamplelist", "notecurveeditor", "okcanceldialog", "opengl-smartcomponent", "opengl_knob",
    "opengl_oscilloscope", "oscilloscope", "pack-info-viewer", "param-eq", "param-label", "paramdata-functioneditor",
    "paramtext", "partialselector", "pianoroll", "pianoruler", "playlistcomponent", "playlistsmenu",
    "preset-save-popup", "preset-viewer", "presetbrowser", "presetbrowserresultlist", "presetbrowserresultlistheader",
    "presetloader", "presetmultiloader", "progressbar", "progressbar-popup", "purchasablepacksfilter",
    "rangeselector", "regen-drawing_loopablemultisegment", "regen-drawing_multisegment", "resizablecornercomponent",
    "reverb-screen", "rhythmic-pattern-editor", "ribbon", "sample-missing-popup", "samplebanklist", "samplebrowser",
    "samplefolderexplorer", "samplelist", "sampleloader", "samplemarker", "sampleviewer", "samplewaveformviewer",
    "scalecornercomponent", "scales", "sclist", "search-result-dialog", "shadower", "simple_browser_toolbar_preset",
    "simplefilledcomponent", "smartcomponent", "smartcomponentmousegroup", "smartcomponentover",
    "smartfilledbankimage", "smartfilledbanklist", "smartfilledcomponent", "smartfilledicon", "smartfilledtypes",
    "smartfilledwithimage", "smartsearchbar", "smartsearchbarpresetbrowser", "soft-keyboard", "softvumeter",
    "soundstore", "source-editor-with-matrix", "source-editor-with-slots", "spectrum", "spinner",
    "stackable_cableinput", "stackable_cableoutput", "statusbar", "step-sequencer", "stomp-cable", "stomps",
    "storeresultlist", "storeresultlistheader", "streamfeedbacktracer", "syncedtimeruler", "tagslistcomponent",
    "text-input-popup", "text-layout", "textbox", "timeruler", "toolbar_midiconfig", "toplevel",
    "trance-gate-sequencer-editor", "trancegateshapescreen", "tuto-list", "tuto_focus_component",
    "tuto_text_display", "tuto_title", "tuto_zones_selection", "undosystemdisplay", "undosystemdisplaylist",
    "velocitycurveeditor", "velocityroll", "velocityviewer", "vocalfilter", "voicemodulator", "vumeter",
    "vumeterclip", "vumeterpeak", "waveformdisplay", "webbrowser", "window", "windowresizerbutton",
    "windowresizerbuttoncontrolled", "xypad", "xyparameterpin", "zoomablecomponent", "zoomableheader", "zoomruler"};


/// Every action tag of the GUI language.
const std::vector<std::string> kLanguageActions{
    "abcomparison", "animated-layout", "animation", "click_and_drag_selector", "component-animator",
    "component-flasher", "copyselector", "data_dispatcher", "discrete_constant_converter",
    "discrete_param_converter", "discrete_signal_converter", "env_tabbed_group", "envelopepanelmanager",
    "exclusive_combobox", "expression", "file-path-formatter", "function-generator", "group_dispatcher",
    "groupvoicemanager", "knob-mover", "layout", "linkedcompparamdispatcher", "localpresetmanager",
    "mini_preset_manager", "modulationmanager", "mouse_dispatcher", "mouseboundsscroll", "ms-component-animator",
    "msegpanelmanager", "multicomponentlistener", "multienvautozoom", "param_block_modifier", "param_block_selector",
    "param_changed_notifier", "param_copier", "positionner", "relative-positionner", "resizable_tabbed_group",
    "signal_dispatcher", "sliding_tabbed_group", "tabbed_group", "tuto_action", "unisonpolyconstrainer",
    "view_linked", "view_linked_controlled", "view_linked_group"};

/// What building one bare element gave: a component, a complaint of the class, or a fault.
struct Outcome
{
    // Stays false when the creation throws, because the assignment is then not reached. Together
    // with `fault` it gives three results: built with no fault, not built with no fault (the class
    // refused in its own words, which is accepted), and not built with a fault.
    bool built = false;
    std::string fault; ///< empty: no fault
};

// Joins the product builder to a mapping manager and turns each creation into an Outcome.
// GoogleTest makes a new fixture object for each test, so a widget or action built in one test
// leaves nothing in the members another test uses. The constructor body runs after all members
// exist, which is why it may hand out the address of mMappings.
class ProductRegistry : public Product::test::ProductBuilderFixture
{
protected:
    // The macro panel and the parameter selector are made over the controller's mapping manager.
    ProductRegistry() { mBuilder.SetBackReferences(&mParams, &mMappings, 0); }

    /// Runs `create` and sorts what it gave; a complaint must be the class's own error.
    template <typename Create> static Outcome Run(Create&& create)
    {
        // Starts as "not built, no fault"; each path below changes just what it has learnt, so a
        // complaint that passes the checks leaves this value as it is.
        Outcome outcome;
        try
        {
            // `create` returns whether its pointer was non-null. A null is a fault here even
            // though nothing was thrown: a row has to give an object or say why it can't.
            outcome.built = create();
            if (!outcome.built)
                outcome.fault = "null (Node not existing)";
        }
        catch (const CException& error)
        {
            // An exception of the right type is not enough. An empty text names nothing, and "Node
            // not existing" is the message that stands for a null component, so both count as
            // faults; any other text is taken as the class's complaint.
            const std::string text = error.what();
            if (text.empty() || text.find("Node not existing") != std::string::npos)
                outcome.fault = "complaint without a class: " + text;
        }
        catch (const std::runtime_error& error)
        {
            // A few classes refuse with a standard runtime error of their own text.
            static const std::set<std::string> kOwnRuntimeErrors = {"ViewLinkedControlled requires a paramId"};
            // The match is on the whole text, so a listed message with one more word is a fault
            // again. This handler has to stand before the one for std::exception, its base class,
            // which would otherwise take these errors first.
            if (kOwnRuntimeErrors.count(error.what()) == 0)
            {
                outcome.fault = std::string("not the class's own error: ") + error.what();
            }
        }
        catch (const std::exception& error)
        {
            // Reached by standard exceptions outside the runtime_error family, such as
            // std::out_of_range or std::bad_alloc. They show that the creation broke instead of
            // refusing, so no text excuses them.
            outcome.fault = std::string("not the class's own error: ") + error.what();
        }
        // Nothing is asserted in here: the caller collects the faults, so a single run can report
        // all the failing tags together.
        return outcome;
    }

    // Builds one widget from an element that has a title and nothing else, for example <knob
    // title="w"/> for "knob", and destroys it again before returning.
    Outcome BuildWidget(const std::string& tag)
    {
        // Declared outside the lambda so that the parsed element outlives the widget made from it,
        // which is destroyed when the lambda returns.
        XmlFixture xml("<" + tag + " title=\"w\"/>");
        return Run([&] {
            // CreateComponent takes this flag by reference and may clear it. Its final value
            // doesn't matter here; the tests of the flag look at it.
            bool children = true;
            std::unique_ptr<UI::SmartComponent> widget(mBuilder.CreateComponent(xml.Root(), tag, "w", children));
            return widget != nullptr;
        });
    }

    // The counterpart of BuildWidget for action rows. CreateAction has no build-children flag, and
    // the unique_ptr owns the returned listener just long enough to test it for null.
    Outcome BuildAction(const std::string& tag)
    {
        XmlFixture xml("<" + tag + " title=\"a\"/>");
        return Run([&] {
            std::unique_ptr<UI::ISmartComponentListener> action(mBuilder.CreateAction(xml.Root(), tag, "a"));
            return action != nullptr;
        });
    }

    // Must stay declared before mMappings, whose initialiser takes it: members are constructed in
    // order of declaration and destroyed in reverse, so the proxy exists for the manager's whole
    // life.
    InstrumentParamDescProxy mProxy;
    WrapperLib::ParamMappingMgr mMappings{mParams, mProxy};
};

// Walks the builder's own tables, not the language list above, so a row with a tag the list lacks
// is still built.
TEST_F(ProductRegistry, EveryWidgetRowMakesItsClassOrNamesWhatItsElementLacks)
{
    // A set of owned strings: a tag present in both tables is built once, and the text no longer
    // depends on the views the builder returned.
    std::set<std::string> tags;
    for (const std::string_view tag : mBuilder.GetWidgetTags())
        tags.emplace(tag);
    for (const std::string_view tag : mBuilder.GetProductWidgetTags())
        tags.emplace(tag);
    // Without this floor, empty or shortened tables would pass, as the loop below would have
    // little or nothing to find wrong. ASSERT stops the test here instead of going on with a
    // useless walk.
    ASSERT_GE(tags.size(), 230u);
    // Counts real widgets apart from accepted complaints. A builder whose rows all refused with
    // well-formed messages would give no faults at all, and the minimum at the end is what catches
    // that.
    size_t built = 0;
    std::vector<std::string> faults;
    for (const std::string& tag : tags)
    {
        const Outcome outcome = BuildWidget(tag);
        // Adds 1 for a widget and 0 for a complaint or fault, by the conversion of bool to an
        // integer.
        built += outcome.built;
        if (!outcome.fault.empty())
            faults.push_back(tag + ": " + outcome.fault);
    }
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    // Most rows need nothing but a title; the others name the attribute or parameter they need.
    EXPECT_GE(built, 120u);
}

TEST_F(ProductRegistry, TheRollScreenAndDragDisplayRowsMakeTheirClasses)
{
    // The rolls (of 1024 notes) need their parameters to build: their rows are their classes' own.
    using Rolls = std::pair<std::string, UI::UIBuilder::WidgetCreator>;
    // Compares creator functions without calling them, so no parameters are needed. The note count
    // is part of the type: a row registered with another size than 1024 would be a different
    // instantiation and would not match.
    for (const auto& [tag, creator] :
         {Rolls{"freepianoroll", &JuceCorvaneLib::CreateWidgetOf<JuceCorvaneLib::FreeRivozRoll<1024>>},
          Rolls{"freevelocityroll", &JuceCorvaneLib::CreateWidgetOf<JuceCorvaneLib::FreeVelocityRoll<1024>>},
          Rolls{"freepianoroll-rangedisplay",
                &JuceCorvaneLib::CreateWidgetOf<JuceCorvaneLib::FreeRivozRollRangeDisplay<1024>>}})
        EXPECT_EQ(mBuilder.FindWidgetCreator(tag), creator) << tag;

    // The LFO shape screen and the drag source's display build from a bare element.
    using Built = std::pair<std::string, bool (*)(const UI::SmartComponent*)>;
    // Pairs each tag with the IsA instantiation for its expected class, so one loop can check
    // unrelated types.
    for (const auto& [tag, isClass] : {Built{"lfoscreen", &IsA<JuceCorvaneLib::LfoShapeScreen>},
                                       Built{"modulation_drag_source_display", &IsA<UI::ModulationDragSourceDisplay>}})
    {
        XmlFixture xml("<" + tag + " title=\"w\"/>");
        bool children = true;
        std::unique_ptr<UI::SmartComponent> widget;
        try
        {
            widget.reset(mBuilder.CreateComponent(xml.Root(), tag, "w", children));
        }
        catch (const CException& error)
        {
            // FAIL returns from the test, so a refusal by the first tag leaves the second untried.
            // Unlike the walk over all rows, a complaint is not accepted here.
            FAIL() << tag << ": " << error.what();
        }
        // Has to come before the next check, whose message applies typeid to *widget; on a null
        // pointer that would throw std::bad_typeid.
        ASSERT_NE(widget, nullptr) << tag;
        // typeid on the dereferenced pointer reports the class of the object itself, not
        // SmartComponent, so a failure tells which class the row made instead.
        EXPECT_TRUE(isClass(widget.get())) << tag << " makes " << typeid(*widget).name();
    }
}

// The builder builds no child of a widget that reads its own children, and every child of the others.
TEST_F(ProductRegistry, OnlyRowsThatReadTheirOwnChildrenClearTheBuildChildrenFlag)
{
    // The first `count` of these instrument parameters as "multiple_params" children.
    const auto params = [](int count)
    {
        // Holds eleven names, so `count` may be at most 11; a larger one would read past the end
        // of the array. params(4) gives Decay, DryWet_Internal, HPFFreq and IRGain, in that order.
        static const char* const kNames[] = {"Decay",      "DryWet_Internal", "HPFFreq",      "IRGain",
                                             "InputGain",  "LPFFreq",         "LengthFactor", "OutputGain",
                                             "PreDelayMs", "Stretch",         "Monoize"};
        std::string children;
        for (int i = 0; i < count; ++i)
            children += std::string("<multiple_params param=\"ConvoReverbWrapper_") + kNames[i] + "\"/>";
        return children;
    };
    // One row with the children it needs in order to build and the flag expected afterwards.
    struct Case
    {
        const char* tag;
        std::string children;
        bool buildChildren; // the flag after the row
    };
    // The first four rows read their children themselves and must clear the flag. The remaining
    // ones are the contrast: softvumeter clears it while vumeter and its relatives leave it set,
    // so a similar tag is no guide to the flag.
    const Case cases[] = {
        {"envelopeeditor", params(11), false},
        {"modulation-curve", params(4), false},
        {"tuto_zones_selection", "", false},
        {"softvumeter", "", false},
        {"imagevumeter", "", true},
        {"vumeter", "", true},
        {"vumeterclip", "", true},
        {"vumeterpeak", "", true},
        {"liveclock", "", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tag);
        XmlFixture xml(std::string("<") + c.tag + " title=\"w\">" + c.children + "</" + c.tag + ">");
        // Starts as true, the value a row leaves behind by doing nothing; a false afterwards can
        // therefore come just from the creation itself.
        bool children = true;
        std::unique_ptr<UI::SmartComponent> widget;
        try
        {
            widget.reset(mBuilder.CreateComponent(xml.Root(), c.tag, "w", children));
        }
        catch (const CException& error)
        {
            // Records the failure and goes on with the next case, whereas the null check below
            // ends the test.
            ADD_FAILURE() << error.what();
            continue;
        }
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(children, c.buildChildren);
    }
}

// The rows that clear the flag whatever the slot, as listed for the registry; the slot-dependent
// ones keep it in the main GUI, and so does every other row (the slider factory's tags aside).
const std::set<std::string> kAlwaysBuildOwnChildren{
    "knob", "fader", "double_knob", "double_fader", "hoverable_knob", "opengl_knob", "mini_file_browser",
    "modulation-curve", "envelopeeditor", "multibandeq", "softvumeter", "tuto-list", "tuto_text_display",
    "tuto_zones_selection"};
// Widgets whose own creation reads their child elements (submenus, outline points, rich text): the
// creation clears the flag itself, like the listed rows.
const std::set<std::string> kCreationReadsChildren{"combobox", "custom-shaped-component", "text-layout"};
// Built with children that the builder must build itself.
const std::set<std::string> kBuiltWithChildren{"joystick"};

// Builds as many rows as it can with a common parameter attribute, notes the flag each leaves,
// then compares the notes with the three sets above and the slider factory. Rows outside those
// sets may fail to build; the listed ones may not.
TEST_F(ProductRegistry, InTheMainGuiExactlyTheListedRowsClearTheBuildChildrenFlag)
{
    // Children that let a row build where a bare element is not enough.
    const auto params = [](const char* first, int count)
    {
        // The chosen name goes to the first child and Decay to the rest: params("HPFFreq", 2)
        // gives HPFFreq then Decay, while params("Decay", 11) repeats one parameter eleven times.
        // These rows need the right number of children, not different ones.
        std::string children;
        for (int i = 0; i < count; ++i)
            children += std::string("<multiple_params param=\"ConvoReverbWrapper_") + (i == 0 ? first : "Decay") + "\"/>";
        return children;
    };
    const std::map<std::string, std::string> childrenOf{
        {"envelopeeditor", params("Decay", 11)},
        {"modulation-curve", params("Decay", 4)},
        {"joystick", params("HPFFreq", 2)},
        {"combobox", "<submenu/>"},
        {"custom-shaped-component", R"(<point x="0" y="0"/><point x="1" y="1"/><point x="0" y="1"/>)"},
        {"text-layout", "<content/>"},
    };
    // An entry here replaces the default param attribute instead of adding to it, so a tag that
    // needs both must spell out its own param, as hoverable_knob does.
    const std::map<std::string, std::string> attributesOf{
        {"hoverable_knob", R"( param="ConvoReverbWrapper_Decay" image="images/panel_knobs.png" image-nb="2")"
                           R"( hover-image="images/panel_knobs.png")"},
        {"mini_file_browser", R"( param="ToolTipText")"},
        {"combobox", R"( param="Rivoz Model")"},
        {"joystick", ""},
    };
    // Holds no entry for a row that threw or gave null, so absence from the map means "did not
    // build" and is used that way below.
    std::map<std::string, bool> flags; // the flag after every row that built
    std::set<std::string> tags;
    for (const std::string_view tag : mBuilder.GetWidgetTags())
        tags.emplace(tag);
    for (const std::string_view tag : mBuilder.GetProductWidgetTags())
        tags.emplace(tag);
    for (const std::string& tag : tags)
    {
        const auto own = attributesOf.find(tag);
        const auto inside = childrenOf.find(tag);
        // A tag with no entry in either map, such as "led", becomes <led title="w"
        // param="ConvoReverbWrapper_Decay"></led>.
        XmlFixture xml("<" + tag + " title=\"w\"" +
                       (own != attributesOf.end() ? own->second : " param=\"ConvoReverbWrapper_Decay\"") + ">" +
                       (inside != childrenOf.end() ? inside->second : "") + "</" + tag + ">");
        bool children = true;
        try
        {
            std::unique_ptr<UI::SmartComponent> widget(mBuilder.CreateComponent(xml.Root(), tag, "w", children));
            if (widget != nullptr)
                flags[tag] = children;
        }
        catch (const std::exception& error)
        {
            // An unlisted row may refuse this generic element without failing the test; its flag
            // is then simply not checked. A listed one has to build, or its place in the list
            // would go untested.
            if (kAlwaysBuildOwnChildren.count(tag) != 0 || kCreationReadsChildren.count(tag) != 0 ||
                kBuiltWithChildren.count(tag) != 0)
                ADD_FAILURE() << tag << ": " << error.what();
        }
    }
    // Also catches a listed row that returned null without throwing, which the handler above can't
    // see, and a listed tag that is in neither table.
    std::vector<std::string> unbuilt;
    for (const std::set<std::string>* listed : {&kAlwaysBuildOwnChildren, &kCreationReadsChildren, &kBuiltWithChildren})
        for (const std::string& tag : *listed)
            if (flags.count(tag) == 0)
                unbuilt.push_back(tag);
    EXPECT_TRUE(unbuilt.empty()) << "not built: " << ::testing::PrintToString(unbuilt);
    // Since unlisted rows drop out silently, this minimum keeps the comparison below from
    // shrinking to a handful of tags.
    EXPECT_GE(flags.size(), 135u) << "most rows build here";
    std::vector<std::string> wrong;
    // The flag must be the opposite of "reads its own children", so equality is the error. For
    // "knob", which is listed, a cleared flag compares false with true and passes; an unlisted tag
    // that FindSliderView doesn't know and that clears the flag compares false with false and is
    // reported. kBuiltWithChildren is left out on purpose: it demands that a row builds, not that
    // it clears the flag.
    for (const auto& [tag, buildChildren] : flags)
        if (buildChildren == (kAlwaysBuildOwnChildren.count(tag) != 0 || kCreationReadsChildren.count(tag) != 0 ||
                              JuceCorvaneLib::FindSliderView(tag) != nullptr))
            wrong.push_back(tag);
    EXPECT_TRUE(wrong.empty()) << "wrong flag: " << ::testing::PrintToString(wrong);
}

// Makes a separate builder for each case, because the result depends on the instrument name given
// to BuildUI.
TEST_F(ProductRegistry, InASlotGuiTheConditionalRowsClearTheFlagAndTheMidiRowsAnswerForEveryInstrument)
{
    struct Case
    {
        std::string instrument; // the slot's instrument resources name
        const char* tag;
        bool plain;             // an empty SmartComponent stands in
    };
    // Instrument 47 has no product widgets: a tag of the table must not depend on that.
    const std::string noProductWidgets = JuceCorvaneLib::GetInstrumentName(47, true);
    // Checks that the name leads back to the same index. If it resolved to another instrument, the
    // cases below would no longer show that the rows work without product widgets.
    ASSERT_EQ(JuceCorvaneLib::GetInstrumentIndex(noProductWidgets), 47u);
    const Case cases[] = {
        {noProductWidgets, "toolbar_midiconfig", true},
        {noProductWidgets, "preset-viewer", true},
        {noProductWidgets, "presetbrowser", true},
        {"Malvo", "browser_toolbar_preset", false},
        {"Tessaro", "preset-save-popup", true},
    };
    // A GUI with an empty components node, used for all the slot builders here: it lets BuildUI
    // run and set the instrument, while the widgets under test are created one at a time
    // afterwards.
    const std::string gui = mTree.Touch("slot_gui.xml", "<rootnode><components/></rootnode>");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.instrument + " " + c.tag);
        // Declared before the builder that is given its address, so it is destroyed after it.
        UI::SmartComponent root("slot root");
        RivozUIBuilder slot(&mPresets, nullptr, &root, 1);
        slot.SetBackReferences(&mParams, &mMappings, 0);
        slot.BuildUI(gui, c.instrument, "", false, nullptr);
        // Confirms that BuildUI took the instrument name; otherwise a case could pass under the
        // wrong instrument.
        ASSERT_EQ(slot.GetInstrumentResourcesName(), c.instrument);
        // The inner label gives the element a child, so a cleared flag means something: that child
        // is not to be built by the builder.
        XmlFixture xml(std::string("<") + c.tag + " title=\"w\"><label title=\"inside\"/></" + c.tag + ">");
        bool children = true;
        std::unique_ptr<UI::SmartComponent> widget(slot.CreateComponent(xml.Root(), c.tag, "w", children));
        ASSERT_NE(widget, nullptr);
        EXPECT_FALSE(children);
        EXPECT_EQ(widget->getName(), "w");
        if (c.plain)
        {
            EXPECT_EQ(typeid(*widget), typeid(UI::SmartComponent)) << typeid(*widget).name();
        }
    }
    // The MIDI-learn lists are rows of the table too.
    UI::SmartComponent root("slot root");
    // A new builder is needed since the ones in the loop are gone with their cases; it uses the
    // instrument without product widgets, the harder condition for a row that must not depend on
    // them.
    RivozUIBuilder slot(&mPresets, nullptr, &root, 1);
    slot.SetBackReferences(&mParams, &mMappings, 0);
    slot.BuildUI(gui, noProductWidgets, "", false, nullptr);
    for (const char* tag : {"midiassignmentresultlist", "midiassignmentresultlistheader"})
    {
        XmlFixture xml(std::string("<") + tag + " title=\"w\"/>");
        const Outcome outcome = Run([&] {
            bool children = true;
            std::unique_ptr<UI::SmartComponent> widget(slot.CreateComponent(xml.Root(), tag, "w", children));
            return widget != nullptr;
        });
        // Comparing with an empty string prints the fault itself on failure. A complaint from the
        // class passes here, a null does not.
        EXPECT_EQ(outcome.fault, "") << tag;
    }
}

// The action side of the widget walk, with the same three results and the same two guards: a
// minimum number of rows and a minimum number of actions really made.
TEST_F(ProductRegistry, EveryActionRowMakesItsActionOrNamesWhatItsElementLacks)
{
    const std::vector<std::string_view> tags = mBuilder.GetActionTags();
    // The table may hold more rows than the language list but not fewer. This compares sizes
    // alone; the next test matches the names.
    ASSERT_GE(tags.size(), kLanguageActions.size());
    size_t built = 0;
    std::vector<std::string> faults;
    for (const std::string_view tag : tags)
    {
        const Outcome outcome = BuildAction(std::string(tag));
        built += outcome.built;
        if (!outcome.fault.empty())
            faults.push_back(std::string(tag) + ": " + outcome.fault);
    }
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    EXPECT_GE(built, 15u);
}

// Looks the other way from the walks above: from the written lists to the tables, so a row that
// was removed or misspelt is found, which a walk over the tables can't notice.
TEST_F(ProductRegistry, EveryTagAndActionOfTheGuiLanguageHasARow)
{
    std::vector<std::string> missing;
    for (const std::string& tag : kLanguageTags)
    {
        // A tag counts as present if either source has it. The lambda is called on the spot and,
        // because of the short circuit, runs just for tags with no creator in the first lookup.
        const bool row = mBuilder.FindWidgetCreator(tag) != nullptr ||
                         [&] {
                             const std::vector<std::string_view> product = mBuilder.GetProductWidgetTags();
                             return std::find(product.begin(), product.end(), tag) != product.end();
                         }();
        if (!row)
            missing.push_back(tag);
    }
    EXPECT_TRUE(missing.empty()) << "no row for " << ::testing::PrintToString(missing);
    for (const std::string& tag : kLanguageActions)
        EXPECT_NE(mBuilder.FindActionCreator(tag), nullptr) << tag;
    // The builder answers the language's tags and nothing spelt otherwise.
    EXPECT_EQ(mBuilder.FindWidgetCreator("Led"), nullptr);
    // "layout" is in the action list, so the capital letter alone must make the lookup fail; "Led"
    // above tests the same for widget tags.
    EXPECT_EQ(mBuilder.FindActionCreator("Layout"), nullptr);
}

} // namespace
