#pragma once

// The tag rows of the sound store's views in a builder's tag table.

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class UIBuilder;
}

/// Adds the rows of the store's views ("soundstore", "purchasablepacksfilter", "pack-info-viewer", "storeresultlist",
/// "storeresultlistheader") to
/// `builder`'s tag table; the plug-in's builder makes this call beside the browser's.
void AddSoundStoreViewCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
