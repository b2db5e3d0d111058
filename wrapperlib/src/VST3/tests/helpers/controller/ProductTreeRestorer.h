#pragma once

// Included by a test program whose controller cases share the product tree: the tree is put back
// after every case (what a case or its controllers wrote goes, a changed description is read
// anew), so that no case reads what an earlier one left.

#include "helpers/controller/ControllerTestSupport.h"

#include <gtest/gtest.h>

#if defined(HAMMERCORE_LIBRARY)
namespace Corvane::WrapperLib::ControllerTesting
{

class ProductTreeRestorer : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override
    {
        if (ProductTree::WasMade())
            ProductTree::Get().RememberBeforeCase();
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        if (ProductTree::WasMade())
            ProductTree::Get().Restore();
    }
};

/// Installed once per program, whichever of its files include this.
inline const bool kProductTreeRestorerInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProductTreeRestorer);
    return true;
}();

} // namespace Corvane::WrapperLib::ControllerTesting
#endif
