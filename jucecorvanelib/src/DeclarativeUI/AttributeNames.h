#pragma once

// Attribute names and fixed element names shared by the builder's files, defined once.

namespace Corvane::JuceCorvaneLib::DeclarativeUI::AttributeNames
{

// Accessibility layers.
inline constexpr const char* kShortcut = "shortcut";
inline constexpr const char* kName = "name";
inline constexpr const char* kDescription = "description";
inline constexpr const char* kHelp = "help";
inline constexpr const char* kKeepFocus = "keep-focus";
inline constexpr const char* kSimpleFilledArrowKeysNavigation = "simplefilled-arrow-keys-navigation";
inline constexpr const char* kSimpleFilledAccessibilityTitleEnd = "simplefilled-accessibility-title-end";

// Expression prefixes of the typed setters.
inline constexpr const char* kSetIntPrefix = "SetInt_";
inline constexpr const char* kSetDoublePrefix = "SetDouble_";
inline constexpr const char* kSetStringPrefix = "SetString_";

// Dialog windows.
inline constexpr const char* kWindowTitle = "window-title";
inline constexpr const char* kPaddingW = "padding-w";
inline constexpr const char* kCompH = "comp-h";
inline constexpr const char* kEditLength = "edit-length";
inline constexpr const char* kModal = "modal";
inline constexpr const char* kDarkeningParent = "darkening-parent";
inline constexpr const char* kButtonClosePressed = "ButtonClosePressed";
inline constexpr const char* kLabel = "label";

/// The name under which the message popup is looked up.
inline constexpr const char* kMessagePopup = "MessagePopup";

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI::AttributeNames
