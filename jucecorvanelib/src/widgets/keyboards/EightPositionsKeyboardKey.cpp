/*
 * Turns a key's toggle state and two flags about the keys below it into a slot number, uses the
 * slot to select a path, and loads the image that is then both drawn and hit-tested. The flag
 * setters change no picture by themselves, so RefreshPosition has to run after them. Paths must be
 * appended in slot order, because the slot number is their index. SetVelocity works in the other
 * direction, from the mouse to the key's parameter.
 */
#include "jucecorvanelib/src/widgets/keyboards/EightPositionsKeyboardKey.h"

#include "basictools/common/CException.h"
#include "basictools/common/StringUtils.h"
#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "jucecorvanelib/src/widgets/keyboards/KeyboardKey.h"

#include <algorithm>

namespace Corvane::JuceCorvaneLib
{

EightPositionsKeyboardKey::EightPositionsKeyboardKey(const std::string& name, int note,
                                                     DeclarativeUI::IParameterControllerGenerator* generator,
                                                     std::int32_t paramId)
    : ButtonControlled(name, true, generator, paramId), mNote(note)
{
    if (HasControllers() && GetParameterController(paramId).IsDiscrete())
        throw CException("Do not use a discrete parameter for EightPositionsKeyboard keys - it makes the top part of "
                         "the keys inactive due to a velocity < 0.5",
                         "Corvane::JuceCorvaneLib::EightPositionsKeyboardKey::EightPositionsKeyboardKey", __LINE__);
    SetClickOnMouseDown(true);
    SetAlphaHitTest(true);
}

EightPositionsKeyboardKey::~EightPositionsKeyboardKey() = default;

bool EightPositionsKeyboardKey::UpdatePosition()
{
    // A pressed key whose lower white neighbour is pressed and lower black one is not gives 1 + 0
    // + 4 = 5.
    const int position = (GetToggleState() ? 1 : 0) + 2 * (mBlackBelowPressed ? 1 : 0) + 4 * (mWhiteBelowPressed ? 1 : 0);
    const bool changed = position != mPosition;
    mPosition = position;
    return changed;
}

void EightPositionsKeyboardKey::RefreshPosition()
{
    // UpdatePosition stands first so that it runs even when no image is loaded. With the tests
    // swapped, short-circuiting would skip it and load the picture of the old position.
    if (UpdatePosition() || !mImage.isValid())
        LoadPositionImage();
}

std::string EightPositionsKeyboardKey::GetKeyPositionImagePath(int slot) const
{
    if (slot < 0 || slot >= static_cast<int>(mPositionPaths.size()))
    {
        CLOG("internal", CLog::kError,
             "[EightPositionsKeyboard] Trying to access an element at an invalid position, mPositionPaths size : ",
             mPositionPaths.size(), " , position : ", slot);
        return {};
    }
    const std::string& path = mPositionPaths[static_cast<std::size_t>(slot)];
    if (path.empty())
    {
        CLOG("internal", CLog::kError, "[EightPositionsKeyboard] Position path is an empty string");
        return {};
    }
    // The stored path keeps its placeholder, so a later load follows a changed size folder.
    return ReplaceAll(path, kImageSizeConstant, CurrentImageSizeFolder());
}

void EightPositionsKeyboardKey::LoadPositionImage()
{
    const std::string path = GetKeyPositionImagePath(mPosition);
    // Without a path the image becomes null: nothing is drawn, and the next RefreshPosition tries
    // to load again.
    mImage = path.empty() ? juce::Image() : CorvaneImageManager::LoadImageFromFile(path);
    repaint();
}

void EightPositionsKeyboardKey::SetVelocity(int velocity)
{
    WriteKeyVelocity(*this, velocity, "EightPositionsKeyboard key clicked, ");
}

void EightPositionsKeyboardKey::DrawComponent(juce::Graphics& g)
{
    if (mImage.isValid())
        g.drawImage(mImage, getLocalBounds().toFloat());
}

bool EightPositionsKeyboardKey::hitTest(int x, int y)
{
    CLOG("gui_event", CLog::kNotice, "Down  on component ", getName().toStdString());
    // With no picture to test, the key takes the mouse wherever its background colour is not fully
    // transparent.
    if (!mImage.isValid())
        return Background().GetColour().getAlpha() != 0;
    if (getWidth() <= 0 || getHeight() <= 0)
        return false;
    // The picture is stretched over the bounds, so the point is mapped back to image pixels: with
    // a key 100 wide and an image 300 wide, x 20 tests column 60.
    const int px = static_cast<int>(static_cast<float>(mImage.getWidth()) / static_cast<float>(getWidth()) *
                                    static_cast<float>(x));
    const int py = static_cast<int>(static_cast<float>(mImage.getHeight()) / static_cast<float>(getHeight()) *
                                    static_cast<float>(y));
    if (px < 0 || py < 0 || px >= mImage.getWidth() || py >= mImage.getHeight())
        return false;
    return mImage.getPixelAt(px, py).getAlpha() >= 64;
}

void EightPositionsKeyboardKey::mouseDown(const juce::MouseEvent& event)
{
    DeclarativeUI::SmartComponent::mouseDown(event);
}

void EightPositionsKeyboardKey::mouseUp(const juce::MouseEvent& event)
{
    DeclarativeUI::SmartComponent::mouseUp(event);
}

} // namespace Corvane::JuceCorvaneLib
