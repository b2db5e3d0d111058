#pragma once

// The product's GUI builder: the plug-in builder plus the product's own elements and the
// preparation of the user's velocity profiles before each build.

#include "wrapperlib/src/GUI/DevazUIBuilder.h"

#include <string>
#include <utility>

namespace Corvane::Product
{

class RivozUIBuilder : public WrapperLib::DevazUIBuilder
{
public:
    /// The plug-in builder with the product's rows in its tag table and its product table: the
    /// calibrator, the effect screens and the legacy widgets its GUI files use; its debug tool
    /// window is the debug library's.
    template <typename... Args>
    explicit RivozUIBuilder(Args&&... args) : DevazUIBuilder(std::forward<Args>(args)...)
    {
        AddProductWidgetCreators();
    }
    ~RivozUIBuilder() override;

    /// The product's table: the plug-in layer's rows, then the product's own ("velocitycalibrator"
    /// makes the velocity calibrator, "saturationscreen" and "compressorscreen" the effect
    /// screens), each needing its element's "title" (constants expanded); any other tag still
    /// needs a title and ends in null here.
    SmartComponent* CreateProductWidget(const XmlNode* element, const std::string& tag) override;
    /// Runs once per build, just before the document is read: prepares the user's profiles.
    void PrepareBuild() override { CopyUserProfiles(); }
    /// The product's display name with its version.
    std::string GetProductDisplayName() const override;

    /// Prepares the user's velocity-profile folders for ".vel" files.
    void CopyUserProfiles();

private:
    void AddProductWidgetCreators();
};

} // namespace Corvane::Product
