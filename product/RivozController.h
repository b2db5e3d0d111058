#pragma once

#include "wrapperlib/src/VST3/BaseController.h"

namespace Corvane::Product
{

/// The instrument's controller: component, audio processor and edit controller in one object,
/// with all of BaseController's behaviour. The product's specialisation is its GUI builder.
class RivozController : public WrapperLib::BaseController
{
public:
    RivozController();
    ~RivozController() override;

    RivozController(const RivozController&) = delete;
    RivozController& operator=(const RivozController&) = delete;

    /// Every GUI of the product is built by a RivozUIBuilder on the root GUI component, as the
    /// main builder: the text and the component passed are not used, and the builder that held
    /// that place is destroyed.
    void CreateSlotUIBuilder(int32_t slot, const std::string& text,
                             JuceCorvaneLib::DeclarativeUI::SmartComponent* root) override;

    OBJ_METHODS(RivozController, WrapperLib::BaseController)
};

} // namespace Corvane::Product
