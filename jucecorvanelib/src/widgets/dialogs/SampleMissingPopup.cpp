/*
 * Keeps a list of missing samples in step with their sources and lets the user point each one at a
 * file. A source reports through SampleResolved, which changes the rows and opens or closes the
 * panel. A row button posts a message that leads to Locate, which runs the chooser and asks the
 * owning source to load the file; the outcome comes back through SampleResolved. mRows,
 * mRowButtons and mRowTextBoxes share one index, so they must grow and shrink together. Sizes are
 * stored as fractions of the width at load and multiplied by the current width on layout.
 */
#include "jucecorvanelib/src/widgets/dialogs/SampleMissingPopup.h"

#include "basictools/common/Paths.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/graphics/AFont.h"
#include "jucecorvanelib/src/widgets/base/FileChooserRunner.h"
#include "jucecorvanelib/src/widgets/text/TextBox.h"
#include "jucecorvanelib/src/widgets/buttons/IButton.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Utils/Utf8ToJuce.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

namespace
{

constexpr const char* kLocation = "jucecorvanelib/src/dialogs/SampleMissingPopup";
const juce::Colour kNoHover{0x00FFFFFFu};
/// A row is this many pixels high at the width the popup is loaded with.
constexpr float kRowHeightAtLoad = 100.0f;
/// The largest font size the style accepts, in points.
constexpr int32_t kMaxFontSize = 1000;

/// Asks the popup to locate a sample outside the mouse event that asked for it.
class LocateMessage : public juce::Message
{
public:
    // The id and path are copies, because the row may have changed or gone by the time the message
    // is delivered.
    LocateMessage(std::int32_t sampleId, std::string path) : mSampleId(sampleId), mPath(std::move(path)) {}
    std::int32_t mSampleId;
    std::string mPath;
};

/// A row's path box: the editor shows the text, and the row's background comes back when the
/// box is enabled again (the box alone would go back to the colour it was made with).
class RowTextBox : public TextBox
{
public:
    RowTextBox(const TextBoxAttribute& attributes, juce::Colour background)
        : TextBox("", attributes), mBackground(background)
    {
        SetTextDisplay(false);
        SetBackgroundColour(background);
    }
    void enablementChanged() override
    {
        // The base goes first, since it sets its own colour, which the lines below then replace.
        TextBox::enablementChanged();
        if (isEnabled() || IsReactingWhenDisabled())
        {
            SetBackgroundColour(mBackground);
        }
    }

private:
    juce::Colour mBackground;
};

bool IsRemovingStatus(std::int32_t status)
{
    return status == 0 || status == 7 || status == 9; // success, invalid file name, empty sample
}

/// A folder the popup may create and write to: absolute, without "..".
bool IsWritableFolder(const std::filesystem::path& folder)
{
    return IsAbsolutePathWithoutParentSteps(folder);
}

/// `chosen` copied over `destination` through a temporary file in the same folder; false (and
/// the old destination untouched) when any step fails.
bool CopyThroughTemporary(const std::filesystem::path& chosen, const std::filesystem::path& destination)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path temporary = destination;
    // The suffix follows the whole file name: "kick.wav" gives "kick.wav.reimport-tmp", then
    // "kick.wav.reimport-tmp1" if that is taken. Staying in the destination's folder keeps both
    // names on one file system, which the rename below relies on.
    temporary += ".reimport-tmp";
    for (int n = 1; fs::exists(temporary, error); ++n)
    {
        temporary = destination;
        temporary += ".reimport-tmp" + std::to_string(n);
    }
    if (!fs::copy_file(chosen, temporary, fs::copy_options::overwrite_existing, error))
    {
        fs::remove(temporary, error);
        return false;
    }
    // Up to this step the destination holds its old contents, so a copy that breaks off halfway
    // costs only the temporary file.
    fs::rename(temporary, destination, error);
    if (error)
    {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return false;
    }
    return true;
}

DeclarativeUI::SmartComponent* CreateSampleMissingPopup(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                                        const std::string& title, bool&)
{
    DeclarativeUI::SmartComponent* popup = SampleMissingPopup::Create(element, title, builder.GetShared());
    builder.SetSampleMissingPopup(popup);
    return popup;
}

} // namespace

SampleMissingPopup::SampleMissingPopup(const std::string& name, Style style, bool copyNoRelocate)
    : ATopLevelComponent(name, kDarkeningParent | kCenterOnOpening), mCopyNoRelocate(copyNoRelocate),
      mStyle(std::move(style))
{
}

SampleMissingPopup::~SampleMissingPopup()
{
    // Every source still recorded must be alive here. One that is deleted earlier has to leave the
    // list through SampleSourceDeleted first.
    for (const SourceRecord& record : mSources)
        record.mSource->RemoveSampleListener(this);
    if (mOkButton != nullptr)
        mOkButton->RemoveListener(this);
    for (const std::unique_ptr<IButton>& button : mRowButtons)
        button->RemoveListener(this);
}

SampleMissingPopup* SampleMissingPopup::Create(const XmlNode* element, const std::string& title,
                                               DeclarativeUI::SShared& shared)
{
    if (title != kTitle)
        throw CException(std::string(kTag) + " must have title=\"" + kTitle + "\".", kLocation, __LINE__);
    const XmlNode* style = shared.GetStyleNode(element);
    Style look;
    look.mTextColour = GetOptionalColourAttribute("sample-text-color", element, style, juce::Colour(0u), shared);
    look.mBackgroundColour = GetOptionalColourAttribute("sample-bg-color", element, style, juce::Colour(0u), shared);
    look.mButtonHoverColour = GetOptionalColourAttribute("sample-button-hover", element, style, juce::Colour(0u), shared);
    const std::string font = shared.GetAttribute("sample-font", element, style, "");
    // Without "sample-font" both sizes stay 0, and UpdateAfterChildrenLoading then takes the
    // default font's own height. With it, both size attributes are required.
    if (!font.empty())
    {
        look.mFont = AFont::GetInstance().GetFont(font);
        look.mTextBoxFontSize = static_cast<float>(XMLUtils::GetRequiredAttributeInt(
            "sample-textbox-fontsize", element, style, shared.mDoubleConstants, kMaxFontSize));
        look.mButtonFontSize = static_cast<float>(XMLUtils::GetRequiredAttributeInt(
            "sample-button-fontsize", element, style, shared.mDoubleConstants, kMaxFontSize));
    }
    const bool copyNoRelocate =
        GetOptionalBoolAttributeOrConstant("copy-no-relocate", element, style, false, shared.mDoubleConstants);
    return new SampleMissingPopup(title, std::move(look), copyNoRelocate);
}

void SampleMissingPopup::AttachToSamplesManager(IMissingSampleSource* source)
{
    if (source == nullptr)
        return;
    for (const SourceRecord& record : mSources)
        if (record.mSource == source)
            return;
    // The id list is a snapshot. SourceOf searches this copy instead of asking the source, and
    // attaching the same source again does not refresh it.
    mSources.push_back({source, source->GetSampleIds()});
    source->AddSampleListener(this);
}

IMissingSampleSource* SampleMissingPopup::SourceOf(std::int32_t sampleId) const
{
    // If two sources list the same id, the one attached first is returned.
    for (const SourceRecord& record : mSources)
        if (std::find(record.mSampleIds.begin(), record.mSampleIds.end(), sampleId) != record.mSampleIds.end())
            return record.mSource;
    return nullptr;
}

void SampleMissingPopup::SampleResolved(std::int32_t sampleId, std::int32_t status, const std::string& path)
{
    // Set for every outcome, before anything else: Locate clears it ahead of a load and reads it
    // afterwards to learn whether this method has already run.
    mNotified = true;
    if (IsRemovingStatus(status))
    {
        // The row goes before the test, which then sees what remains: with two rows, the first
        // success leaves the popup open and the second closes it.
        RemoveRow(sampleId);
        if (mRows.empty() && isVisible())
            CloseComponent();
        return;
    }
    // The row is added before opening, so the popup already has its new height when it appears.
    AddOrUpdateRow(sampleId, path);
    if (!isVisible())
        OpenComponent();
}

void SampleMissingPopup::ForgetSource(IMissingSampleSource* source)
{
    const auto record = std::find_if(mSources.begin(), mSources.end(),
                                     [source](const SourceRecord& r) { return r.mSource == source; });
    if (record == mSources.end())
        return;
    // Copied because the erase below destroys the record that holds the list. The source itself is
    // not called here, only its address is compared, so a source that is being deleted can be
    // passed in.
    const std::vector<std::int32_t> ids = record->mSampleIds;
    mSources.erase(record);
    for (const std::int32_t id : ids)
        RemoveRow(id);
}

void SampleMissingPopup::SampleSourceDeleted(IMissingSampleSource* source)
{
    ForgetSource(source);
}

void SampleMissingPopup::SampleSourceReplaced(IMissingSampleSource* previous, IMissingSampleSource* next)
{
    // Unlike a deleted source, a replaced one may live on, so it must stop notifying this popup.
    // Either argument may be null: null is never recorded, so ForgetSource finds nothing, and
    // AttachToSamplesManager ignores it.
    if (previous != nullptr)
        previous->RemoveSampleListener(this);
    ForgetSource(previous);
    AttachToSamplesManager(next);
}

void SampleMissingPopup::AddOrUpdateRow(std::int32_t sampleId, const std::string& path)
{
    // A sample reported again changes its row in place, so an id has at most one row and the rows
    // keep the order of their first report.
    for (std::size_t i = 0; i < mRows.size(); ++i)
        if (mRows[i].mSampleId == sampleId)
        {
            mRows[i].mPath = path;
            mRowTextBoxes[i]->SetTextBoxText(path);
            return;
        }
    mRows.push_back({sampleId, path});

    // The rows scale with the popup.
    IDrawableOwner* const scaleOwner = IDrawable::FindOwnerComponent(*this);
    auto button = std::make_unique<IButton>("");
    button->SetOwnerComponent(scaleOwner);
    button->SetText(mCopyNoRelocate ? "Reimport" : "Locate");
    button->SetMonostable(true);
    button->SetTextColour(mStyle.mTextColour);
    button->SetBackgroundColour(mStyle.mBackgroundColour);
    button->SetTextFont(mStyle.mFont, false);
    if (mStyle.mButtonHoverColour != kNoHover)
        button->HoverDrawable().SetBackgroundColour(mStyle.mButtonHoverColour);
    button->AddListener(this);

    TextBoxAttribute attributes;
    attributes.mEditable = true;
    auto textBox = std::make_unique<RowTextBox>(attributes, mStyle.mBackgroundColour);
    textBox->SetOwnerComponent(scaleOwner);
    textBox->SetTextBoxText(path);
    textBox->SetTextColour(mStyle.mTextColour);
    textBox->SetTextFont(mStyle.mFont, false);
    textBox->setInterceptsMouseClicks(true, true);

    addAndMakeVisible(*button);
    addAndMakeVisible(*textBox);
    mRowButtons.push_back(std::move(button));
    mRowTextBoxes.push_back(std::move(textBox));
    // Resizing comes last because it can trigger the layout, which runs over mRows and indexes the
    // other two vectors with the same number.
    setSize(getWidth(), HeightForRows());
}

void SampleMissingPopup::RemoveRow(std::int32_t sampleId)
{
    for (std::size_t i = 0; i < mRows.size(); ++i)
        if (mRows[i].mSampleId == sampleId)
        {
            mRows.erase(mRows.begin() + static_cast<std::ptrdiff_t>(i));
            // The listener is removed while the button still exists; the erase then deletes it. A
            // JUCE component leaves its parent when it is deleted, so no separate removal is
            // needed.
            mRowButtons[i]->RemoveListener(this);
            mRowButtons.erase(mRowButtons.begin() + static_cast<std::ptrdiff_t>(i));
            mRowTextBoxes.erase(mRowTextBoxes.begin() + static_cast<std::ptrdiff_t>(i));
            setSize(getWidth(), HeightForRows());
            return;
        }
}

int SampleMissingPopup::HeightForRows() const
{
    // Loaded 800 wide with a top of 50 and a bottom of 100, the fractions are 0.125 per row,
    // 0.0625 and 0.125. Three rows at width 400 then need 150 + 25 + 50 = 225 pixels.
    const float w = static_cast<float>(getWidth());
    return static_cast<int>(static_cast<float>(mRows.size()) * mRowFraction * w) +
           static_cast<int>(w * mTopFraction) + static_cast<int>(w * mBottomFraction);
}

void SampleMissingPopup::UpdateAfterChildrenLoading()
{
    ATopLevelComponent::UpdateAfterChildrenLoading();
    mTop = GetChild(kTopName, true);
    mBottom = GetChild(kBottomName, true);
    if (mTop == nullptr || mBottom == nullptr)
        throw CException("Missing mandatory Top and/or Bottom part in SampleMissingPopup", kLocation, __LINE__);
    const float w = static_cast<float>(getWidth());
    // The width divides every proportion below, so a zero width has to stop here.
    if (w <= 0.0f)
        throw CException("SampleMissingPopup needs a width", kLocation, __LINE__);
    mTopFraction = static_cast<float>(mTop->getHeight()) / w;
    mBottomFraction = static_cast<float>(mBottom->getHeight()) / w;
    mOkButton = dynamic_cast<ButtonBase*>(GetChild(kOkName, true));
    if (mOkButton == nullptr)
        throw CException("Missing mandatory Ok Button in SampleMissingPopup", kLocation, __LINE__);
    mOkButton->AddListener(this);
    mRowFraction = kRowHeightAtLoad / w;
    const float textBoxSize = mStyle.mTextBoxFontSize > 0.0f ? mStyle.mTextBoxFontSize : mStyle.mFont.getHeightInPoints();
    const float buttonSize = mStyle.mButtonFontSize > 0.0f ? mStyle.mButtonFontSize : mStyle.mFont.getHeightInPoints();
    // A 25 point font at a load width of 800 is stored as 0.03125; at width 400 that gives 12.5,
    // which the layout cuts to 12 points.
    mTextBoxFontFraction = textBoxSize / w;
    mButtonFontFraction = buttonSize / w;
    // Set only once the parts and all fractions are known, since the layout uses them without
    // checks, and before the call below, which would otherwise return early.
    mLoaded = true;
    UpdateChildrenBounds();
}

void SampleMissingPopup::UpdateChildrenBounds()
{
    ATopLevelComponent::UpdateChildrenBounds();
    // The setSize below can call this method again. The inner call stops here after the base step,
    // and the outer one goes on to place the parts and rows once.
    if (mResizing || !mLoaded)
        return;
    const int w = getWidth();
    const float wf = static_cast<float>(w);
    const int height = HeightForRows();
    if (height != getHeight())
    {
        mResizing = true;
        setSize(w, height);
        mResizing = false;
    }
    const int topHeight = static_cast<int>(wf * mTopFraction);
    const int bottomHeight = static_cast<int>(wf * mBottomFraction);
    // Both parts keep the x and width they already have; only their vertical place and height are
    // set here.
    mTop->setBounds(mTop->getX(), 0, mTop->getWidth(), topHeight);
    mBottom->setBounds(mBottom->getX(), height - bottomHeight, mBottom->getWidth(), bottomHeight);

    // At width 400 with a row fraction of 0.125 the pitch is 50, the gap 5, the box height 40 and
    // the margin 11. The pitch is cut to whole pixels per row, while HeightForRows cuts the sum,
    // so the rows never need more than the height reserved for them.
    const int pitch = static_cast<int>(wf * mRowFraction);
    const int gap = pitch / 10;
    const int boxHeight = pitch - 2 * gap;
    const int margin = w * 70 / 2400;
    // Whole points, as every other size here.
    const juce::Font textBoxFont =
        mStyle.mFont.withPointHeight(static_cast<float>(static_cast<int>(wf * mTextBoxFontFraction)));
    const juce::Font buttonFont =
        mStyle.mFont.withPointHeight(static_cast<float>(static_cast<int>(wf * mButtonFontFraction)));
    for (std::size_t i = 0; i < mRows.size(); ++i)
    {
        // With a top part 25 high, row 1 starts at 25 + 50 + 5 = 80. At width 400 its box spans 11
        // to 331 and its button starts at 342, 47 wide, leaving the same margin on the right.
        const int y = mTop->getY() + mTop->getHeight() + static_cast<int>(i) * pitch + gap;
        TextBox& box = *mRowTextBoxes[i];
        box.setBounds(margin, y, 4 * w / 5, boxHeight);
        const int buttonX = box.getRight() + margin;
        mRowButtons[i]->setBounds(buttonX, y, w - buttonX - margin, boxHeight);
        box.SetTextFont(textBoxFont, true);
        mRowButtons[i]->SetTextFont(buttonFont, true);
    }
}

IButton* SampleMissingPopup::GetRowButton(std::size_t index) const
{
    return index < mRowButtons.size() ? mRowButtons[index].get() : nullptr;
}

TextBox* SampleMissingPopup::GetRowTextBox(std::size_t index) const
{
    return index < mRowTextBoxes.size() ? mRowTextBoxes[index].get() : nullptr;
}

void SampleMissingPopup::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                                 const juce::MouseEvent& event)
{
    auto* button = dynamic_cast<IButton*>(component);
    if (button != nullptr && component == mOkButton)
    {
        CloseComponent();
        return;
    }
    // Button i belongs to row i, so the index found here also gives the sample id and path.
    for (std::size_t i = 0; i < mRowButtons.size(); ++i)
        if (button != nullptr && mRowButtons[i].get() == button)
        {
            // The chooser's nested loop must not run inside the mouse event.
            postMessage(new LocateMessage(mRows[i].mSampleId, mRows[i].mPath));
            return;
        }
    ATopLevelComponent::onSmartComponentClicked(component, event);
}

void SampleMissingPopup::handleMessage(const juce::Message& message)
{
    // Other kinds of message are ignored. JUCE drops a posted message whose listener has been
    // deleted, so a click just before the popup goes does no harm.
    if (const auto* locate = dynamic_cast<const LocateMessage*>(&message))
        Locate(locate->mSampleId, locate->mPath);
}

std::filesystem::path SampleMissingPopup::ReimportedPath(const std::filesystem::path& missingPath,
                                                         const std::filesystem::path& chosen)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // A bare file name has no parent and stands in as the folder itself; being relative, it fails
    // the check below and the chosen file is used where it is.
    const fs::path folder = missingPath.has_parent_path() ? missingPath.parent_path() : missingPath;
    // The folder comes from a preset: it is created and written only where that is safe.
    if (folder.empty() || !IsWritableFolder(folder))
        return chosen;
    // create_directories also returns false when the folder already exists, so that case is tested
    // first.
    if (!fs::is_directory(folder, error) && !fs::create_directories(folder, error))
        return chosen;
    // The chosen file keeps its own name: missing "/lib/Drums/kick.wav" and chosen
    // "/tmp/snare.wav" give "/lib/Drums/snare.wav".
    const fs::path destination = folder / chosen.filename();
    // equivalent also recognises the same file under another spelling, such as through a link,
    // which comparing the paths would miss.
    if (chosen == destination || (fs::exists(destination, error) && fs::equivalent(chosen, destination, error)))
        return destination;
    if (chosen.empty() || !fs::is_regular_file(chosen, error))
        return chosen;
    // A failed copy is silent: the sample is pointed at the chosen file where it is.
    return CopyThroughTemporary(chosen, destination) ? destination : chosen;
}

void SampleMissingPopup::Locate(std::int32_t sampleId, const std::string& missingPath)
{
    IMissingSampleSource* source = SourceOf(sampleId);
    if (source == nullptr)
        return;
    const std::filesystem::path missing(missingPath);
    FileChooserRunner::Request request;
    request.mTitle = "Locate Sample " + missing.filename().string();
    const juce::String start = Utf8ToJuce(missingPath);
    // juce::File expects an absolute path, so for any other the request keeps its default start.
    if (juce::File::isAbsolutePath(start))
        request.mStart = juce::File(start);
    request.mPatterns = source->GetFilePatternList();
    juce::Array<juce::File> results;
    // The chooser runs a nested message loop in which this popup can be deleted, so the weak
    // pointer is tested before any member is read.
    const juce::Component::SafePointer<juce::Component> alive(this);
    const bool confirmed = FileChooserRunner::Run(request, results);
    if (alive == nullptr || !confirmed)
        return; // the GUI was rebuilt during the chooser, or it was cancelled
    // The chooser's loop may have let the source go.
    source = SourceOf(sampleId);
    if (source == nullptr)
        return;
    const std::string chosen = results.isEmpty() ? std::string() : results.getFirst().getFullPathName().toStdString();
    const std::string newPath =
        mCopyNoRelocate ? ReimportedPath(missing, std::filesystem::path(chosen)).string() : chosen;

    // The choice applies to each row with the same missing path, so two samples that used one file
    // are both repaired. The rows are copied because SampleResolved can erase from mRows while the
    // loop runs.
    std::vector<Row> matching;
    for (const Row& row : mRows)
        if (row.mPath == missingPath)
            matching.push_back(row);
    for (const Row& row : matching)
    {
        // Looked up for each row, since an earlier load may have led to a source being dropped.
        IMissingSampleSource* owner = SourceOf(row.mSampleId);
        if (owner == nullptr)
            continue;
        mNotified = false;
        const std::int32_t status = owner->SetSampleFileAndLoad(newPath, row.mSampleId);
        if (alive == nullptr)
            return;
        // A source that reported during the load has already updated the row. Otherwise the
        // returned status is passed on here, so the row is removed, or shows the new path if the
        // load failed.
        if (!mNotified)
            SampleResolved(row.mSampleId, status, newPath);
    }
}

void AddSampleMissingPopupWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddWidgetCreators({{SampleMissingPopup::kTag, &CreateSampleMissingPopup}});
}

} // namespace Corvane::JuceCorvaneLib
