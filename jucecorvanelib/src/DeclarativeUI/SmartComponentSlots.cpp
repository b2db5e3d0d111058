// The named slots every element offers: created on the first request of their name, in the
// order the names are tried (fixed slots, effect switches, the tooltip flag, the generic and
// the per-attribute setters).

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/log/CLog.h"

#include <cctype>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

namespace
{
constexpr const char* kGui = "gui";

juce::MouseEvent DefaultMouseEvent(SmartComponent& element)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent(source, {}, {}, juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                            juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &element,
                            &element, juce::Time(), {}, juce::Time(), 1, false);
}

/// The value of a typed attribute slot, as the attribute's setter takes it.
AttributeValue SlotValue(int value)
{
    return AttributeValue(static_cast<int64_t>(value));
}
} // namespace

std::string SmartComponent::AttributeNameFromSlotName(const std::string& camel)
{
    std::string out;
    auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
    for (std::size_t i = 0; i < camel.size(); ++i)
    {
        const char c = camel[i];
        if (!upper(c))
        {
            out += c;
            continue;
        }
        const char lower = static_cast<char>(c - 'A' + 'a');
        if (i > 0)
        {
            const bool previousUpper = upper(camel[i - 1]);
            const bool nextLower = i + 1 < camel.size() && !upper(camel[i + 1]);
            if (!previousUpper || nextLower)
                out += '-';
        }
        out += lower;
    }
    return out;
}

bool SmartComponent::CreateSlot(const std::string& name)
{
    auto self = this;
    auto repaintAfter = [self](auto&& change) {
        change();
        self->repaint();
    };
    using VoidFn = std::function<void()>;
    using IntFn = std::function<void(int)>;
    using StringFn = std::function<void(const std::string&)>;
    // Stores the named image under `key` (an empty name removes it), then repaints.
    auto imageSlot = [self](std::string key) {
        return StringFn([self, key](const std::string& n) {
            if (n.empty())
                self->RemoveImage(key);
            else
                self->SetImagePath(key, n, true);
            self->repaint();
        });
    };

    // 1. The fixed slots, in table order.
    const std::pair<const char*, std::function<void()>> table[] = {
        {"SetImage", [&] { RegisterSlot(name, StringFn([self](const std::string& n) { self->SetAndLoadImagePath("image", n); })); }},
        {"SetBackgroundImage", [&] { RegisterSlot(name, imageSlot("bg-image")); }},
        {"SetBackgroundImageHover", [&] { RegisterSlot(name, imageSlot("bg-image-hover")); }},
        {"SetBackgroundAndHoverImages", [&] {
             RegisterSlot(name, StringFn([self](const std::string& n) {
                 if (n.empty())
                 {
                     self->RemoveImage("bg-image");
                     self->RemoveImage("bg-image-hover");
                 }
                 else if (self->SetImagePath("bg-image", n, true))
                     self->SetImagePath("bg-image-hover", n, true);
             }));
         }},
        {"UpdateOnColorChanged", [&] { RegisterSlot(name, VoidFn([self] { self->UpdateOnColorChanged(); })); }},
        {"SetText", [&] { RegisterSlot(name, StringFn([self](const std::string& t) { self->SetText(t); })); }},
        {"SetTextUpperCase", [&] {
             RegisterSlot(name, StringFn([self](const std::string& t) {
                 std::string upper = t;
                 for (char& c : upper)
                     c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                 self->SetText(upper);
             }));
         }},
        {"SetTextColor", [&] {
             RegisterSlot(name, StringFn([self, repaintAfter](const std::string& t) {
                 repaintAfter([&] { self->SetTextColour(ColourFromHexString(t)); });
             }));
         }},
        {"SetTextDisableColor", [&] {
             RegisterSlot(name, StringFn([self, repaintAfter](const std::string& t) {
                 repaintAfter([&] { self->mDisabledDrawable.SetTextColour(ColourFromHexString(t)); });
             }));
         }},
        {"SetBackgroundColor", [&] {
             RegisterSlot(name, StringFn([self, repaintAfter](const std::string& t) {
                 repaintAfter([&] { self->SetBackgroundColour(ColourFromHexString(t)); });
             }));
         }},
        {"SetBorderColor", [&] {
             RegisterSlot(name, StringFn([self, repaintAfter](const std::string& t) {
                 repaintAfter([&] { self->SetBorderColour(ColourFromHexString(t)); });
             }));
         }},
        {"DisplayBorder", [&] {
             RegisterSlot(name, IntFn([self, repaintAfter](int v) { repaintAfter([&] { self->SetBorderFlag(v > 0); }); }));
         }},
        {"SetForegroundColor", [&] {
             RegisterSlot(name, StringFn([self, repaintAfter](const std::string& t) {
                 repaintAfter([&] { self->Foreground().SetColour(ColourFromHexString(t)); });
             }));
         }},
        {"OpenComponent", [&] { RegisterSlot(name, StringFn([self](const std::string&) { self->OpenComponent(); })); }},
        {"CloseComponent", [&] { RegisterSlot(name, StringFn([self](const std::string&) { self->CloseComponent(); })); }},
        {"OpenComponentVoid", [&] { RegisterSlot(name, VoidFn([self] { self->OpenComponent(); })); }},
        {"CloseComponentVoid", [&] { RegisterSlot(name, VoidFn([self] { self->CloseComponent(); })); }},
        {"OpenOrCloseVoid", [&] { RegisterSlot(name, VoidFn([self] { self->CloseOrOpen(self->isVisible() ? 1 : 0); })); }},
        {"OpenOrClose", [&] { RegisterSlot(name, IntFn([self](int v) { self->OpenOrClose(v); })); }},
        {"CloseOrOpen", [&] { RegisterSlot(name, IntFn([self](int v) { self->CloseOrOpen(v); })); }},
        {"SetHeight", [&] { RegisterSlot(name, IntFn([self](int v) { self->SetHeight(v); })); }},
        {"SetWidth", [&] { RegisterSlot(name, IntFn([self](int v) { self->SetWidth(v); })); }},
        {"SimulateMouseClick", [&] {
             RegisterSlot(name, VoidFn([self] {
                 const juce::Component::SafePointer<SmartComponent> alive(self);
                 self->mouseDown(DefaultMouseEvent(*self));
                 if (alive != nullptr)
                     self->mouseUp(DefaultMouseEvent(*self));
             }));
         }},
        {"SimulateMouseDown", [&] { RegisterSlot(name, VoidFn([self] { self->mouseDown(DefaultMouseEvent(*self)); })); }},
        {"SimulateMouseUp", [&] { RegisterSlot(name, VoidFn([self] { self->mouseUp(DefaultMouseEvent(*self)); })); }},
        {"SimulateMouseHover", [&] {
             RegisterSlot(name, IntFn([self](int v) {
                 const juce::Component::SafePointer<SmartComponent> alive(self);
                 if (v > 0)
                     self->mouseEnter(DefaultMouseEvent(*self));
                 else
                     self->mouseExit(DefaultMouseEvent(*self));
                 if (alive == nullptr)
                     return;
                 self->SetForcedHover(v > 0);
                 if (self->mRepaintsOnMouseActivity)
                     self->repaint();
             }));
         }},
        {"SetEnabled", [&] { RegisterSlot(name, IntFn([self](int v) { self->setEnabled(v > 0); })); }},
        {"SetDisabled", [&] { RegisterSlot(name, IntFn([self](int v) { self->setEnabled(v <= 0); })); }},
        {"SetEnabledVoid", [&] { RegisterSlot(name, VoidFn([self] { self->setEnabled(true); })); }},
        {"SetDisabledVoid", [&] { RegisterSlot(name, VoidFn([self] { self->setEnabled(false); })); }},
        {"SetAlpha", [&] {
             RegisterSlot(name, IntFn([self](int v) { self->SetAlpha(static_cast<float>(v) * 0.003921569f, false); }));
         }},
        {"SetInterceptMouseClick", [&] {
             RegisterSlot(name, IntFn([self](int v) { self->setInterceptsMouseClicks(v > 0, v > 0); }));
         }},
        {"SetInterceptMouseClickAllowClickOnChildren", [&] {
             RegisterSlot(name, IntFn([self](int v) { self->setInterceptsMouseClicks(v > 0, true); }));
         }},
        {"SetNotInterceptMouseClickAllowClickOnChildren", [&] {
             RegisterSlot(name, IntFn([self](int v) { self->setInterceptsMouseClicks(v == 0, true); }));
         }},
        {"SetUnderlined", [&] {
             RegisterSlot(name, IntFn([self, repaintAfter](int v) { repaintAfter([&] { self->Text().SetUnderline(v > 0); }); }));
         }},
    };
    for (const auto& [slotName, create] : table)
        if (name == slotName)
        {
            create();
            return true;
        }

    // 2. One switch per component effect present now, numbered from 1.
    if (mEffects && !mEffects->mEffects.empty())
        for (std::size_t n = 1; n <= mEffects->mEffects.size(); ++n)
            if (name == "ActivateComponentFX_" + std::to_string(n))
            {
                RegisterSlot(name, IntFn([self, index = n - 1](int v) {
                    if (self->mEffects && index < self->mEffects->mEffects.size())
                        self->mEffects->mEffects[index]->SetOn(v > 0); // switching on drops the cache
                    self->repaint();
                }));
                return true;
            }

    // 3. The tooltip flag.
    if (name == "TooltipDisplayOnlyParamName")
    {
        RegisterSlot(name, IntFn([self](int v) { self->mTooltipOnlyParamName = v > 0; }));
        return true;
    }

    // 4. Attribute slots.
    if (name == "SetAttributeInt")
    {
        RegisterSlot(name, std::function<void(const std::string&, int)>([self, name](const std::string& a, int v) {
                         self->SetAttributeFromSlot(name, a, SlotValue(v));
                     }));
        return true;
    }
    if (name == "SetAttributeDouble")
    {
        RegisterSlot(name, std::function<void(const std::string&, double)>([self, name](const std::string& a, double v) {
                         self->SetAttributeFromSlot(name, a, AttributeValue(v));
                     }));
        return true;
    }
    if (name == "SetAttributeStr" || name == "SetAttributeColor")
    {
        const bool colour = name == "SetAttributeColor";
        RegisterSlot(name, std::function<void(const std::string&, const std::string&)>(
                               [self, name, colour](const std::string& a, const std::string& v) {
                                   self->SetAttributeFromSlot(
                                       name, a, colour ? AttributeValue(ColourFromHexString(v)) : AttributeValue(v));
                               }));
        return true;
    }
    if (name.size() > 3 && name.compare(0, 3, "Set") == 0)
    {
        const std::string attribute = AttributeNameFromSlotName(name.substr(3));
        const auto& attributes = GetAttributesDescription().GetAttributes();
        const auto it = attributes.find(attribute);
        const std::string component = getName().toStdString();
        if (it == attributes.end())
        {
            CLog::GetInstance().Log(kGui, CLog::kWarning, "Slot ", name, ": attribute '", attribute,
                                    "' not found in component '", component, "'");
            return false;
        }
        const AttributeInfo& info = it->second;
        if ((info.mFlags & AttributeInfo::kReadOnly) != 0)
        {
            CLog::GetInstance().Log(kGui, CLog::kError, "Slot ", name, ": attribute '", attribute,
                                    "' is read only in component '", component, "'");
            return false;
        }
        const AttributeInfo* entry = &info; // the description is a static table: it outlives the slot
        switch (info.mType)
        {
        case AttributeType::Bool:
        case AttributeType::Int:
        case AttributeType::Unsigned:
            RegisterSlot(name, IntFn([self, entry](int v) { entry->mSetter(*self, SlotValue(v)); }));
            break;
        case AttributeType::Double:
            RegisterSlot(name, std::function<void(double)>([self, entry](double v) { entry->mSetter(*self, AttributeValue(v)); }));
            break;
        case AttributeType::String:
            RegisterSlot(name, StringFn([self, entry](const std::string& v) { entry->mSetter(*self, AttributeValue(v)); }));
            break;
        case AttributeType::Colour:
            RegisterSlot(name, StringFn([self, entry](const std::string& v) {
                             entry->mSetter(*self, AttributeValue(ColourFromHexString(v)));
                         }));
            break;
        }
        return true;
    }
    return false;
}

void SmartComponent::SetAttributeFromSlot(const std::string& slotName, const std::string& attribute,
                                          const AttributeValue& value)
{
    const auto& attributes = GetAttributesDescription().GetAttributes();
    const auto it = attributes.find(attribute);
    const std::string component = getName().toStdString();
    if (it == attributes.end())
    {
        CLog::GetInstance().Log(kGui, CLog::kError, "Slot ", slotName, ": attribute '", attribute,
                                "' not found in component ", component);
        return;
    }
    if ((it->second.mFlags & AttributeInfo::kReadOnly) != 0)
    {
        CLog::GetInstance().Log(kGui, CLog::kError, "Slot ", slotName, ": attribute '", attribute,
                                "' is read only in component ", component);
        return;
    }
    it->second.mSetter(*this, value);
}

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
