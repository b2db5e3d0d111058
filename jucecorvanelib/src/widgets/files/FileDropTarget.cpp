/*
 * Builds a drop zone from a "filedroptarget" element and carries a drag through it. The builder
 * row leads to CreateFileDropTarget, which reads the attributes, compiles the filter once and
 * hands both to the widget. UpdateAfterChildrenLoading has to run before the first drag, because
 * it saves the normal look that the end of a drag puts back and makes the optional overlay. During
 * a drag the paths are checked first; an accepted drag then changes the look, and leaving or
 * dropping restores it. A drop emits its signals only after that.
 */
#include "jucecorvanelib/src/widgets/files/FileDropTarget.h"
#include "jucecorvanelib/src/widgets/base/OpenGLRenderedSmartComponent.h"

#include "jucecorvanelib/src/graphics/AColour.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"

#include "basictools/common/CException.h"
#include "basictools/log/CLog.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace Corvane::JuceCorvaneLib
{

namespace
{

// The location and lines the reader's error texts carry.
constexpr const char* kErrorLocation = "jucecorvanelib/src/widgets/FileDropTarget";
constexpr int kExclusiveLine = 167;
constexpr int kBadRegexLine = 173;
constexpr int kBadWildcardLine = 180;

// Turns the library's regex_error into a CException. `shown` is the text as the GUI XML gave it,
// so a bad wildcard is reported as written there and not as its translated `expression`.
std::regex CompileFilter(const std::string& expression, const std::string& errorLead, const std::string& shown,
                         int line)
{
    try
    {
        // Matching ignores case: the wildcard "*.wav" also accepts "KICK.WAV".
        return std::regex(expression, std::regex::ECMAScript | std::regex::icase);
    }
    catch (const std::regex_error& error)
    {
        throw CException(errorLead + "\"" + shown + "\" : " + error.what(), kErrorLocation, line);
    }
}

DeclarativeUI::SmartComponent* CreateFileDropTarget(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                                    const std::string& title, bool&)
{
    return new FileDropTarget(title, ReadFileDropTargetAttributes(element, builder.GetShared()));
}

} // namespace

// Translates character by character, without looking ahead: "*.wav;*.aif" becomes
// ".*\.wav|.*\.aif".
std::string WildcardToRegex(const std::string& wildcard)
{
    std::string regex;
    // One input character yields at most two output characters, so the string never has to grow in
    // the loop.
    regex.reserve(wildcard.size() * 2);
    for (const char c : wildcard)
    {
        switch (c)
        {
            // Alternation binds weakest in a regular expression, so the pieces on either side need
            // no parentheses.
            case ';': regex += '|'; break;
            case '*': regex += ".*"; break;
            case '?': regex += '.'; break;
            // Without the backslash these would act as operators: "a+b.wav" has to become
            // "a\+b\.wav" to match that very name.
            case '\\': case '^': case '.': case '$': case '(': case ')': case '[': case ']': case '+': case '/':
                regex += '\\';
                regex += c;
                break;
            default: regex += c; break;
        }
    }
    return regex;
}

FileDropTargetAttributes ReadFileDropTargetAttributes(const XmlNode* element, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = DeclarativeUI::GetPredefinedStyleNode(FindAttribute("predefined-style", element, nullptr),
                                                  shared.mPredefinedStyles);
    const std::string nodeName(XmlName(element));
    FileDropTargetAttributes attributes;
    // An absent attribute leaves the default of FileDropTargetAttributes in place, so an element
    // that gives none of them accepts one single file and no folder.
    const auto readBool = [&](const char* name, bool& value) {
        if (const XmlAttribute* attribute = FindAttribute(name, element, style))
            value = GetBoolAttributeOrConstant(attribute, nodeName, shared.mDoubleConstants);
    };
    readBool("accept-file", attributes.mAcceptFile);
    readBool("accept-folder", attributes.mAcceptFolder);
    readBool("accept-multiple", attributes.mAcceptMultiple);
    readBool("use-bg-color", attributes.mUseBackgroundColour);
    readBool("use-opengl-overlay", attributes.mUseOpenGLOverlay);

    // An empty attribute counts as an absent one: with both texts empty no filter is set and
    // mHasFilter stays false.
    const std::string wildcard = shared.GetAttribute("wildcard", element, style, "");
    const std::string regex = shared.GetAttribute("regex", element, style, "");
    if (!wildcard.empty())
    {
        if (!regex.empty())
            throw CException("filedroptarget: pattern and regex are mutually exclusive.", kErrorLocation,
                             kExclusiveLine);
        attributes.mFilter = CompileFilter(WildcardToRegex(wildcard), "Bad wildcard in filedroptarget: ", wildcard,
                                           kBadWildcardLine);
        // The flag is needed beside the expression, because a default-constructed std::regex
        // matches nothing and would refuse every file.
        attributes.mHasFilter = true;
    }
    else if (!regex.empty())
    {
        attributes.mFilter = CompileFilter(regex, "Bad regex in filedroptarget: ", regex, kBadRegexLine);
        attributes.mHasFilter = true;
    }

    if (const XmlAttribute* colour = FindAttribute("fg-color-drag", element, style))
        attributes.mDragColour = GetColourFromAttribute(colour, shared);
    attributes.mDragText = shared.GetAttribute("drag-text", element, style, "");
    return attributes;
}

FileDropTarget::FileDropTarget(const std::string& name, FileDropTargetAttributes attributes)
    : SmartComponentOver(name), FileDropTargetAttributes(std::move(attributes)),
      mFileDropped(std::make_unique<boost::signals2::signal<void(const std::string&)>>()),
      mFileDroppedCoords(std::make_unique<boost::signals2::signal<void(const std::string&, int, int)>>()),
      mFileDroppedVoid(std::make_unique<boost::signals2::signal<void()>>()),
      mMultipleFilesDropped(std::make_unique<boost::signals2::signal<void(const std::string&)>>())
{
    // The base gets plain pointers; the signals stay owned by the unique_ptr members of this
    // object.
    RegisterSignal("FileDropped", mFileDropped.get());
    RegisterSignal("FileDroppedCoords", mFileDroppedCoords.get());
    RegisterSignal("FileDroppedVoid", mFileDroppedVoid.get());
    RegisterSignal("MultipleFilesDropped", mMultipleFilesDropped.get());
}

FileDropTarget::~FileDropTarget() = default;

// Saving, changing and restoring the colour all go through this choice, so mUseBackgroundColour
// must keep its value once the colour is saved. The cast gives both branches of the conditional
// one common type.
PaintedDrawable& FileDropTarget::DragMember()
{
    return mUseBackgroundColour ? static_cast<PaintedDrawable&>(Background()) : Foreground();
}

void FileDropTarget::UpdateAfterChildrenLoading()
{
    // Taken before any drag has changed them. Without this step fileDragExit would put back a
    // transparent colour and an empty text.
    mSavedColour = DragMember().GetColour();
    mSavedText = GetText();
    if (!mUseOpenGLOverlay)
        return;
    // An element of its own in the OpenGL pass: its cached texture is drawn over the zone.
    auto overlay = std::make_unique<OpenGLRenderedSmartComponent>(getName().toStdString() + "_OpenGLOverlay");
    // The copy comes first so that the drag colour and text set below are not overwritten by the
    // zone's own.
    overlay->CopyAppearanceFrom(*this);
    if (mUseBackgroundColour)
        overlay->SetBackgroundColour(mDragColour);
    else
        overlay->Foreground().SetColour(mDragColour);
    overlay->SetText(mDragText);
    overlay->setBounds(getLocalBounds());
    // Adds the overlay without showing it. mOverlay is only an observer: ownership leaves the
    // unique_ptr with the release() below.
    addChildComponent(overlay.get());
    mOverlay = overlay.get();
    AddChild(overlay.release());
    mOverlay->CloseComponent();
}

// Decides for one path, first by type and then, for files, by the filter. The status follows
// symbolic links, so a link to a regular file counts as a file.
bool FileDropTarget::IsPathAccepted(const juce::String& path) const
{
    namespace fs = std::filesystem;
    const fs::path fsPath(path.toStdString());
    std::error_code error;
    const fs::file_status status = fs::status(fsPath, error);
    if (error && status.type() != fs::file_type::not_found)
        return false; // the type could not be read (permissions, ...)
    const fs::file_type type = status.type();
    const bool isFile = type == fs::file_type::regular;
    const bool isFolder = type == fs::file_type::directory;
    // With only files accepted, a folder or a path that does not exist ends here; the next two
    // tests do the same for the other settings.
    if (mAcceptFile && !mAcceptFolder && !isFile)
        return false;
    if (mAcceptFolder && !mAcceptFile && !isFolder)
        return false;
    if (mAcceptFile && mAcceptFolder && !isFile && !isFolder)
        return false;
    if (!isFile && !isFolder && type != fs::file_type::not_found && type != fs::file_type::symlink)
        return false;
    // Folders skip the filter, so "*.wav" together with accept-folder still takes any folder.
    if (isFile && mHasFilter)
    {
        try
        {
            // The match covers the whole path, not just the file name: ".*\.wav" matches
            // "/samples/kick.wav", whereas "kick\.wav" alone does not.
            return std::regex_match(fsPath.string(), mFilter);
        }
        catch (const std::exception&)
        {
            return false; // e.g. the match grew too complex
        }
    }
    return true;
}

// The cheap tests come first, so the disk is only touched for a drag that could still be accepted.
// One refused path refuses the whole drag: with "*.wav", dropping a.wav together with b.txt is not
// possible.
bool FileDropTarget::isInterestedInFileDrag(const juce::StringArray& files)
{
    if (isCurrentlyBlockedByAnotherModalComponent())
        return false;
    if (!mAcceptFile && !mAcceptFolder)
        return false;
    if (!mAcceptMultiple && files.size() > 1)
        return false;
    try
    {
        for (const juce::String& path : files)
            if (!IsPathAccepted(path))
                return false;
    }
    catch (const std::exception&)
    {
        return false;
    }
    return true;
}

void FileDropTarget::fileDragEnter(const juce::StringArray&, int, int)
{
    if (mUseOpenGLOverlay)
    {
        // The overlay exists only once UpdateAfterChildrenLoading has run; until then a drag shows
        // nothing.
        if (mOverlay != nullptr)
            mOverlay->OpenComponent();
        return;
    }
    DragMember().SetColour(mDragColour);
    SetText(mDragText);
    repaint();
}

void FileDropTarget::fileDragExit(const juce::StringArray&)
{
    if (mUseOpenGLOverlay)
    {
        if (mOverlay != nullptr)
            mOverlay->CloseComponent();
        return;
    }
    DragMember().SetColour(mSavedColour);
    SetText(mSavedText);
    repaint();
}

void FileDropTarget::filesDropped(const juce::StringArray& files, int x, int y)
{
    // A drop ends the drag as well, so the normal look comes back here, while the zone certainly
    // still exists.
    fileDragExit(files);
    // A slot may delete the zone (a GUI rebuild); nothing is emitted after that.
    const juce::Component::SafePointer<juce::Component> alive(this);
    // For the paths a and b the order is FileDropped(a), FileDroppedCoords(a), FileDropped(b),
    // FileDroppedCoords(b), FileDroppedVoid once, then MultipleFilesDropped("a;b"). A slot that
    // throws ends the sequence, so the signals after it are not emitted.
    try
    {
        for (const juce::String& path : files)
        {
            const std::string text = path.toStdString();
            (*mFileDropped)(text);
            if (alive == nullptr)
                return;
            (*mFileDroppedCoords)(text, x, y);
            if (alive == nullptr)
                return;
        }
        (*mFileDroppedVoid)();
        if (alive == nullptr)
            return;
        (*mMultipleFilesDropped)(files.joinIntoString(";").toStdString());
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance().Log("gui", CLog::kError, "File drop on ", getName().toStdString(), " failed: ",
                                error.what());
    }
}

void AddFileDropTargetWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddWidgetCreators({{"filedroptarget", &CreateFileDropTarget}});
}

} // namespace Corvane::JuceCorvaneLib
