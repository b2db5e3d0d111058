#include "jucecorvanelib/src/widgets/lists/UndoSystemDisplay.h"

#include "jucecorvanelib/src/DeclarativeUI/IParameterController.h"
#include "jucecorvanelib/src/DeclarativeUI/RequiredChild.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/PresetManager/IPresetManager.h"
#include "jucecorvanelib/src/Utils/AttributeValue.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace Corvane::JuceCorvaneLib
{

namespace
{
/// Through the element's "tooltip" attribute, which the text tooltips show.
void SetTooltipText(DeclarativeUI::SmartComponent& component, const std::string& text)
{
    component.GetAttributesDescription().GetAttributeInfo("tooltip").mSetter(component, AttributeValue(text));
}
} // namespace

IUndoSystem* FindUndoSystem(DeclarativeUI::SShared& shared)
{
    IPresetManager* presets = shared.mParameterControllerGenerator != nullptr
                                  ? shared.mParameterControllerGenerator->GetPresetManager()
                                  : nullptr;
    if (presets == nullptr)
        return nullptr;
    if (IUndoSystemGetter* getter = presets->GetUndoSystemGetter())
        return getter->GetUndoSystem();
    return presets->GetUndoSystem();
}

// ---- UndoSystemDisplay --------------------------------------------------------------------------

UndoSystemDisplay::UndoSystemDisplay(const std::string& name, IUndoSystem* undo, int tooltipMax)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mUndo(undo),
      mTooltipMax(static_cast<std::uint64_t>(std::max(tooltipMax, 0)))
{
    // On unsigned numbers: a maximum below 3 wraps to a huge length, so such texts stay whole.
    mCutLength = mTooltipMax - 3 >= 3 ? mTooltipMax - 3 : 3;
}

UndoSystemDisplay::~UndoSystemDisplay()
{
    if (mUndo != nullptr && mListening)
        mUndo->RemoveListener(this);
}

UndoSystemDisplay* UndoSystemDisplay::Create(const XmlNode* element, const std::string& componentName,
                                             DeclarativeUI::SShared& shared)
{
    const int tooltipMax = XMLUtils::GetAttributeInt("tooltip-max-length", element, shared.GetStyleNode(element),
                                                     static_cast<int>(kDefaultTooltipMax), INT_MAX);
    return new UndoSystemDisplay(componentName, FindUndoSystem(shared), tooltipMax);
}

std::string UndoSystemDisplay::FitTooltip(const std::string& text) const
{
    if (text.size() < mTooltipMax)
        return text;
    return text.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(mCutLength, text.size()))) + kEllipsis;
}

void UndoSystemDisplay::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // All three are required before anything listens: a missing one leaves nothing registered.
    mUndoButton = DeclarativeUI::GetRequiredChildAs<Button>(*this, "Undo");
    mRedoButton = DeclarativeUI::GetRequiredChildAs<Button>(*this, "Redo");
    mHistoryButton = DeclarativeUI::GetRequiredChildAs<Button>(*this, "ShowHistory");
    if (mUndo != nullptr && !mListening)
    {
        mUndo->AddListener(this);
        mListening = true;
    }
    for (Button* button : {mUndoButton, mRedoButton, mHistoryButton})
        button->AddListener(this);
    Refresh();
}

void UndoSystemDisplay::Refresh()
{
    if (mUndoButton == nullptr || mRedoButton == nullptr)
        return;
    const bool canUndo = mUndo != nullptr && mUndo->CanUndo();
    const bool canRedo = mUndo != nullptr && mUndo->CanRedo();
    mUndoButton->setEnabled(canUndo);
    mRedoButton->setEnabled(canRedo);
    const auto quoted = [](const std::string& name) { return " \"" + name + "\""; };
    std::string undoText = "Undo";
    if (canUndo && !mUndoButton->IsTooltipOnlyParamName())
        undoText += quoted(mUndo->GetTransactionName(mUndo->GetPosition()));
    std::string redoText = "Redo";
    if (canRedo && !mRedoButton->IsTooltipOnlyParamName())
        redoText += quoted(mUndo->GetTransactionName(mUndo->GetPosition() + 1));
    SetTooltipText(*mUndoButton, FitTooltip(undoText));
    SetTooltipText(*mRedoButton, FitTooltip(redoText));
}

void UndoSystemDisplay::onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    if (mUndo == nullptr)
        return;
    if (component == mUndoButton)
    {
        mUndo->Undo();
        mUndoButton->SetToggleState(false);
    }
    else if (component == mRedoButton)
    {
        mUndo->Redo();
        mRedoButton->SetToggleState(false);
    }
}

void UndoSystemDisplay::onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&)
{
    if (component == mUndoButton || component == mRedoButton || component == mHistoryButton)
        Refresh();
}

// ---- UndoSystemDisplayList ----------------------------------------------------------------------

UndoSystemDisplayList::UndoSystemDisplayList(const std::string& name, const ResultListAttributes& style,
                                             IUndoSystem* undo)
    : ResultList(name, style, this), mUndo(undo)
{
    mRows.resize(1);
    if (mUndo != nullptr)
        mUndo->AddListener(this);
    mColumns.resize(1);
    mColumns[0].mRelativeWidth = 1.0f;
    mColumns[0].mRelativeInset = 0.005f;
    mColumns[0].mJustification = juce::Justification::centredLeft;
    mExtraRows = 0;
    mTextScrollingEnabled = true;
    Refresh();
}

UndoSystemDisplayList::~UndoSystemDisplayList()
{
    if (mUndo != nullptr)
        mUndo->RemoveListener(this);
}

UndoSystemDisplayList* UndoSystemDisplayList::Create(const XmlNode* element, const std::string& componentName,
                                                     DeclarativeUI::SShared& shared)
{
    auto list = std::make_unique<UndoSystemDisplayList>(componentName, ReadResultListStyle(element, componentName, shared),
                                                        FindUndoSystem(shared));
    list->SetTextGradient(GetOptionalBoolAttributeOrConstant("text-gradient", element,
                                                                      shared.GetStyleNode(element), true,
                                                                      shared.mDoubleConstants));
    return list.release();
}

void UndoSystemDisplayList::Refresh()
{
    const int last = mUndo != nullptr ? mUndo->GetTransactionCount() : 0;
    const int current = mUndo != nullptr ? mUndo->GetPosition() : 0;
    mRows.resize(static_cast<std::size_t>(last) + 1);
    for (int i = 0; i <= last; ++i)
        mRows[static_cast<std::size_t>(i)].mName =
            mUndo != nullptr ? mUndo->GetTransactionName(i) : std::string("Initial State");
    // The selection follows the history; it must not walk the history again.
    mRefreshing = true;
    mSelection = {current};
    mRefreshing = false;
    RowsChanged();
    if (ZoomableComponent* scroller = GetScroller())
    {
        juce::Viewport& viewport = scroller->GetViewport();
        viewport.setViewPosition(viewport.getViewPositionX(), GetRowY(current >= 3 ? current - 2 : 0));
    }
}

void UndoSystemDisplayList::RowsChanged()
{
    ShowChangedRows();
}

void UndoSystemDisplayList::NotifySelectionChanged(const std::vector<int>& selection)
{
    ResultList::NotifySelectionChanged(selection);
    if (!mRefreshing && mUndo != nullptr && selection.size() == 1)
        mUndo->GoTo(selection.front());
}

void UndoSystemDisplayList::AdjustRowColours(juce::Colour& primary, juce::Colour&, int row)
{
    if (!mTextGradient)
        return;
    const float quotient = static_cast<float>(row) / static_cast<float>(NumRows() - 1);
    const float brightness = std::isnan(quotient)
                                 ? 1.0f
                                 : std::min(1.0f, (quotient * 0.4f + 0.6f) * primary.getBrightness());
    primary = juce::Colour(primary.getHue(), primary.getSaturation(), brightness, primary.getFloatAlpha());
}

namespace
{
template <class Widget>
DeclarativeUI::SmartComponent* CreateUndoWidget(DeclarativeUI::UIBuilder& builder, const XmlNode* element,
                                                const std::string& title, bool&)
{
    return Widget::Create(element, title, builder.GetShared());
}
} // namespace

void AddUndoSystemWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    builder.AddWidgetCreators({{"undosystemdisplay", &CreateUndoWidget<UndoSystemDisplay>},
                               {"undosystemdisplaylist", &CreateUndoWidget<UndoSystemDisplayList>}});
}

} // namespace Corvane::JuceCorvaneLib
