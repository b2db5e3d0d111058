#pragma once

#include "wrapperlib/src/VST3/BaseController.h"

namespace Corvane::Product
{

/// The instrument's controller: component, audio processor and edit controller in one object,
/// with all of BaseController's behaviour. The product's specialisation is its GUI builder,
/// which arrives with the editor.
class RivozController : public WrapperLib::BaseController
{
public:
    RivozController();
    ~RivozController() override;

    RivozController(const RivozController&) = delete;
    RivozController& operator=(const RivozController&) = delete;

    OBJ_METHODS(RivozController, WrapperLib::BaseController)
};

} // namespace Corvane::Product
