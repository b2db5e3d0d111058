#pragma once

// The common part of the widget editor's two panels (the template catalog and the definition
// editor): the GUI component the panel fills and opens or closes, and the lookup of the named
// components of the window's GUI. Message thread.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <string>

namespace Corvane::JuceCorvaneLib
{
class IPresetManager;
}

namespace Corvane::JuceCorvaneLib::Debug
{

class WidgetEditor;

class WidgetEditorPanel : public DeclarativeUI::ISmartComponentListener
{
public:
    WidgetEditorPanel(IPresetManager* context, DeclarativeUI::SmartComponent* panel, WidgetEditor* editor);
    ~WidgetEditorPanel() override = default;

    /// Finds the side panel; the panels find their own controls after it. Throws CException
    /// "Component \"<name>\" not found." for a missing one.
    virtual void Init();
    /// Closes the side panel and opens (or closes) the panel component.
    virtual void Show(bool show);

    /// The component registered under `name` in the window's GUI; CException
    /// "Component \"<name>\" not found." when none is.
    DeclarativeUI::SmartComponent& FindComponent(const std::string& name) const;
    /// FindComponent of a control that must be of kind T (the same CException otherwise).
    template <typename T>
    T& FindControl(const std::string& name) const
    {
        T* control = dynamic_cast<T*>(FindComponentOrNull(name));
        if (control == nullptr)
            ThrowNotFound(name, 34);
        return *control;
    }

    DeclarativeUI::SmartComponent* GetPanelComponent() const noexcept { return mPanel; }
    WidgetEditor* GetWidgetEditor() const noexcept { return mEditor; }
    IPresetManager* GetContext() const noexcept { return mContext; }
    const std::string& GetModuleName() const noexcept { return mModuleName; }

    /// "Component \"<name>\" not found.", located at `line` of the panels' source.
    [[noreturn]] static void ThrowNotFound(const std::string& name, int line = 27);

protected:
    DeclarativeUI::SmartComponent* FindComponentOrNull(const std::string& name) const;

    std::string mModuleName;
    IPresetManager* mContext;              ///< not owned
    DeclarativeUI::SmartComponent* mPanel; ///< not owned
    WidgetEditor* mEditor;                 ///< the owner
    DeclarativeUI::SmartComponent* mSidePanel = nullptr;
};

} // namespace Corvane::JuceCorvaneLib::Debug
