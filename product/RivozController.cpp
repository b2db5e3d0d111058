#include "product/RivozController.h"

namespace Corvane::Product
{

RivozController::RivozController() = default;

RivozController::~RivozController() = default;

} // namespace Corvane::Product
