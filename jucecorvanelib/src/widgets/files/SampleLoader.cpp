/*
 * Turns file paths arriving through slots into loads on a samples manager, and keeps a button's
 * error state in step with the outcome. A checked path is first opened and measured, and a refusal
 * ends there; an accepted one joins the unchecked route through LoadSample into LoadSampleFor,
 * which calls the source, emits the names and reports the status to OnLoadResult. Clearing is a
 * load of an empty path, so deletions take that same route. The source pointer is shared by the
 * whole flow and can become null when the source goes away, which is why the entry points test it.
 * The popup exists only after InitAfterAllGUILoaded.
 */
#include "jucecorvanelib/src/widgets/files/SampleLoader.h"

#include "jucecorvanelib/src/DeclarativeUI/IMessagePopup.h"
#include "jucecorvanelib/src/DeclarativeUI/ParametersAttributes.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include "basictools/common/CException.h"
#include "basictools/common/Paths.h"
#include "basictools/common/Utf8Text.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XmlTools.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

namespace
{

constexpr const char* kNoSamplesManager = "[SAMPLE LOADER] Unable to find samples manager";
/// The largest frame count whose product with 1000 fits in 64 bits.
constexpr std::uint64_t kMaxCheckedFrames = 18446744073709551ull;

/// The last path component ('/' and '\\' both separate).
std::string FileNameOf(const std::string& path)
{
    // Both separators are split on every platform, so a path stored with backslashes still yields
    // its bare file name where only '/' is native.
    return GetFileNameFromPath(path, "/\\");
}

// std::filesystem treats a backslash as an ordinary character outside Windows, so paths are
// converted before PathsOverlap compares their components.
std::string WithSlashes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

/// True when one path is the other or lies below it; an empty stored path matches every path
/// (a parameter without a sample is cleared again).
bool PathsOverlap(const std::string& given, const std::string& stored)
{
    // This test must come before the one on `given`: two empty paths count as overlapping.
    if (stored.empty())
        return true;
    if (given.empty())
        return false;
    const std::filesystem::path a = std::filesystem::path(given).lexically_normal();
    const std::filesystem::path b = std::filesystem::path(stored).lexically_normal();
    // lexically_normal keeps a trailing separator, so "/kits/" and "/kits" would compare unequal
    // without this trimming. The size check leaves the root "/" intact.
    const auto trimmed = [](const std::filesystem::path& p) {
        std::string text = p.generic_string();
        while (text.size() > 1 && text.back() == '/')
            text.pop_back();
        return text;
    };
    return trimmed(a) == trimmed(b) || IsPathLexicallyUnder(a, b) || IsPathLexicallyUnder(b, a);
}

/// The leading decimal digits of the text as milliseconds (none: `fallback`).
std::uint64_t LeadingMilliseconds(const std::string& text, std::uint64_t fallback)
{
    std::size_t end = 0;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])) != 0)
        ++end;
    // Text without a leading digit, such as "ms" or "-5", gives the fallback, while "250ms" gives
    // 250.
    if (end == 0)
        return fallback;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < end; ++i)
    {
        const auto digit = static_cast<std::uint64_t>(text[i] - '0');
        // Tests before multiplying, so the product cannot wrap: the value saturates at the 64-bit
        // maximum, which as an upper limit means no limit in practice.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
            return std::numeric_limits<std::uint64_t>::max();
        value = value * 10 + digit;
    }
    return value;
}

// The names stand in the order of SampleLoader::Role, whose values index GetRoleParamIds(). Change
// both together, or the getters return the wrong parameter.
DeclarativeUI::ParamListInfo WithLoaderRoles(DeclarativeUI::ParamListInfo&& info)
{
    return DeclarativeUI::WithRoleNames(std::move(info), {"sample-object", "sample-short-name"});
}

} // namespace

// ---- ISampleLoader ------------------------------------------------------------------------------

ISampleLoader::ISampleLoader(const std::string& name, IMissingSampleSource* source, DeclarativeUI::SShared& shared)
    : Button(name, false), mSource(source), mShared(shared)
{
    // Checked before the listener is added: the destructor does not run for a constructor that
    // throws, so a registration made earlier would never be removed.
    if (mSource == nullptr)
        throw CException(kNoSamplesManager, "Corvane::JuceCorvaneLib::ISampleLoader::ISampleLoader", __LINE__);
    mSource->AddSampleListener(this);
    RegisterSignal("SampleLoaded", &mSampleLoadedSignal);
    // LoadSample is pure virtual here. The lambda calls it only when the slot fires, by which time
    // the derived class is in place.
    RegisterSlot<void(const std::string&)>("FileSelected", [this](const std::string& path) { LoadSample(path); });
    RegisterSlot<void(const std::string&)>("FileSelectedChecked",
                                           [this](const std::string& path) { LoadSampleChecked(path); });
    RegisterSlot<void()>("FileDeleted", [this] { LoadSample({}); });
}

ISampleLoader::~ISampleLoader()
{
    // SampleSourceDeleted sets the pointer to null when the source goes first, so a destroyed
    // source is not called here.
    if (mSource != nullptr)
        mSource->RemoveSampleListener(this);
    mSource = nullptr;
    mMessagePopup = nullptr;
    mSampleFile.Close();
}

std::string ISampleLoader::DurationRefusal(std::uint64_t durationMs, bool outOfRange, std::uint64_t minMs,
                                           std::uint64_t maxMs)
{
    // Both limits are inclusive. The flag is tested as well because FramesRefusal passes a
    // duration of 0 along with it, which says nothing about the real length.
    if (!outOfRange && minMs <= durationMs && durationMs <= maxMs)
        return {};
    // The maximum is told in whole seconds: a limit of 10000 reads "longer than 10 seconds".
    if (outOfRange || durationMs > maxMs)
        return "Sample is longer than " + std::to_string(maxMs / 1000) + " seconds ";
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%f", static_cast<double>(static_cast<float>(minMs) * 0.001f));
    std::string number = buffer;
    // Zeros go first and then the point, so 1500 ms becomes "1.500000" and then "1.5", and 10000
    // ms becomes "10.000000", "10." and "10". The first loop stops at the point, which protects
    // the zeros of the whole part.
    while (!number.empty() && number.back() == '0')
        number.pop_back();
    while (!number.empty() && number.back() == '.')
        number.pop_back();
    return "Sample is shorter than " + number + " seconds ";
}

std::string ISampleLoader::FramesRefusal(std::uint64_t frames, std::uint64_t rate, std::uint64_t minMs,
                                         std::uint64_t maxMs)
{
    const bool outOfRange = frames > kMaxCheckedFrames;
    // Multiplying before dividing keeps the milliseconds: 66150 frames at 44100 give 1500. The
    // result is rounded down, and the range flag guards the product against wrapping.
    const std::uint64_t durationMs = outOfRange ? 0 : frames * 1000 / rate;
    return DurationRefusal(durationMs, outOfRange, minMs, maxMs);
}

bool ISampleLoader::LoadSampleChecked(const std::string& path)
{
    bool opened = false;
    std::string libraryText;
    try
    {
        opened = mSampleFile.Open(path) && mSampleFile.handle != nullptr;
        // The library's text is fetched inside the try block, so an exception thrown while asking
        // for it also ends in a refusal.
        if (!opened || mSampleFile.info.frames <= 0 || mSampleFile.info.samplerate <= 0)
            libraryText = mSampleFile.LastError();
    }
    catch (const std::exception& error)
    {
        opened = false;
        libraryText = error.what();
    }
    // Repeats the test for both ways out of the try block. After an exception `opened` is false,
    // so the file info is not consulted. Passing it guarantees positive counts, which the unsigned
    // casts and the division by the rate below rely on.
    if (!opened || mSampleFile.info.frames <= 0 || mSampleFile.info.samplerate <= 0)
        return Refuse("An error happened while opening the sample. " + libraryText);

    const std::string refusal =
        FramesRefusal(static_cast<std::uint64_t>(mSampleFile.info.frames),
                      static_cast<std::uint64_t>(mSampleFile.info.samplerate), mMinDurationMs, mMaxDurationMs);
    if (!refusal.empty())
        return Refuse(refusal);
    LoadSample(path);
    // The result is read from mLoadStatus, which OnLoadResult sets during LoadSample. An override
    // of LoadSample has to report its status before it returns.
    return mLoadStatus.empty();
}

// Returns false in every case so that a caller can refuse and return in one statement. With popups
// off, or before the popup has been fetched, the refusal is silent.
bool ISampleLoader::Refuse(const std::string& message)
{
    if (mShowMessagePopup && mMessagePopup != nullptr)
    {
        mMessagePopup->SetType(DeclarativeUI::IMessagePopup::kError);
        mMessagePopup->SetMessage(message);
        mMessagePopup->FitToMessage(message);
        mMessagePopup->OpenPopup();
    }
    return false;
}

void ISampleLoader::OnLoadResult(std::int32_t status, const std::string&)
{
    // Status 9 is accepted like 0, so clearing a sample also wipes an earlier "Error".
    if (status != 0 && status != 9)
    {
        mLoadStatus = "Error";
        CLog::GetInstance().Log("internal", CLog::kError, "[SAMPLE LOADER] Error loading sample: ",
                                mSource != nullptr ? mSource->GetStatusText(status) : std::string());
    }
    else
        mLoadStatus.clear();
    repaint();
}

void ISampleLoader::SampleSourceDeleted(IMissingSampleSource* source)
{
    // A notice about some other source leaves the current one in use.
    if (source == mSource)
        mSource = nullptr;
}

void ISampleLoader::SampleSourceReplaced(IMissingSampleSource*, IMissingSampleSource* next)
{
    mSource = next;
    if (mSource == nullptr)
        throw CException(kNoSamplesManager, "Corvane::JuceCorvaneLib::ISampleLoader::SamplesManagerReplaced",
                         __LINE__);
    // The destructor unregisters from whatever mSource holds, so the successor has to be given
    // this listener too.
    mSource->AddSampleListener(this);
}

void ISampleLoader::InitAfterAllGUILoaded()
{
    Button::InitAfterAllGUILoaded();
    // The flag is read once here: SetShowMessagePopup(true) called later shows nothing, because
    // the pointer stays null. Create sets it in time.
    if (mShowMessagePopup)
        mMessagePopup = mShared.GetRequiredComponentAs<DeclarativeUI::IMessagePopup>("MessagePopup", "", "");
}

// ---- SampleLoader -------------------------------------------------------------------------------

SampleLoader::SampleLoader(const std::string& name, IMissingSampleSource* source, DeclarativeUI::SShared& shared,
                           DeclarativeUI::ParamListInfo&& info)
    : ISampleLoader(name, source, shared),
      IViewControlledWithParamList(shared.mParameterControllerGenerator, this, WithLoaderRoles(std::move(info)))
{
    RequireParamFor(name, kSampleObject);
    RegisterSignal("SampleNameLoaded", &mSampleNameLoadedSignal);
    RegisterSignal("SampleNameLoadedNoExt", &mSampleNameLoadedNoExtSignal);
    // The parameter id is looked up when the slot fires, not when it is registered.
    RegisterSlot<void(const std::string&)>(
        "ClearIfMatchCurrent", [this](const std::string& path) { ClearIfMatch(path, false, GetSampleParamId()); });
    RegisterSlot<void(const std::string&)>("ClearIfMatchCurrentFolder", [this](const std::string& path) {
        ClearIfMatch(path, true, GetSampleParamId());
    });
    // Registers the file and the folder variant over all of the source's sample ids, not just this
    // loader's own parameter.
    for (const bool folder : {false, true})
        RegisterSlot<void(const std::string&)>(folder ? "ClearIfMatchAnyFolder" : "ClearIfMatchAny",
                                               [this, folder](const std::string& path) {
                                                   if (mSource == nullptr)
                                                       return;
                                                   for (const std::int32_t id : mSource->GetSampleIds())
                                                       ClearIfMatch(path, folder, id);
                                               });
}

SampleLoader* SampleLoader::Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared)
{
    DeclarativeUI::ParametersAttributes parameters =
        DeclarativeUI::GetParametersAttributes(element, name, shared, "param");
    // Puts the main parameter first under the name "sample-object": a main id 5 with the list 7
    // becomes 5, 7. The emptiness test must precede front(), and ids and names are inserted as a
    // pair to stay aligned.
    if (parameters.mParamIds.empty() || parameters.mParamIds.front() != parameters.mParamId)
    {
        parameters.mParamIds.insert(parameters.mParamIds.begin(), parameters.mParamId);
        parameters.mParamNames.insert(parameters.mParamNames.begin(), "sample-object");
    }
    // Held by a unique_ptr until the end, so an attribute that throws while being read does not
    // leak the loader. release() then passes ownership to the caller.
    auto loader = std::make_unique<SampleLoader>(name, shared.mSampleSource, shared,
                                                 DeclarativeUI::ParamListInfo(std::move(parameters)));
    loader->SetToggleAttributes(GetToggleAttribute(element, shared));
    loader->SetIconAttributes(GetIconAttribute(element, shared));

    const XmlNode* style = DeclarativeUI::GetPredefinedStyleNode(FindAttribute("predefined-style", element, nullptr),
                                                                 shared.mPredefinedStyles);
    const XmlAttribute* show = FindAttribute("show-message-popup", element, style);
    if (show != nullptr)
        loader->SetShowMessagePopup(GetBoolAttribute(show, name));
    const auto milliseconds = [&](const char* attribute, std::uint64_t fallback) {
        return FindAttribute(attribute, element, style) != nullptr
                   ? LeadingMilliseconds(shared.GetAttribute(attribute, element, style, ""), fallback)
                   : fallback;
    };
    // Without the attributes the limits span the whole 64-bit range, so only a frame count too
    // large to convert is refused for its length.
    loader->SetDurationLimits(milliseconds("min-duration", 0),
                              milliseconds("max-duration", std::numeric_limits<std::uint64_t>::max()));
    return loader.release();
}

void SampleLoader::LoadSample(const std::string& path)
{
    LoadSampleFor(path, GetSampleParamId());
}

void SampleLoader::LoadSampleFor(const std::string& path, std::int32_t paramId)
{
    if (mSource == nullptr)
        return;
    // The signals below fire whatever the status, and OnLoadResult runs last. A listener to
    // "SampleLoaded" that reads GetLoadStatus() therefore still sees the result of the previous
    // load.
    const std::int32_t status = mSource->SetSampleFileAndLoad(path, paramId);
    const std::string name = FileNameOf(path);
    mSampleNameLoadedSignal(name);
    mSampleNameLoadedNoExtSignal(RemoveFileExtension(name));
    mSampleLoadedSignal();
    if (GetShortNameParamId() != -1 && status == 0)
        SetNameParameter(path);
    OnLoadResult(status, path);
}

void SampleLoader::SetNameParameter(const std::string& path)
{
    const std::int32_t id = GetShortNameParamId();
    if (id == -1)
        return;
    std::string trimmed = path;
    // A trailing separator would leave an empty last component; "/kits/Kick/" is written as
    // "Kick".
    while (!trimmed.empty() && (trimmed.back() == '/' || trimmed.back() == '\\'))
        trimmed.pop_back();
    const std::string stem = RemoveFileExtension(FileNameOf(trimmed));
    const auto size = static_cast<std::size_t>(std::max(0, GetParameterController(id).GetDataSize()));
    // The parameter keeps its size: with 8 bytes "Kick.wav" is stored as "Kick" and four zero
    // bytes. A stem that fills the size has no terminating zero, so a reader must go by the size.
    std::string name = CutUtf8(stem, size);
    name.resize(size, '\0');
    SetParamData(id, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(name.data()), name.size()),
                 true);
}

void SampleLoader::ClearIfMatch(const std::string& path, bool folder, std::int32_t paramId)
{
    if (mSource == nullptr)
        return;
    const std::string held = WithSlashes(mSource->GetSamplePath(paramId));
    // In folder mode the sample's folder is compared instead of the file. An empty folder must not
    // reach PathsOverlap, which would take it as a match for any path.
    const std::string stored = folder ? GetFolderFromPath(held) : held;
    // A bare file name (a record whose file was not found) lies in no folder that could go.
    if (!held.empty() && stored.empty())
        return;
    if (PathsOverlap(WithSlashes(path), stored))
        LoadSampleFor({}, paramId);
}

void SampleLoader::SampleResolved(std::int32_t sampleId, std::int32_t status, const std::string& path)
{
    // The source reports other parameters' samples as well; those must not change this button's
    // status or short name.
    if (sampleId != GetSampleParamId())
        return;
    OnLoadResult(status, path);
    if (GetShortNameParamId() != -1)
        SetNameParameter(path);
}

void SampleLoader::UpdateAfterChildrenLoading()
{
    if (mSource == nullptr)
        return;
    ISampleLoader::UpdateAfterChildrenLoading();
    // An empty path means that no sample was chosen, which is not an error, so nothing is resolved
    // or marked.
    if (mSource->GetSamplePath(GetSampleParamId()).empty())
        return;
    std::string resolved;
    // Only the status is updated here: no load is requested and the name signals stay silent.
    const std::int32_t status = mSource->ResolveSamplePath(GetSampleParamId(), resolved);
    OnLoadResult(status, resolved);
}

namespace
{
// Adapts Create to the signature of the builder's creator table; the flag is not used.
DeclarativeUI::SmartComponent* CreateSampleLoader(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                                  const std::string& name, bool&)
{
    return SampleLoader::Create(element, name, builder.GetShared());
}
} // namespace

void AddSampleLoaderWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddWidgetCreators({{SampleLoader::kTag, &CreateSampleLoader}});
}

} // namespace Corvane::JuceCorvaneLib
