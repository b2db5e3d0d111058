// The builder's resolutions: the declared sizes of the GUI, the root's size and scale, the image
// set of the current display and the size parameter kept in step. A change never rebuilds.

#include "jucecorvanelib/src/builder/UIBuilder.h"

#include "basictools/xml/XmlTools.h"
#include "jucecorvanelib/src/graphics/ALookAndFeel.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "jucecorvanelib/src/DeclarativeUI/IWindowResizer.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/DeclarativeUI/UIBuilderUtils.h"

#include "basictools/common/CException.h"
#include "basictools/common/FlagScope.h"
#include "basictools/common/NumberConversion.h"
#include "basictools/log/CLog.h"
#include "basictools/math/expression/ArithmeticExpression.h"

#include <algorithm>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

namespace
{
// Keeps the GUI's size, scale and images in step with one current resolution name.
// BuildResolutionsNode fills mShared.mResolutions and checks it against the size parameter; the
// next, previous and fit methods merely choose an entry and hand its name to SetResolution, which
// updates the parameter, image set, root component and listeners. Entries are expected from
// smallest to largest, since the last one serves as the scale reference and as the fallback. Names
// and image paths are read as a number followed by one character, such as "90%".
constexpr const char* kLocation = UIBuilder::kErrorSource;
/// The qualified name that a located log line gives its function.
#define BUILDER_FUNCTION(name) "Corvane::JuceCorvaneLib::DeclarativeUI::UIBuilder::" name

[[noreturn]] void Fail(const std::string& message, int line)
{
    throw CException(message, kLocation, line);
}

/// The text before the last character ("90%" gives "90").
std::string WithoutLastCharacter(const std::string& text)
{
    return text.empty() ? std::string() : text.substr(0, text.size() - 1);
}

/// The percentage of a resolution name ("90%" gives 90), read as stoi reads; false when the
/// name does not start with a number.
bool ReadPercent(const std::string& name, int32_t& percent) noexcept
{
    // The conversion reports success with a null result, so the comparison yields true when a
    // number was read.
    return TryStringToInt32(WithoutLastCharacter(name), percent) == nullptr;
}

/// Logs a name that does not start with a number, located in the calling function.
#define LOG_INVALID_RESOLUTION_NAME(function, name)                                                          \
    CLOG_AT("gui", CLog::kError, kLocation, __LINE__, BUILDER_FUNCTION(function), "Resolution ", name,      \
            " Invalid name, should be of type 90% ")

// The first match wins if a name is repeated. The pointer refers into the vector, so it must not
// be kept across a rebuild of the list.
const ResolutionEntry* FindEntry(const std::vector<ResolutionEntry>& entries, const std::string& name)
{
    const auto it =
        std::find_if(entries.begin(), entries.end(), [&](const ResolutionEntry& e) { return e.mName == name; });
    return it == entries.end() ? nullptr : &*it;
}

// Returns the list's size for an unknown name: in a list of 3, the second entry gives 1 and a
// missing one gives 3. Callers' bounds checks depend on this.
std::size_t IndexOf(const std::vector<ResolutionEntry>& entries, const std::string& name)
{
    const ResolutionEntry* entry = FindEntry(entries, name);
    return entry == nullptr ? entries.size() : static_cast<std::size_t>(entry - entries.data());
}

// Sizes may be arithmetic expressions using the numeric constants, so those constants must be
// defined before the resolutions are read. A missing attribute throws.
int32_t EvaluateSize(const XmlNode* entry, const char* attribute, const SShared& shared)
{
    const XmlAttribute* found = FindAttribute(attribute, entry, nullptr);
    if (found == nullptr)
        Fail(MissingAttributeMessage(attribute), __LINE__);
    return TruncateToInt32OrIndefinite(
        ArithmeticExpression::Evaluate(std::string(AttributeText(found)), shared.mDoubleConstants));
}
} // namespace

// Created on first use and kept. If creation gives null, the next call tries again, so callers
// check the result each time; they also test mSizeParamId against -1 beforehand.
IParameterController* UIBuilder::SizeParamController()
{
    if (mSizeParamController == nullptr)
        mSizeParamController = CreateParameterController(mShared.mSizeParamId, nullptr, nullptr);
    return mSizeParamController.get();
}

bool UIBuilder::BuildResolutionsNode(const XmlNode* element)
{
    std::vector<ResolutionEntry>& entries = mShared.mResolutions;
    // Cleared before the null test, so a missing element leaves an empty list and not the previous
    // one.
    entries.clear();
    if (element == nullptr)
        return true;
    bool included = false;
    ExpandTemplateNodes(
        element, mShared,
        [&](const XmlNode* child)
        {
            if (included)
                return;
            if (XmlName(child) == "xmlfile")
            {
                // The included file's own "resolutions" refills the list; nothing after it is read.
                included = true;
                // Entries declared before the include are lost, because reading the included
                // "resolutions" clears this same shared list. The checks after the loop then apply
                // to the refilled list.
                BuildConstantEntry(child);
                return;
            }
            const XmlAttribute* name = FindAttribute("name", child, nullptr);
            if (name == nullptr)
                Fail(MissingAttributeMessage("name"), __LINE__);
            ResolutionEntry entry;
            entry.mName = std::string(AttributeText(name));
            const XmlAttribute* path = FindAttribute("path", child, nullptr);
            // The path names the image set and defaults to the resolution's name, so several
            // resolutions can share one set of images.
            entry.mPath = path != nullptr ? std::string(AttributeText(path)) : entry.mName;
            entry.mWidth = EvaluateSize(child, "w", mShared);
            entry.mHeight = EvaluateSize(child, "h", mShared);
            entries.push_back(std::move(entry));
        },
        0);

    // An id of -1 means there is no size parameter, so there is nothing to compare the list with.
    if (mShared.mSizeParamId == -1)
        return true;
    IParameterController* controller = SizeParamController();
    if (controller == nullptr)
        Fail("No parameter controller for constant __SIZE__", __LINE__);
    const std::vector<std::string> items = controller->GetItemNames();
    if (!entries.empty())
        CorvaneImageManager::GetInstance().SetSize(entries.back().mPath);
    constexpr const char* kMismatch = "The resolutions node doesn't match the size parameter: ";
    // SetResolution turns an entry's position into a parameter value, so the parameter's items
    // must have the same names in the same order. Comparing the counts first keeps the indexing in
    // the loop below within both lists.
    if (items.size() != entries.size())
        Fail(std::string(kMismatch) + "The number of resolutions is not the same.", __LINE__);
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] != entries[i].mName)
            Fail(std::string(kMismatch) + "Got \"" + items[i] + "\" in param, \"" + entries[i].mName +
                     "\" in resolution node.",
                 __LINE__);
    return true;
}

bool UIBuilder::SetResolution(const std::string& name)
{
    // Stops re-entry: writing the parameter or telling listeners can lead back here, and the
    // nested call is refused without changing anything.
    if (mResolutionGuard)
        return false;
    const FlagScope guard(mResolutionGuard);
    const std::vector<ResolutionEntry>& entries = mShared.mResolutions;
    // Stored before the lookup, even for an unknown name, because SelectImageSet and
    // UpdateRootCompSize read the name from here and not from an argument.
    mShared.mCurrentResolution = name;
    const std::size_t index = IndexOf(entries, name);
    if (index == entries.size())
    {
        // An empty name is not logged, but still ends in the fallback to the last entry's size and
        // a false result.
        if (!name.empty())
            CLOG_AT("gui", CLog::kError, kLocation, __LINE__, BUILDER_FUNCTION("SetResolution"), "Resolution ", name,
                    " not found in UIBuilder");
        if (!entries.empty() && mRootComponent != nullptr)
            mRootComponent->setSize(entries.back().mWidth, entries.back().mHeight);
        return false;
    }
    if (mShared.mSizeParamId != -1 && mShared.mSlotIndex == 0)
        if (IParameterController* controller = SizeParamController())
        {
            const int count = controller->GetItemCount();
            // Spreads the positions evenly over 0 to 1: the third of 5 items gives 2 / 4 = 0.5. A
            // single item gives 0 and avoids dividing by zero.
            const float target = count <= 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(count - 1);
            // Skips the write when the parameter already holds this value, as when the change
            // started from the parameter itself.
            if (controller->GetNormalizedValue() != target)
                controller->SetValue(target, false);
        }
    SelectImageSet();
    UpdateRootCompSize();
    // A copy: a listener may leave the list while it is told.
    const std::vector<IWindowResizer*> listeners = mResolutionListeners;
    for (IWindowResizer* listener : listeners)
        listener->OnResolutionChanged();
    return true;
}

void UIBuilder::UpdateRootCompSize()
{
    const std::vector<ResolutionEntry>& entries = mShared.mResolutions;
    const ResolutionEntry* entry = FindEntry(entries, mShared.mCurrentResolution);
    if (entry == nullptr)
        return;
    int32_t percent = 0;
    if (!ReadPercent(entry->mName, percent))
    {
        LOG_INVALID_RESOLUTION_NAME("UpdateRootCompSize", entry->mName);
        return;
    }
    if (mShared.mSlotIndex != 0 || mRootComponent == nullptr)
        return;
    int32_t largest = 0;
    // The list cannot be empty here, since the current entry was found in it. A largest value of 0
    // or less is rejected because it divides the scale below.
    if (!ReadPercent(entries.back().mName, largest) || largest <= 0)
    {
        LOG_INVALID_RESOLUTION_NAME("UpdateRootCompSize", entries.back().mName);
        return;
    }
    // The scale is relative to the last entry: "90%" in a list ending with "150%" gives 0.6. It is
    // set before SetSize so that code running during the resize sees the new value.
    mShared.mUIScale = static_cast<float>(percent) / static_cast<float>(largest);
    if (GLRenderState* state = mRootComponent->GetRenderState())
        state->mUIScale = mShared.mUIScale;
    mRootComponent->SetSize(entry->mWidth, entry->mHeight);
    ALookAndFeel::GetInstance().ScaleDefaultFont(mShared.mUIScale);
}

void UIBuilder::SelectImageSet()
{
    const std::vector<ResolutionEntry>& entries = mShared.mResolutions;
    const ResolutionEntry* current = FindEntry(entries, mShared.mCurrentResolution);
    if (current == nullptr || mRootComponent == nullptr)
        return;
    int32_t wanted = 0;
    if (!ReadPercent(current->mName, wanted))
    {
        LOG_INVALID_RESOLUTION_NAME("SelectImageSet", current->mName);
        return;
    }
    const juce::Displays::Display* display =
        juce::Desktop::getInstance().getDisplays().getDisplayForPoint(mRootComponent->getScreenPosition());
    // Without a display or a positive scale the factor cannot be computed, so the present image
    // set stays.
    if (display == nullptr || display->scale <= 0.0)
        return;
    const double factor = 1.0 / display->scale;
    const ResolutionEntry* chosen = &entries.back();
    for (const ResolutionEntry& entry : entries)
    {
        double size = 0.0;
        // Takes the first set that is large enough once divided by the display scale. For "90%" on
        // a display of scale 2, "150%" counts as 75 and is passed over, while "200%" counts as 100
        // and is chosen. Paths that are not numbers are skipped, and if none is large enough the
        // last entry is kept.
        if (TryStringToDouble(WithoutLastCharacter(entry.mPath), size) == nullptr && size * factor >= wanted)
        {
            chosen = &entry;
            break;
        }
    }
    // The choice takes effect only when mIsHosted is set; otherwise the images stay as they are.
    if (mShared.mIsHosted)
        CorvaneImageManager::GetInstance().SetSize(chosen->mPath);
}

bool UIBuilder::SelectNextResolution()
{
    const std::vector<ResolutionEntry>& entries = mShared.mResolutions;
    const std::size_t index = IndexOf(entries, mShared.mCurrentResolution);
    // Covers the last entry, an empty list and an unknown current name, whose index equals the
    // size.
    if (index + 1 >= entries.size())
        return false;
    SetResolution(entries[index + 1].mName);
    return true;
}

bool UIBuilder::SelectPreviousResolution()
{
    const std::vector<ResolutionEntry>& entries = mShared.mResolutions;
    const std::size_t index = IndexOf(entries, mShared.mCurrentResolution);
    // Stops at the first entry and on an empty list. An unknown current name has the list's size
    // as index, so it steps to the last entry.
    if (index < 1)
        return false;
    SetResolution(entries[index - 1].mName);
    return true;
}

void UIBuilder::FitResolutionToArea(int32_t width, int32_t height, float displayScale)
{
    const std::vector<ResolutionEntry>& entries = mShared.mResolutions;
    if (entries.empty())
        return;
    if (mShared.mSizeParamId != -1)
        if (const IParameterController* controller = SizeParamController())
        {
            const int index = controller->GetItemIndex();
            // The parameter's present choice is preferred if it is strictly smaller than the area
            // both ways; displayScale plays no part in this test.
            if (index >= 0 && static_cast<std::size_t>(index) < entries.size() && entries[index].mWidth < width &&
                entries[index].mHeight < height)
            {
                SetResolution(entries[index].mName);
                return;
            }
        }
    // The scale applies to the width only.
    std::string candidate = entries.front().mName;
    // The last entry that fits wins, which is the largest in an ascending list. With widths 800,
    // 1000 and 1200, heights that fit and a width of 1100, scale 1 gives 1000, while scale 1.25
    // allows up to 1375 and gives 1200. If none fits, the first entry is used.
    for (const ResolutionEntry& entry : entries)
        if (static_cast<float>(entry.mWidth) < static_cast<float>(width) * displayScale && entry.mHeight < height)
            candidate = entry.mName;
    SetResolution(candidate);
}

// The list does not own its listeners, so each must be removed before it is destroyed. One added
// twice is told twice.
void UIBuilder::AddResolutionListener(IWindowResizer* listener)
{
    if (listener != nullptr)
        mResolutionListeners.push_back(listener);
}

void UIBuilder::RemoveResolutionListener(IWindowResizer* listener) noexcept
{
    // Erases every occurrence, so a single call undoes repeated additions; an unknown listener
    // changes nothing.
    std::erase(mResolutionListeners, listener);
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
