#pragma once

// The product's GUI builder: the plug-in builder plus the product's own elements and the
// preparation of the user's velocity profiles before each build.

#include "wrapperlib/src/GUI/DevazUIBuilder.h"

#include <string>

namespace Corvane::Product
{

class RivozUIBuilder : public WrapperLib::DevazUIBuilder
{
public:
    using DevazUIBuilder::DevazUIBuilder;
    ~RivozUIBuilder() override;

    /// The plug-in layer's elements first; then, for any other tag, the element's required
    /// "title" (constants expanded) names the product element: "saturationscreen" and
    /// "compressorscreen" make the effect screens; any other tag (the calibrator is not built
    /// yet) ends in null here.
    SmartComponent* CreateProductWidget(const XmlNode* element, const std::string& tag) override;
    /// Runs once per build, just before the document is read: prepares the user's profiles.
    void PrepareBuild() override { CopyUserProfiles(); }
    /// The product's display name with its version.
    std::string GetProductDisplayName() const override;
    /// The product's GUI files use the legacy velocity-curve editor and EQ display.
    bool UsesLegacyWidgets() const override { return true; }

    /// Prepares the user's velocity-profile folders for ".vel" files.
    void CopyUserProfiles();
};

} // namespace Corvane::Product
