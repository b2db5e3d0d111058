#pragma once

// The bundle tags and their type keywords, generated from SliderBundles.def, and the registry
// as data (every row, enabled or not), for whoever needs to list it.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace Corvane::JuceCorvaneLib
{

/// The type keywords, one constant per bundle, built before the first GUI is; the type
/// dispatch compares against them and the composed sliders report them.
namespace SliderTypeKeywords
{
#define SLIDER_BUNDLE_ON(keyword, Bundle, ...) inline const std::string Bundle{keyword};
#define SLIDER_BUNDLE_OFF(keyword, Bundle, ...) inline const std::string Bundle{keyword};
#include "jucecorvanelib/src/widgets/sliders/composer/SliderBundles.def"
} // namespace SliderTypeKeywords

/// The bundle tags: empty types that name a bundle and carry its keyword.
namespace SliderBundles
{
#define SLIDER_BUNDLE_ON(keyword, Bundle, ...)                                                                         \
    struct Bundle                                                                                                      \
    {                                                                                                                  \
        static const std::string& Keyword() noexcept { return SliderTypeKeywords::Bundle; }                           \
    };
#define SLIDER_BUNDLE_OFF(keyword, Bundle, ...) SLIDER_BUNDLE_ON(keyword, Bundle)
#include "jucecorvanelib/src/widgets/sliders/composer/SliderBundles.def"
} // namespace SliderBundles

/// One row of the bundle table as written.
struct SliderBundleRow
{
    std::string_view mKeyword;
    std::string_view mBundle;
    std::string_view mFeatures; ///< the features in base order, ", " between them
    bool mEnabled;
};

inline constexpr std::array kSliderBundleRows{
#define SLIDER_BUNDLE_ON(keyword, Bundle, ...) SliderBundleRow{keyword, #Bundle, #__VA_ARGS__, true},
#define SLIDER_BUNDLE_OFF(keyword, Bundle, ...) SliderBundleRow{keyword, #Bundle, #__VA_ARGS__, false},
#include "jucecorvanelib/src/widgets/sliders/composer/SliderBundles.def"
};

/// One row of the view table as written.
struct SliderViewRow
{
    std::string_view mWord;
    std::string_view mView;
    bool mEnabled;
};

inline constexpr std::array kSliderViewRows{
#define SLIDER_VIEW_ON(word, View) SliderViewRow{word, #View, true},
#define SLIDER_VIEW_OFF(word, View) SliderViewRow{word, #View, false},
#include "jucecorvanelib/src/widgets/sliders/composer/SliderViews.def"
};

/// The view word of each enabled view class (what a composed slider of that view reports).
template <class View>
struct SliderViewWord;

#define SLIDER_VIEW_ON(word, View)                                                                                     \
    class View;                                                                                                        \
    template <>                                                                                                        \
    struct SliderViewWord<View>                                                                                        \
    {                                                                                                                  \
        static constexpr std::string_view kWord = word;                                                               \
    };
#include "jucecorvanelib/src/widgets/sliders/composer/SliderViews.def"

} // namespace Corvane::JuceCorvaneLib
